/*
 * Runs a main window on a temporary pool folder and takes a picture of its state that can be
 * compared before and after a command. The fixture builds its folder first, then the recorder,
 * then the window, so modal steps have answers from the window's start. windowState() reads the
 * files from disk and the tables from the window's memory, so it shows a change in either.
 */
#include "tests/support/mainwindowfixture.h"

#include "ui/bracketboard.h"
#include "ui/dbedit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace testsupport {

MainWindowFixture::MainWindowFixture(std::unique_ptr<PoolFolder> poolFolder)
    : folder(std::move(poolFolder))
{
    TMainFrm::setDataFolderForTesting(folder->path());
    window = std::make_unique<TMainFrm>();
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first, so its destructor still runs with the temporary folder set.
    window.reset();
    TMainFrm::setDataFolderForTesting({});
}

bool MainWindowFixture::closeWindow()
{
    return window->close();
}

WindowState windowState(MainWindowFixture &fixture)
{
    WindowState state;
    const QDir folder(fixture.folder->path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            state.files[name] = file.readAll();
    }
    for (pool::Table *table : fixture.window->pool().tablesInOpeningOrder()) {
        state.tables.push_back(sortedRecords(*table));
        state.unsaved.push_back(table->hasUnsavedChanges());
    }
    state.currentPlayer = fixture.window->pool().playersTbl().currentRow();
    state.boardTitle = fixture.window->board()->playerName()->text();
    for (const DbEdit *cell : fixture.window->board()->cells())
        state.cells << cell->text();
    return state;
}

void chooseMenuItem(TMainFrm &window, const QString &menuName, const QString &itemName)
{
    window.show();
    // QVERIFY returns from this function only: a failure is recorded, but the calling test goes on
    // after the call.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenuBar *bar = window.menuBar();
    auto *menu = window.findChild<QMenu *>(menuName);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(menu->isVisible());
    QAction *item = window.action(itemName);
    QVERIFY(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace testsupport
