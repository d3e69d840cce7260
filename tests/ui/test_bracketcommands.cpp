// The two bracket-sheet commands of the Reports menu, run on a main window: their saves, the scoring
// pass, the selection dialog and the preview, answered through the modal seam.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/mainwindowfixture.h"
#include "tests/support/viewclicks.h"
#include "ui/playerselectfrm.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include <filesystem>

using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// Sizes the generated pool, and with it the expected rows of the selection grid and the expected
// pages when everyone is ticked, so the checks follow if it changes.
constexpr int kPlayers = 5;
// Marks points that nobody has scored: a 999 that survives a command shows that no scoring pass
// ran over the table, and its absence shows that one did.
constexpr int kStalePoints = 999;

// The pool is generated on disk before the window is built on it. The score setting has to be
// chosen here because it goes into the pool's files rather than into the open window.
std::unique_ptr<MainWindowFixture> fixtureWithPool(const std::string &showScores = "Y")
{
    return std::make_unique<MainWindowFixture>(
        PoolFolder::generated({.players = kPlayers, .showScores = showScores}));
}

// A file that cannot be opened gives the same empty result as an empty file, so a comparison of
// two results tells about contents, not about existence.
QByteArray fileBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Gives every player points that no scoring pass gives, posted but not saved.
void makePointsStale(pool::Table &players)
{
    // Walks by position and posts each row before moving on, so no edit is left pending. The
    // table's current record is the last one afterwards.
    for (int row = 0; row < players.rowCount(); ++row) {
        players.moveTo(row);
        players.edit();
        players.setNumber("Points", kStalePoints);
        players.post();
    }
}

/// Prints the preview's pages into a PDF through the preview itself and returns each page's text.
QStringList printedPages(QWidget *preview)
{
    // The cast and the search both give null for a missing or different widget. The caller then
    // gets one page holding the reason, so a failed comparison shows what went wrong.
    auto *dialog = qobject_cast<QPrintPreviewDialog *>(preview);
    auto *pages = preview ? preview->findChild<QPrintPreviewWidget *>() : nullptr;
    if (!dialog || !pages)
        return {QStringLiteral("no print preview")};
    // The folder and the PDF in it go when this function returns, so the text has to be extracted
    // before that.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("sheets.pdf"));
    // Format and file name are set on the dialog's own printer before print() is called; set
    // later, they would not apply to that print job.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(pdf);
    pages->print();
    QProcess text;
    // The final dash sends the text to standard output, where it can be read without a second
    // file. The layout option keeps words printed side by side on one text line, which matters to
    // checks for whole phrases.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    // pdftotext ends a page with a form feed, so two pages arrive as "A\fB\f" and split into "A",
    // "B" and an empty rest. Dropping that rest makes the list's size the page count.
    QStringList found = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!found.isEmpty() && found.last().trimmed().isEmpty())
        found.removeLast();
    return found;
}

/// How the organiser answers the selection dialog.
struct Selection {
    // Grid rows counted from 0, clicked in the order given here, which need not be the grid's
    // order.
    QList<int> rowsToTick;
    bool selectAll = false;
    bool ok = true;
};

/// Answers the selection dialog with mouse clicks; hands back the points column as it was shown and the
/// names of the rows ticked.
void answerSelection(MainWindowFixture &fixture, const Selection &selection, QStringList *pointsShown,
                     QStringList *tickedNames)
{
    // The handler runs later, when the command opens the dialog, so it captures by copy: the
    // selection is often a temporary of the caller. The two list pointers are copied as pointers,
    // and their lists must still exist when the command is triggered.
    fixture.modal.answerNext([=](const Modal::Step &step) {
        auto *dialog = qobject_cast<TPlayerSelectFrm *>(step.widget);
        // A different widget, or a dialog that does not appear in time, is rejected before any
        // click. Both lists then stay empty and the caller's size checks fail.
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return int(QDialog::Rejected);
        QTableView *grid = dialog->findChild<QTableView *>(QStringLiteral("PlayersGrid"));
        // The points are read before the first click, so they are what the dialog showed on
        // opening.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            *pointsShown << grid->model()->index(row, 3).data().toString();
        if (selection.selectAll)
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("SelectAllBtn")),
                              Qt::LeftButton);
        // Column 0 carries the check box. The name is put together from column 2, then column 1,
        // which is the order the player's sheet prints it in.
        for (int row : selection.rowsToTick) {
            testsupport::clickCheckIndicator(grid, grid->model()->index(row, 0));
            *tickedNames << grid->model()->index(row, 2).data().toString() + QLatin1Char(' ') +
                                grid->model()->index(row, 1).data().toString();
        }
        const char *button = selection.ok ? "OKBtn" : "CancelBtn";
        QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromUtf8(button)), Qt::LeftButton);
        // The handler returns the same value after OK and after Cancel, so the clicked button
        // alone makes the difference between the two answers.
        return int(QDialog::Rejected);
    });
}

void answerPreview(MainWindowFixture &fixture, QStringList *pages)
{
    // The pages are printed while the preview is still open, as its widgets are needed for that;
    // the list behind the pointer must outlive the triggered command.
    fixture.modal.answerNext([pages](const Modal::Step &step) {
        *pages = printedPages(step.widget);
        return int(QDialog::Rejected);
    });
}

QStringList stepTitles(const MainWindowFixture &fixture)
{
    // Titles come in the order the steps were recorded, so comparing the whole list checks the
    // sequence and also that nothing else popped up.
    QStringList titles;
    for (const Modal::Step &step : fixture.modal.steps())
        titles << step.title;
    return titles;
}

/// Whole numbers above the highest seed standing alone on a page, the printed date and time aside: game
/// scores, and maybe the tie-breaker.
int largeNumbers(QString page)
{
    // Without this removal "March 31, 2026 7:05 PM" would add two to the count, for 31 and 2026.
    // The 7 and the 05 are already kept out by the colon rule of the next pattern.
    static const QRegularExpression printedAt(QStringLiteral("[A-Z][a-z]+ \\d+, \\d{4} \\d+:\\d\\d [AP]M"));
    // A number counts when no letter, digit, underscore, slash or colon touches it: "71" matches,
    // while "R71", "7/12" and "7:05" give nothing. The digit in the look-ahead also stops a match
    // on just the front part of a longer number.
    static const QRegularExpression number(QStringLiteral("(?<![\\w/:])(\\d+)(?![\\w/:])"));
    page.remove(printedAt);
    int count = 0;
    // The limit is exclusive: a 16 is still taken for a seed and adds nothing, a 17 adds one.
    for (auto match = number.globalMatch(page); match.hasNext();)
        count += match.next().captured(1).toInt() > 16 ? 1 : 0;
    return count;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table whose rows the slot of the same name is then run with, once per row.
class TestBracketCommands : public QObject {
    Q_OBJECT

private slots:
    void reportItemsAreAvailable();
    void masterSheetSavesMasterAndTeamsWithoutRescoring();
    void masterSheetScoresFollowTheSetting_data();
    void masterSheetScoresFollowTheSetting();
    void playerSheetsRescoreAndSaveWhateverTheAnswer_data();
    void playerSheetsRescoreAndSaveWhateverTheAnswer();
    void previewHoldsTheTickedPlayersSheets();
    void failedSaveEndsTheCommand_data();
    void failedSaveEndsTheCommand();
};

void TestBracketCommands::reportItemsAreAvailable()
{
    auto fixture = fixtureWithPool();
    for (const char *name : {"MasterBracket", "PlayersBracket"})
        QVERIFY2(fixture->window->action(QString::fromUtf8(name))->isEnabled(), name);
}

void TestBracketCommands::masterSheetSavesMasterAndTeamsWithoutRescoring()
{
    auto fixture = fixtureWithPool();
    PoolData &pool = fixture->window->pool();
    makePointsStale(pool.playersTbl());
    // Taken after the stale points were posted, and posting does not save. The file still holds
    // the generated points, so a save of the players during the command would change these bytes.
    const QByteArray playersFile = fileBytes(fixture->folder->file("players.cds"));
    // Neither edit is posted here. The checks below read both values from the files, so the
    // command has to post the pending records as well as save them.
    pool.masterTbl().edit();
    pool.masterTbl().setText("B1_R2_01", "Newcomer");
    pool.teamsTbl().edit();
    pool.teamsTbl().setText("B1_01", "New Team");
    QStringList pages;
    // The answer must be queued before the trigger, because the preview opens and closes while the
    // trigger is running.
    answerPreview(*fixture, &pages);

    fixture->window->action(QStringLiteral("MasterBracket"))->trigger();

    QCOMPARE(stepTitles(*fixture), QStringList{QStringLiteral("Master Bracket")});
    // Opens a second table on the file, so the value comes from disk and not from the window's own
    // copy in memory.
    QCOMPARE(fixture->folder->open(pool::masterTableDef())->text("B1_R2_01"), std::string("Newcomer"));
    QCOMPARE(fixture->folder->open(pool::teamsTableDef())->text("B1_01"), std::string("New Team"));
    QCOMPARE(fileBytes(fixture->folder->file("players.cds")), playersFile);
    // The table in memory keeps its 999 too: a scoring pass that was run but not saved would show
    // up here.
    QCOMPARE(pool.playersTbl().textAt(0, pool.playersTbl().fieldIndex("Points")),
             std::to_string(kStalePoints));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("Master Sheet")));
    QVERIFY(pages.first().contains(QStringLiteral("Newcomer")));
    QVERIFY(pages.first().contains(QStringLiteral("New Team")));
    QVERIFY(!pages.first().contains(QStringLiteral("Dead Team")));
}

void TestBracketCommands::masterSheetScoresFollowTheSetting_data()
{
    QTest::addColumn<QString>("showScores");
    QTest::addColumn<bool>("printed");
    QTest::newRow("Y") << "Y" << true;
    // An empty setting prints the scores, as "Y" does. This differs from the main window, which
    // hides its score cells for an empty setting at start-up.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("N") << "N" << false;
}

void TestBracketCommands::masterSheetScoresFollowTheSetting()
{
    QFETCH(QString, showScores);
    QFETCH(bool, printed);

    auto fixture = fixtureWithPool(showScores.toStdString());
    QStringList pages;
    answerPreview(*fixture, &pages);
    fixture->window->action(QStringLiteral("MasterBracket"))->trigger();
    // A failed comparison leaves the test function, so first() below is not reached with an empty
    // list.
    QCOMPARE(pages.size(), 1);
    // Scores are numbers of two digits or more; without them only the tie-breaker may stand alone.
    if (printed)
        QVERIFY2(largeNumbers(pages.first()) >= 64, qPrintable(pages.first()));
    else
        QVERIFY2(largeNumbers(pages.first()) <= 1, qPrintable(pages.first()));
}

void TestBracketCommands::playerSheetsRescoreAndSaveWhateverTheAnswer_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("previewed");

    // Everyone is ticked before Cancel is clicked, so the missing preview can be put down to the
    // cancelling and not to an empty selection. The next row is the reverse: OK with nobody
    // ticked.
    QTest::newRow("cancelled") << true << false << false;
    QTest::newRow("nobody ticked") << false << true << false;
    QTest::newRow("everyone ticked") << true << true << true;
}

void TestBracketCommands::playerSheetsRescoreAndSaveWhateverTheAnswer()
{
    QFETCH(bool, selectAll);
    QFETCH(bool, ok);
    QFETCH(bool, previewed);

    auto fixture = fixtureWithPool();
    PoolData &pool = fixture->window->pool();
    // The 999 is posted in memory, so both the dialog and the players file would show it if the
    // command skipped the scoring pass or ran it after opening the dialog.
    makePointsStale(pool.playersTbl());
    pool.masterTbl().edit();
    pool.masterTbl().setText("B1_R2_01", "Newcomer");
    pool.teamsTbl().edit();
    pool.teamsTbl().setText("B1_01", "New Team");
    QStringList pointsShown;
    QStringList ticked;
    answerSelection(*fixture, {{}, selectAll, ok}, &pointsShown, &ticked);
    QStringList pages;
    // Queued in each case, even where no preview is expected. A preview that opened wrongly would
    // then be answered and would fail the checks on the steps and the page count.
    answerPreview(*fixture, &pages);

    fixture->window->action(QStringLiteral("PlayersBracket"))->trigger();

    QStringList expectedSteps{QStringLiteral("Player Selection")};
    if (previewed)
        expectedSteps << QStringLiteral("Player Brackets");
    QCOMPARE(stepTitles(*fixture), expectedSteps);
    // One page for each ticked player: 5 with everyone ticked, 0 when the command ends at the
    // dialog.
    QCOMPARE(pages.size(), previewed ? kPlayers : 0);
    QCOMPARE(fixture->folder->open(pool::masterTableDef())->text("B1_R2_01"), std::string("Newcomer"));
    QCOMPARE(fixture->folder->open(pool::teamsTableDef())->text("B1_01"), std::string("New Team"));
    // The dialog showed the fresh points, which the players file holds whatever the answer.
    const auto stored = fixture->folder->open(pool::playersTableDef());
    QCOMPARE(pointsShown.size(), kPlayers);
    // Compares the points column of the grid with field 2 of the stored table, row by row, so grid
    // and file must also agree on the order of the players.
    for (int row = 0; row < kPlayers; ++row) {
        QVERIFY(stored->textAt(row, 2) != std::to_string(kStalePoints));
        QCOMPARE(pointsShown.at(row).toStdString(), stored->textAt(row, 2));
    }
}

void TestBracketCommands::previewHoldsTheTickedPlayersSheets()
{
    auto fixture = fixtureWithPool();
    QStringList pointsShown;
    QStringList ticked;
    // Row 3 is ticked before row 1 on purpose, to tell the order of the clicks from the order of
    // the grid.
    answerSelection(*fixture, {{3, 1}, false, true}, &pointsShown, &ticked);
    QStringList pages;
    answerPreview(*fixture, &pages);

    fixture->window->action(QStringLiteral("PlayersBracket"))->trigger();

    QCOMPARE(pages.size(), 2);
    // Rows 1 and 3 in the grid's order, each with the points the dialog showed.
    const QList<int> rows{1, 3};
    // The names were noted in click order, row 3 then row 1, hence the reversed index: page 0
    // takes ticked.at(1) with the points of row 1, page 1 takes ticked.at(0) with those of row 3.
    for (int i = 0; i < 2; ++i) {
        const QString name = ticked.at(1 - i);
        const QString expected =
            name + QStringLiteral(" - ") + pointsShown.at(rows[i]) + QStringLiteral(" Points");
        QVERIFY2(pages.at(i).contains(expected), qPrintable(expected + QLatin1Char('\n') + pages.at(i)));
        QVERIFY(pages.at(i).contains(QStringLiteral("= Good Pick")));
    }
    QVERIFY(fixture->modal.messages().isEmpty());
}

void TestBracketCommands::failedSaveEndsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("unwritable");

    // In each row the blocked table comes after the master in the saving order, which is what lets
    // the test expect the master's new value on disk.
    QTest::newRow("master sheet, teams") << "MasterBracket"
                                         << "teams.cds";
    QTest::newRow("player sheets, players") << "PlayersBracket"
                                            << "players.cds";
    QTest::newRow("player sheets, teams") << "PlayersBracket"
                                          << "teams.cds";
}

void TestBracketCommands::failedSaveEndsTheCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, unwritable);

    auto fixture = fixtureWithPool();
    PoolData &pool = fixture->window->pool();
    pool.masterTbl().edit();
    pool.masterTbl().setText("B1_R2_01", "Newcomer");
    // A folder where the file should be makes every write of that table fail.
    const std::string blocked = fixture->folder->file(unwritable.toStdString());
    // The file has to go first, since a directory cannot be created under a name that a file
    // holds.
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);

    fixture->window->action(command)->trigger();

    // The error box is the only step: no selection dialog, no preview.
    const QList<Modal::Step> steps = fixture->modal.steps();
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.first().icon, QMessageBox::Critical);
    QCOMPARE(steps.first().title, QStringLiteral("Kestra Basketball"));
    // The master was saved before the failing step.
    QCOMPARE(fixture->folder->open(pool::masterTableDef())->text("B1_R2_01"), std::string("Newcomer"));
    // An empty directory can be removed like a file, which leaves the path free again.
    std::filesystem::remove(blocked);
}

// Supplies main() with a QApplication, which widgets need. The include below it brings in the
// meta-object code for a Q_OBJECT class defined in a source file.
QTEST_MAIN(TestBracketCommands)
#include "test_bracketcommands.moc"
