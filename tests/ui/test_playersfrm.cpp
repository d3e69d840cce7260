/*
 * Plays a person at the Players dialog of the real main window, then compares the grid, the table
 * in memory and the players file with what is expected. The tests share one shape: build a
 * fixture, prepare the table if rows are needed, and pass runDialogCommand a lambda that acts
 * while the dialog is up. The lambda copies what it sees into locals, and the comparisons come
 * after the call, because a failing QCOMPARE inside a lambda would leave just the lambda. Rows
 * travel as "Last|First|Points" text, so grid, table and file can be compared as plain lists.
 */
#include "pool/tabledefs.h"
#include "tests/support/dialogkit.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/dbgrid.h"
#include "ui/playersfrm.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace dialogkit;
using testsupport::MainWindowFixture;

namespace {

/// Players written to the file before the dialog opens, as "Last|First|Points".
void storePlayers(pool::Table &players, const QStringList &rows)
{
    for (const QString &row : rows) {
        // value() gives an empty string for a part that is not there, so a short row leaves its
        // later fields empty instead of failing.
        const QStringList parts = row.split(QLatin1Char('|'));
        // The order matters: append opens a record, the texts go into it, and post completes it
        // before the next append.
        players.append();
        players.setText("LastName", parts.value(0).toStdString());
        players.setText("FirstName", parts.value(1).toStdString());
        players.setText("Points", parts.value(2).toStdString());
        players.post();
    }
    // One save after the last row makes this list the file's starting content; cases that end
    // without a save expect exactly these rows back.
    players.SaveTable();
}

/// The players of a table in its index order, a record being added included, as "Last|First|Points".
QStringList playerRows(const pool::Table &players)
{
    QStringList rows;
    for (int row = 0; row < players.rowCount(); ++row) {
        QStringList parts;
        // Fields are looked up by name, so the order of the columns in the table definition does
        // not affect the text.
        for (const char *field : {"LastName", "FirstName", "Points"})
            parts.append(QString::fromStdString(players.textAt(row, players.fieldIndex(field))));
        rows.append(parts.join(QLatin1Char('|')));
    }
    return rows;
}

// Reads the display text from the model, so an open cell editor's text does not count until it is
// handed over. The result matches playerRows just because the grid has the same three columns in
// the same order; another column would break the comparison in sequences().
QStringList gridRows(const DbGrid *grid)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList parts;
        for (int column = 0; column < model->columnCount(); ++column)
            parts.append(model->index(row, column).data().toString());
        rows.append(parts.join(QLatin1Char('|')));
    }
    return rows;
}

void clickCell(DbGrid *grid, int row, int column)
{
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the grid. The row must exist, since an invalid index has an empty rectangle.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

/// One step of a person at the dialog: "add", "remove", "close" (its buttons), "closebox", "alt+KEY",
/// "tab", "enter", "row:N" (a click on the row's Last Name), or any other text, typed.
void perform(QDialog *dialog, DbGrid *grid, const QString &action)
{
    static const QHash<QString, QString> buttons{{QStringLiteral("add"), QStringLiteral("AddBtn")},
                                                 {QStringLiteral("remove"), QStringLiteral("RemoveBtn")},
                                                 {QStringLiteral("close"), QStringLiteral("CloseBtn")}};
    // Exact words and prefixes are tested before the fallback, so a name such as "tab" or "row:x"
    // cannot be typed through here. Keys go to whatever has the focus, which may be an open cell
    // editor.
    if (buttons.contains(action))
        click(dialog, buttons.value(action));
    else if (action == QLatin1String("closebox"))
        dialog->close();
    else if (action.startsWith(QLatin1String("alt+")))
        QTest::keyClick(QApplication::focusWidget(), action.at(4).toLatin1(), Qt::AltModifier);
    else if (action == QLatin1String("tab"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else if (action == QLatin1String("enter"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (action.startsWith(QLatin1String("row:")))
        clickCell(grid, action.mid(4).toInt(), 0);
    else
        typeIntoFocus(action);
    // A person waits for the screen: an access key presses its button a moment later, Enter hands a
    // cell over once the cell has seen the key.
    QTest::qWait(action.startsWith(QLatin1String("alt+")) ? 250 : 0);
    // Works off events the step left queued, so the caller compares grid and table in a settled
    // state.
    QApplication::processEvents();
}

} // namespace

/// The Players dialog: a grid on the players table itself, whose focused row is the current record; Add
/// and Close save the table.
class TestPlayersFrm : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row that one adds, so the two names must be changed together.
    void sequences_data();
    void sequences();
    void gridFollowsTheTablesCurrentRecord();
    void removeOnAnEmptyTableShowsTheStoresError();
    void pointsThatAreNoWholeNumberAreRefused_data();
    void pointsThatAreNoWholeNumberAreRefused();
    void gridLooksAsDesigned();
};

void TestPlayersFrm::sequences_data()
{
    // What storePlayers writes before the dialog opens. Comparing it with the "file" column shows
    // whether the steps saved anything.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("rows"); // the table afterwards, a pending row included
    QTest::addColumn<QStringList>("file"); // players.cds afterwards
    QTest::addColumn<int>("current");      // the table's current row afterwards

    const QString adams = QStringLiteral("Adams|Al|5");
    const QString miller = QStringLiteral("Miller|Mo|9");
    const QString young = QStringLiteral("Young|Yu|7");
    // A new record has 0 points before anything is typed, so an untouched row reads "||0" and not
    // "||".
    const QString blank = QStringLiteral("||0");

    // The second Add finds the first row untouched and stores nothing: one blank row at index 0,
    // and an empty file.
    QTest::newRow("two adds leave one blank row")
        << QStringList() << QStringList{"add", "add"} << QStringList{blank} << QStringList() << 0;
    // Add posts Smith and saves, then opens row 1. The file holds Smith alone because the new
    // blank row is still pending.
    QTest::newRow("add after typing stores the player and opens another row")
        << QStringList() << QStringList{"add", "Smith", "tab", "John", "add"}
        << QStringList{"Smith|John|0", blank} << QStringList{"Smith|John|0"} << 1;
    // Miller sorts between Adams and Young, so the row moves from index 2 to 1 when Close posts
    // it, and the current record moves with it.
    QTest::newRow("a new player takes his sorted place on close")
        << QStringList{adams, young} << QStringList{"add", "Miller", "tab", "Ann", "close"}
        << QStringList{adams, "Miller|Ann|0", young} << QStringList{adams, "Miller|Ann|0", young} << 1;
    // Baker would sort before Young, but Enter hands over the cell without posting the record, so
    // it stays at index 2 and out of the file.
    QTest::newRow("a new row stays last until it is posted")
        << QStringList{adams, young} << QStringList{"add", "Baker", "enter"}
        << QStringList{adams, young, "Baker||0"} << QStringList{adams, young} << 2;
    // The click on row 0 posts Baker into index 1. Posting is not saving: the file still has the
    // two stored players.
    QTest::newRow("leaving a typed new row posts it in its place")
        << QStringList{adams, young} << QStringList{"add", "Baker", "enter", "row:0"}
        << QStringList{adams, "Baker||0", young} << QStringList{adams, young} << 0;
    QTest::newRow("leaving an untouched new row drops it")
        << QStringList{adams, young} << QStringList{"add", "row:0"} << QStringList{adams, young}
        << QStringList{adams, young} << 0;
    // The pending row was index 2; once it is gone the current record is the last one left, index
    // 1.
    QTest::newRow("remove a row just added") << QStringList{adams, young} << QStringList{"add", "remove"}
                                             << QStringList{adams, young} << QStringList{adams, young} << 1;
    QTest::newRow("remove a typed row just added")
        << QStringList{adams, young} << QStringList{"add", "Baker", "remove"} << QStringList{adams, young}
        << QStringList{adams, young} << 1;
    // The focus is in the open cell here, so the access key has to work from there, and the
    // half-typed name must go along with its row.
    QTest::newRow("remove by its access key while typing a new row")
        << QStringList{adams, young} << QStringList{"add", "Baker", "alt+r"} << QStringList{adams, young}
        << QStringList{adams, young} << 1;
    // Removing Miller at index 1 moves Young up into it, so the current row stays 1. The removal
    // is in memory alone, and the close box does not save it.
    QTest::newRow("remove then close box: the file keeps the player")
        << QStringList{adams, miller, young} << QStringList{"row:1", "remove", "closebox"}
        << QStringList{adams, young} << QStringList{adams, miller, young} << 1;
    QTest::newRow("remove then close saves the removal")
        << QStringList{adams, miller, young} << QStringList{"row:1", "remove", "close"}
        << QStringList{adams, young} << QStringList{adams, young} << 1;
    // Typing on a focused cell replaces its text, so Adams becomes Zed and keeps Al and 5. Zed
    // sorts after Young, which takes the record from index 0 to 2.
    QTest::newRow("renaming moves the player to his sorted place")
        << QStringList{adams, miller, young} << QStringList{"row:0", "Zed", "close"}
        << QStringList{miller, young, "Zed|Al|5"} << QStringList{miller, young, "Zed|Al|5"} << 2;
    // Three tabs lead from Last Name over First Name and Points to Last Name of row 1, where Baker
    // replaces Young and leaves Yu and 7 alone.
    QTest::newRow("tab runs from the last cell of a row to the first of the next")
        << QStringList{adams, young} << QStringList{"row:0", "tab", "tab", "tab", "Baker", "close"}
        << QStringList{adams, "Baker|Yu|7"} << QStringList{adams, "Baker|Yu|7"} << 1;
    QTest::newRow("points typed in place")
        << QStringList() << QStringList{"add", "Smith", "tab", "tab", "12", "close"}
        << QStringList{"Smith||12"} << QStringList{"Smith||12"} << 0;
    // The name order does not demand unique names: both records are kept, and the second one is
    // current at index 1.
    QTest::newRow("two players of the same name")
        << QStringList() << QStringList{"add", "Smith", "tab", "John", "add", "Smith", "tab", "John", "close"}
        << QStringList{"Smith|John|0", "Smith|John|0"} << QStringList{"Smith|John|0", "Smith|John|0"} << 1;
    // Smith is still in the open cell when the key comes. The text must reach the record before
    // Add looks at it, or the row would count as untouched.
    QTest::newRow("the access key of Add hands over the open cell")
        << QStringList() << QStringList{"add", "Smith", "alt+a"} << QStringList{"Smith||0", blank}
        << QStringList{"Smith||0"} << 1;
    // Closing hands the typed text to the record but neither posts nor saves it, so Smith is in
    // the table and not in the file.
    QTest::newRow("close box leaves a typed player pending")
        << QStringList{adams} << QStringList{"add", "Smith", "closebox"} << QStringList{adams, "Smith||0"}
        << QStringList{adams} << 1;
}

void TestPlayersFrm::sequences()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, file);
    QFETCH(int, current);
    MainWindowFixture fixture;
    // The dialog works on this same table, so its current row can be compared with the grid's
    // after each step.
    pool::Table &players = fixture.window->pool().playersTbl();
    storePlayers(players, stored);

    QStringList outOfStep; // actions after which the grid's focused row was not the current record
    QStringList shownAtEnd;
    runDialogCommand(fixture, QStringLiteral("Players1"), [&](QDialog *dialog) {
        auto *grid = child<DbGrid>(dialog, QStringLiteral("PlayersGrid"));
        // Checks the model's signals and indexes during all the steps and reports a breach as a
        // test failure. It is declared inside the lambda so that it goes before the grid's model
        // does.
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString &action : std::as_const(actions)) {
            perform(dialog, grid, action);
            // Also runs after a step that closed the dialog, so the grid object has to outlive the
            // closing until the lambda returns.
            if (grid->currentIndex().row() != players.currentRow())
                outOfStep.append(QStringLiteral("%1: grid %2, table %3")
                                     .arg(action)
                                     .arg(grid->currentIndex().row())
                                     .arg(players.currentRow()));
        }
        shownAtEnd = gridRows(grid);
    });

    // Compared first, as a list of texts, so that a failure names the action where grid and table
    // parted.
    QCOMPARE(outOfStep, QStringList());
    QCOMPARE(shownAtEnd, rows);
    QCOMPARE(playerRows(players), rows);
    QCOMPARE(players.currentRow(), current);
    // Reads the players from the folder instead of the window's table, so rows that were not saved
    // do not show up here.
    QCOMPARE(playerRows(*fixture.folder->open(pool::playersTableDef())), file);
    QVERIFY(fixture.modal.messages().isEmpty());
}

void TestPlayersFrm::gridFollowsTheTablesCurrentRecord()
{
    MainWindowFixture fixture;
    pool::Table &players = fixture.window->pool().playersTbl();
    storePlayers(players,
                 {QStringLiteral("Adams|Al|5"), QStringLiteral("Miller|Mo|9"), QStringLiteral("Young|Yu|7")});
    // Set before the dialog opens: the grid must start on the record that is already current, not
    // on row 0.
    players.moveTo(1);
    QList<int> focused;
    bool focusOnNewLastName = false;
    runDialogCommand(fixture, QStringLiteral("Players1"), [&](QDialog *dialog) {
        auto *grid = child<DbGrid>(dialog, QStringLiteral("PlayersGrid"));
        focused.append(grid->currentIndex().row());
        // Moves the table from outside the grid while the dialog is up, so the focus can follow
        // only if the table tells the grid.
        players.locate("LastName;FirstName", {"Young", "Yu"});
        focused.append(grid->currentIndex().row());
        click(dialog, QStringLiteral("AddBtn"));
        focused.append(grid->currentIndex().row());
        // The grid itself must have the focus, with Last Name as its current cell, so that typing
        // can start at once.
        focusOnNewLastName = QApplication::focusWidget() == grid && grid->currentIndex().column() == 0;
    });
    // 1 from moveTo, 2 for Young found by locate, and 3 for the row added after the three stored
    // ones.
    QCOMPARE(focused, (QList<int>{1, 2, 3}));
    QVERIFY(focusOnNewLastName);
}

void TestPlayersFrm::removeOnAnEmptyTableShowsTheStoresError()
{
    MainWindowFixture fixture;
    runDialogCommand(fixture, QStringLiteral("Players1"),
                     [&](QDialog *dialog) { click(dialog, QStringLiteral("RemoveBtn")); });
    // The count is checked first because first() needs a list that is not empty.
    QCOMPARE(fixture.modal.messages().size(), 1);
    const Modal::Step error = fixture.modal.messages().first();
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.title, QStringLiteral("Kestra Basketball"));
    QCOMPARE(error.text, QStringLiteral("Cannot perform this operation on an empty dataset."));
    QCOMPARE(fixture.window->pool().playersTbl().rowCount(), 0);
}

void TestPlayersFrm::pointsThatAreNoWholeNumberAreRefused_data()
{
    // The step that ends the editing of the Points cell. In both rows Points stays 0, since the
    // refused text is not taken over.
    QTest::addColumn<QString>("handOver");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("file");
    // Enter hands the cell over and the row stays; through Add's access key the refusal ends the command.
    QTest::newRow("enter") << QStringLiteral("enter") << QStringList{"Smith||0"} << QStringList();
    QTest::newRow("add by its access key")
        << QStringLiteral("alt+a") << QStringList{"Smith||0"} << QStringList();
}

void TestPlayersFrm::pointsThatAreNoWholeNumberAreRefused()
{
    QFETCH(QString, handOver);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, file);
    MainWindowFixture fixture;
    runDialogCommand(fixture, QStringLiteral("Players1"), [&](QDialog *dialog) {
        auto *grid = child<DbGrid>(dialog, QStringLiteral("PlayersGrid"));
        // Add starts on Last Name, and two tabs after Smith reach Points, so "1x" is in that cell
        // when handOver comes.
        for (const QString &action : {QStringLiteral("add"), QStringLiteral("Smith"), QStringLiteral("tab"),
                                      QStringLiteral("tab"), QStringLiteral("1x"), handOver})
            perform(dialog, grid, action);
    });
    QCOMPARE(fixture.modal.messages().size(), 1);
    QCOMPARE(fixture.modal.messages().first().icon, QMessageBox::Critical);
    QCOMPARE(fixture.modal.messages().first().text,
             QStringLiteral("'1x' is not a valid integer value for field 'Points'."));
    QCOMPARE(playerRows(fixture.window->pool().playersTbl()), rows);
    QCOMPARE(playerRows(*fixture.folder->open(pool::playersTableDef())), file);
}

void TestPlayersFrm::gridLooksAsDesigned()
{
    MainWindowFixture fixture;
    QStringList captions;
    QList<int> widths;
    QSize overall;
    QRect addBtn, removeBtn, closeBtn, panel2;
    bool handCursors = false;
    runDialogCommand(fixture, QStringLiteral("Players1"), [&](QDialog *dialog) {
        auto *grid = child<DbGrid>(dialog, QStringLiteral("PlayersGrid"));
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            captions.append(grid->model()->headerData(column, Qt::Horizontal).toString());
            widths.append(grid->columnWidth(column));
        }
        // Widening by 100 pixels shows which controls follow the edges. The geometry is read after
        // the events are processed, when the layout has caught up.
        dialog->resize(dialog->width() + 100, dialog->height());
        QApplication::processEvents();
        overall = dialog->size();
        addBtn = child(dialog, QStringLiteral("AddBtn"))->geometry();
        removeBtn = child(dialog, QStringLiteral("RemoveBtn"))->geometry();
        closeBtn = child(dialog, QStringLiteral("CloseBtn"))->geometry();
        handCursors = child(dialog, QStringLiteral("AddBtn"))->cursor().shape() == Qt::PointingHandCursor &&
                      child(dialog, QStringLiteral("RemoveBtn"))->cursor().shape() == Qt::PointingHandCursor;
        panel2 = child(dialog, QStringLiteral("Panel2"))->geometry();
    });
    QCOMPARE(captions, (QStringList{"Last Name", "First Name", "Points"}));
    // The first column's width is left out of the comparison; just First Name and Points have set
    // widths here.
    QCOMPARE(widths.mid(1), (QList<int>{85, 50}));
    QCOMPARE(addBtn, QRect(8, 4, 77, 25));
    QCOMPARE(removeBtn, QRect(88, 4, 77, 25));
    QCOMPARE(panel2.height(), 32);
    // QRect::bottom() is top + height - 1, so a panel that touches the lower edge ends at the
    // dialog's height minus 1.
    QCOMPARE(panel2.bottom(), overall.height() - 1);
    QCOMPARE(closeBtn.size(), QSize(75, 25));
    QVERIFY(handCursors);
    // Close keeps 8 pixels to the right edge. In a dialog 400 wide, right() is 391 and the 75 wide
    // button starts at 317.
    QCOMPARE(closeBtn.right(), overall.width() - 1 - 8);
}

// Supplies a main() with the QApplication that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPlayersFrm)
#include "test_playersfrm.moc"
