// The player selection dialog driven with the mouse and keyboard: its shape, the ticks, and its answers.

#include "pool/table.h"
#include "tests/support/mainwindowfixture.h"
#include "tests/support/viewclicks.h"
#include "ui/playercheckmodel.h"
#include "ui/playerselectfrm.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// The row numbers written out in the tests depend on this count: "select all" expects rows 0 to 4,
// and the rename test takes row 4 as the last one.
constexpr int kPlayers = 5;

// Each test builds its own pool and main window here, so edits and ticks made in one test cannot
// reach another. The caller owns the fixture and declares it before the dialog, so that the dialog
// is destroyed first.
std::unique_ptr<MainWindowFixture> fixtureWithPlayers()
{
    return std::make_unique<MainWindowFixture>(PoolFolder::generated({.players = kPlayers}));
}

// The search descends through nested widgets, so it finds the buttons although they sit inside
// ButtonPanel. It gives null when no push button has that object name.
QPushButton *button(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromUtf8(name));
}

QTableView *grid(const QWidget &dialog)
{
    return dialog.findChild<QTableView *>(QStringLiteral("PlayersGrid"));
}

// The tick column is looked up by its name, and the click is aimed at the check indicator itself,
// since a click elsewhere in the row serves only to focus or highlight it.
void clickCheckBox(QTableView *view, int row)
{
    const int column = PlayerCheckModel::columnOf(QStringLiteral("PlayersGridViewSelected"));
    testsupport::clickCheckIndicator(view, view->model()->index(row, column));
}

/// "Last First" of the rows, in the grid's order.
QStringList rowNames(const QTableView *view, const QList<int> &rows)
{
    // Columns 1 and 2 are the last and first name, positions that windowHasItsDesignedShape pins
    // down.
    QStringList names;
    for (int row : rows)
        names << view->model()->index(row, 1).data().toString() + QLatin1Char(' ') +
                     view->model()->index(row, 2).data().toString();
    return names;
}

// Builds the same "Last First" text as rowNames, in the order the dialog returns the players, so
// comparing the two lists checks the order as well as the choice.
QStringList chosenNames(const TPlayerSelectFrm &dialog)
{
    QStringList names;
    for (const report::PlayerName &name : dialog.chosenPlayers())
        names << name.lastName + QLatin1Char(' ') + name.firstName;
    return names;
}

// The geometry checks and the clicks at cell positions need a window that is really on screen and
// laid out, hence the wait.
void showAndWait(QDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class TestPlayerSelect : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsDesignedShape();
    void buttonsKeepTheirDistanceFromTheRightEdge();
    void listsEveryPlayerUncheckedWithPoints();
    void choosingPlayers_data();
    void choosingPlayers();
    void cancelling_data();
    void cancelling();
    void ticksStayWithTheirRecords();
};

void TestPlayerSelect::windowHasItsDesignedShape()
{
    auto fixture = fixtureWithPlayers();
    // The dialog is a stack object with a parent. Declared after the fixture, it is destroyed
    // first and detaches itself; in the other order the window would try to delete it.
    TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
    showAndWait(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Player Selection"));
    QCOMPARE(dialog.size(), QSize(296, 460));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // The two hints are masked together, so either one being set fails the check.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Differing limits mean that the dialog can be resized, which the next test relies on.
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());

    const QWidget *panel = dialog.findChild<QWidget *>(QStringLiteral("ButtonPanel"));
    // The panel fills the bottom 59 pixels over the full width, so its top is at 460 - 59 = 401.
    QCOMPARE(panel->geometry(), QRect(0, 460 - 59, 296, 59));
    const struct {
        const char *name;
        QString caption;
        QRect geometry;
    } buttons[] = {
        {"SelectAllBtn", QStringLiteral("&Select All"), {6, 4, 86, 25}},
        {"UnselectAllBtn", QStringLiteral("&Unselect All"), {6, 31, 86, 25}},
        {"OKBtn", QStringLiteral("OK"), {140, 31, 75, 25}},
        {"CancelBtn", QStringLiteral("Cancel"), {216, 31, 75, 25}},
    };
    for (const auto &expected : buttons) {
        QPushButton *found = button(dialog, expected.name);
        // The parent must be the panel because the expected button positions are relative to it.
        // The name is passed as the message to show which entry failed.
        QVERIFY2(found && found->parentWidget() == panel, expected.name);
        QCOMPARE(found->text(), expected.caption);
        QCOMPARE(found->geometry(), expected.geometry);
    }

    QTableView *view = grid(dialog);
    // QRect::bottom() is the last pixel row inside the rectangle, so with the panel's top at 401
    // the grid must end at 400, leaving neither gap nor overlap.
    QCOMPARE(view->geometry().bottom(), panel->geometry().top() - 1);
    QVERIFY(view->verticalHeader()->isVisible());
    QCOMPARE(view->verticalHeader()->objectName(), QStringLiteral("RowIndicator"));
    // The focused row is the players table's current record, as in every grid over a table.
    pool::Table &players = fixture->window->pool().playersTbl();
    QCOMPARE(view->currentIndex().row(), players.currentRow());
    // The click goes to the last name cell, away from the check box, and moves the table's current
    // record to row 2. visualRect gives viewport coordinates, so the viewport is the click's
    // target.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 1)).center());
    QCOMPARE(players.currentRow(), 2);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!view->horizontalHeader()->sectionsMovable());
    QVERIFY(!view->isSortingEnabled());
    const struct {
        const char *column;
        QString heading;
        int width; // 0: the grid's default
    } columns[] = {
        {"PlayersGridViewSelected", QString(), 30},
        {"PlayersGridViewLastName", QStringLiteral("Last Name"), 0},
        {"PlayersGridViewFirstName", QStringLiteral("First Name"), 85},
        {"PlayersGridViewPoints", QStringLiteral("Points"), 50},
    };
    for (int position = 0; position < 4; ++position) {
        const int column = PlayerCheckModel::columnOf(QString::fromUtf8(columns[position].column));
        // Ties the column names to positions 0 to 3, which the other tests use as bare numbers.
        QCOMPARE(column, position);
        QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), columns[position].heading);
        if (columns[position].width > 0)
            QCOMPARE(view->columnWidth(column), columns[position].width);
    }
}

void TestPlayerSelect::buttonsKeepTheirDistanceFromTheRightEdge()
{
    auto fixture = fixtureWithPlayers();
    TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
    showAndWait(dialog);
    dialog.resize(420, 600);
    // The window system may apply a new size later, so the comparison is retried before the
    // geometry is read.
    QTRY_COMPARE(dialog.size(), QSize(420, 600));
    // At the designed width OK starts 296 - 140 = 156 pixels from the right edge and Cancel 296 -
    // 216 = 80. At width 420 they must therefore start at 264 and 340, while Select All keeps its
    // place on the left.
    QCOMPARE(button(dialog, "OKBtn")->geometry(), QRect(420 - 156, 31, 75, 25));
    QCOMPARE(button(dialog, "CancelBtn")->geometry(), QRect(420 - 80, 31, 75, 25));
    QCOMPARE(button(dialog, "SelectAllBtn")->geometry(), QRect(6, 4, 86, 25));
    QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("ButtonPanel"))->geometry(),
             QRect(0, 600 - 59, 420, 59));
}

void TestPlayerSelect::listsEveryPlayerUncheckedWithPoints()
{
    auto fixture = fixtureWithPlayers();
    pool::Table &players = fixture->window->pool().playersTbl();
    // Both openings share one pool, so a tick stored outside the dialog would show up in the
    // second round.
    for (int opening = 0; opening < 2; ++opening) {
        TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
        showAndWait(dialog);
        const QAbstractItemModel *model = grid(dialog)->model();
        QCOMPARE(model->rowCount(), kPlayers);
        for (int row = 0; row < kPlayers; ++row) {
            QCOMPARE(dialog.model()->checkValue(row), QString());
            QCOMPARE(model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            // The tick column comes first in the grid, so table columns 0 and 2 appear as grid
            // columns 1 and 3.
            QCOMPARE(model->index(row, 1).data().toString(), QString::fromStdString(players.textAt(row, 0)));
            QCOMPARE(model->index(row, 3).data().toString(), QString::fromStdString(players.textAt(row, 2)));
        }
        // Ticks made at this opening are gone at the next.
        QTest::mouseClick(button(dialog, "SelectAllBtn"), Qt::LeftButton);
        QCOMPARE(dialog.chosenPlayers().size(), kPlayers);
        QTest::mouseClick(button(dialog, "OKBtn"), Qt::LeftButton);
    }
}

void TestPlayerSelect::choosingPlayers_data()
{
    QTest::addColumn<QStringList>(
        "actions"); // "all", "none", a row number to click, "space:N" to tick with the keyboard
    // List the rows in ascending order, because the result is compared in grid order: clicking 3
    // and then 1 must give 1, 3.
    QTest::addColumn<QList<int>>("chosenRows");

    QTest::newRow("select all") << QStringList{"all"} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("select all, unselect all") << QStringList{"all", "none"} << QList<int>{};
    QTest::newRow("two boxes, OK at once") << QStringList{"3", "1"} << QList<int>{1, 3};
    QTest::newRow("box ticked and unticked") << QStringList{"2", "2"} << QList<int>{};
    QTest::newRow("select all, untick one") << QStringList{"all", "0"} << QList<int>{1, 2, 3, 4};
    QTest::newRow("unselect all, tick one") << QStringList{"none", "4"} << QList<int>{4};
    QTest::newRow("space on the focused row") << QStringList{"space:2"} << QList<int>{2};
    QTest::newRow("highlighted rows are not ticked")
        << QStringList{"highlight:1", "highlight:3"} << QList<int>{};
}

// Plays the row's actions in sequence, presses OK, then compares both the dialog's answer and the
// tick of every row with the expected rows.
void TestPlayerSelect::choosingPlayers()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, chosenRows);

    auto fixture = fixtureWithPlayers();
    TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
    showAndWait(dialog);
    QTableView *view = grid(dialog);
    for (const QString &action : actions) {
        if (action == QLatin1String("all")) {
            QTest::mouseClick(button(dialog, "SelectAllBtn"), Qt::LeftButton);
        } else if (action == QLatin1String("none")) {
            QTest::mouseClick(button(dialog, "UnselectAllBtn"), Qt::LeftButton);
        } else if (action.startsWith(QLatin1String("highlight:"))) {
            // mid(10) drops the ten characters of "highlight:"; the branch below drops the six of
            // "space:" in the same way.
            const QModelIndex name = view->model()->index(action.mid(10).toInt(), 1);
            // Ctrl adds the row to the selection and keeps those highlighted earlier. The name
            // cell is clicked so that the check box is not touched.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(name).center());
            QVERIFY(view->selectionModel()->isRowSelected(name.row()));
        } else if (action.startsWith(QLatin1String("space:"))) {
            view->setFocus();
            // The key acts on the current cell, so the tick column of the wanted row is made
            // current before Space is sent.
            view->setCurrentIndex(view->model()->index(action.mid(6).toInt(), 0));
            QTest::keyClick(view, Qt::Key_Space);
        } else {
            // A new action word needs its own branch above, since toInt() turns text that is not a
            // number into 0 and row 0 would be clicked.
            clickCheckBox(view, action.toInt());
        }
    }
    QTest::mouseClick(button(dialog, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The answer is read after the dialog has closed, so chosenPlayers() must still work while the
    // hidden dialog exists.
    QCOMPARE(chosenNames(dialog), rowNames(view, chosenRows));
    for (int row = 0; row < kPlayers; ++row) {
        const bool checked = chosenRows.contains(row);
        QCOMPARE(view->model()->index(row, 0).data(Qt::CheckStateRole).toInt(),
                 int(checked ? Qt::Checked : Qt::Unchecked));
    }
}

void TestPlayerSelect::cancelling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestPlayerSelect::cancelling()
{
    QFETCH(QString, how);

    auto fixture = fixtureWithPlayers();
    TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
    showAndWait(dialog);
    QTest::mouseClick(button(dialog, "SelectAllBtn"), Qt::LeftButton);
    if (how == QLatin1String("button"))
        QTest::mouseClick(button(dialog, "CancelBtn"), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(grid(dialog), Qt::Key_Escape);
    else
        dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A QDialog's result is Rejected from the start, so it is this check that shows the dialog has
    // closed.
    QVERIFY(!dialog.isVisible());
}

void TestPlayerSelect::ticksStayWithTheirRecords()
{
    auto fixture = fixtureWithPlayers();
    pool::Table &players = fixture->window->pool().playersTbl();
    TPlayerSelectFrm dialog(fixture->window->pool(), fixture->window.get());
    PlayerCheckModel *model = dialog.model();
    // Checks the model's consistency whenever it signals a change, including the row move below,
    // and reports problems as test failures.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    showAndWait(dialog);

    const int last = kPlayers - 1;
    clickCheckBox(grid(dialog), last);
    QCOMPARE(model->checkValue(last), QStringLiteral("Y"));
    // The first name identifies the record after the move, because the last name is about to
    // change.
    const QString firstName = model->index(last, 2).data().toString();

    // Renamed to sort first, the ticked player moves to the top and takes the tick along.
    players.moveTo(last);
    // The edit applies to the current record, so moveTo must come before it; the new order is
    // examined only after post().
    players.edit();
    players.setText("LastName", "Aaaa");
    players.post();
    QCOMPARE(model->index(0, 2).data().toString(), firstName);
    QCOMPARE(model->checkValue(0), QStringLiteral("Y"));
    // The last row now holds another player and must be unticked, which proves that the tick moved
    // and did not stay with the row number.
    QCOMPARE(model->checkValue(last), QString());

    // Nothing is edited between these two calls, so the checks after them show that the tick
    // survives the pair alone.
    players.disableControls();
    players.enableControls();
    QCOMPARE(model->checkValue(0), QStringLiteral("Y"));
    QCOMPARE(dialog.chosenPlayers().size(), 1);
    QCOMPARE(dialog.chosenPlayers().first().lastName, QStringLiteral("Aaaa"));
}

// Supplies main() with a QApplication. The moc file has to be included below because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestPlayerSelect)
#include "test_playerselect.moc"
