// makescreenshot: draws the program's main window on the sample pool, a player's bracket shown with its
// picks coloured, into a PNG for the desktop's software centre. Run by hand, never as part of the build:
//
//   QT_QPA_PLATFORM=offscreen build/tools/makescreenshot share/screenshots/board.png

#include "poolgen/poolgenerator.h"
#include "ui/bracketboard.h"
#include "ui/mainfrm.h"
#include "ui/playerslist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <iostream>

namespace {

/// Picks a player of the drop-down list as a user would: drop it down, move to the row, press Enter.
void showPlayer(TMainFrm &window, int row)
{
    PlayersList *list = window.board()->playersList();
    list->dropDown();
    list->view()->setCurrentIndex(list->view()->model()->index(row, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list->view(), &enter);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: makescreenshot OUT.png\n";
        return 2;
    }
    QTemporaryDir folder;
    poolgen::writePool(poolgen::generatePool(poolgen::PoolRecipe{}), folder.path().toStdString());
    TMainFrm window(folder.path());
    window.show();
    QApplication::processEvents();
    showPlayer(window, 2);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "makescreenshot: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
