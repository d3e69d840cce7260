// The Options menu's picks commands in the main window: import from a file and from the clipboard through
// the preview, export, the entry form, and what a user sees when something goes wrong. Every file dialog,
// preview and message is answered through the modal seam; what was written is read back afresh.

#include "picks/bracket.h"
#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "picks/picksfile.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/mainwindowfixture.h"
#include "tests/support/picksfixture.h"
#include "tests/support/sqlitefile.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/importplanmodel.h"
#include "ui/mainfrm.h"
#include "ui/picksimportfrm.h"
#include "ui/playerslist.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using testsupport::MainWindowFixture;
using testsupport::ModalRecorder;
using testsupport::PoolFolder;

namespace {

constexpr int kPoolPlayers = 12;

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

/// A complete bracket on the generated pools' teams, with some picks left blank.
picksfixture::Bracket bracketWithout(std::initializer_list<const char *> blankSlots)
{
    // Each name is a pick's field name, and a blank pick is an empty string. Picks of later games
    // that depend on a blanked one are left as they are, so {"Champion", "B4_R2_08"} gives exactly
    // the 2 blanks the preview reports.
    picksfixture::Bracket bracket = picksfixture::upperBracket(picksfixture::sampleTeams());
    for (const char *slot : blankSlots)
        bracket[picksfixture::slotIndex(slot)].clear();
    return bracket;
}

/// A complete bracket in which the lower team of every game wins.
picksfixture::Bracket lowerBracket()
{
    picksfixture::Bracket bracket;
    // The games are filled in the order of bracketSlots(), which must list a game after the games
    // that feed it, because bracket[lower.index] is read as already decided. For a first-round
    // feeder the index is a team's place instead, resolved by atPlace().
    const std::vector<picks::BracketSlot> &games = picks::bracketSlots();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const picks::Feeder &lower = games[i].feeders[1];
        bracket[i] = lower.firstRound ? picksfixture::sampleTeams().atPlace(lower.index)
                                      : bracket[std::size_t(lower.index)];
    }
    return bracket;
}

/// One row of the preview as text: "row|last|first|status", then a line for each of its problems.
QStringList previewLines(const QAbstractItemModel &model)
{
    // The model has two levels: a row per player and, below its first column, a child per problem.
    // A child's text is taken from column 0 and indented by two spaces, as in "5|Wrong|Walt|2
    // errors" followed by two indented lines.
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        lines << cells.join(QLatin1Char('|'));
        const QModelIndex parent = model.index(row, 0);
        for (int problem = 0; problem < model.rowCount(parent); ++problem)
            lines << QStringLiteral("  ") + model.index(problem, 0, parent).data().toString();
    }
    return lines;
}

/// What a preview showed before it was answered.
struct PreviewSeen {
    // The flags start out as the opposite of what the import test expects (shown, box unticked,
    // Import enabled), so a preview that never came up cannot pass for one that looked right.
    bool shown = false;
    QString title;
    QStringList lines;
    QString counts;
    QString notes;
    bool replaceTicked = true;
    bool importEnabled = false;
};

/// Answers the import preview: records it, ticks the replace box if asked, then presses Import or Cancel.
void answerPreview(ModalRecorder &modal, PreviewSeen &seen, bool tickReplace, bool import,
                   const std::function<void(TPicksImportFrm &)> &inspect = {})
{
    // The handler runs later, inside the triggered command, so seen must live until that command
    // returns. The flags and inspect are copied because this function's parameters are gone by
    // then.
    modal.answerNext([&seen, tickReplace, import, inspect](const Modal::Step &step) {
        // A step that is not the preview, such as a file dialog, is rejected and leaves seen
        // untouched. The tests rely on this: shown stays false when the import ended earlier.
        auto *preview = qobject_cast<TPicksImportFrm *>(step.widget);
        if (!preview)
            return int(QDialog::Rejected);
        seen.shown = true;
        seen.title = step.title;
        auto *replace = preview->findChild<QCheckBox *>(QStringLiteral("ReplaceChk"));
        // Read before the click, so it tells the state in which the box opened. The lines and
        // counts below are read after it and show the effect of the tick.
        seen.replaceTicked = replace->isChecked();
        // Created before the click, so the tester also watches the model while the tick changes
        // it; a breach of the item model rules fails the running test.
        QAbstractItemModelTester tester(preview->rowsView()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (tickReplace)
            QTest::mouseClick(replace, Qt::LeftButton);
        seen.lines = previewLines(*preview->rowsView()->model());
        seen.counts = preview->findChild<QLabel *>(QStringLiteral("CountsLbl"))->text();
        seen.notes = preview->findChild<QLabel *>(QStringLiteral("NotesLbl"))->text();
        auto *importBtn = preview->findChild<QPushButton *>(QStringLiteral("ImportBtn"));
        seen.importEnabled = importBtn->isEnabled();
        if (inspect)
            inspect(*preview);
        const QString button = import ? QStringLiteral("ImportBtn") : QStringLiteral("CancelBtn");
        QTest::mouseClick(preview->findChild<QPushButton *>(button), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
}

/// The stored players, each "Last, First: tie-breaker,pick,pick,...", read afresh from the file.
QStringList storedPlayers(const PoolFolder &folder)
{
    // The table is opened from the folder and not taken from the window, so changes made in memory
    // but not saved do not appear here.
    const auto players = folder.open(pool::playersTableDef());
    QStringList found;
    for (players->first(); !players->eof(); players->next()) {
        QString line = fromUtf8(players->text(pool::fields::kLastName) + ", " +
                                players->text(pool::fields::kFirstName) + ": " + players->text("TieBreaker"));
        for (const picks::BracketSlot &slot : picks::bracketSlots())
            line += QLatin1Char(',') + fromUtf8(players->text(slot.field));
        found << line;
    }
    return found;
}

/// True when the stored points are those a scoring pass gives: it runs on the stored pool, read only.
bool storedPlayersAreScored(const PoolFolder &folder)
{
    // The stored points are compared with what calcPoints() makes of the same records in memory.
    // Scoring a pool that is already scored changes nothing, so a difference means that a player
    // was saved with stale points. Read-only access keeps the check from altering the pool it
    // judges.
    const auto stored = folder.openPool(pool::Access::ReadOnly);
    const testsupport::Rows before = testsupport::sortedRecords(stored->players());
    scoring::calcPoints(*stored, scoring::Scope::All);
    return testsupport::sortedRecords(stored->players()) == before;
}

/// The picks of a complete bracket as storedPlayers() lists them.
QString pickList(const picksfixture::Bracket &bracket)
{
    QString list;
    for (const std::string &pick : bracket)
        list += QLatin1Char(',') + fromUtf8(pick);
    return list;
}

/// The one stored line of a player, "Last, First".
QString storedLine(const QStringList &stored, const QString &name)
{
    // The pattern is anchored at the start and ends in ": ", so "Twice, Tom" does not also find
    // "Twice, Tommy". The name is escaped because it may contain characters with a meaning in a
    // regular expression, a dot for instance.
    const QStringList lines =
        stored.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(name + ": ")));
    // With no match or several, the result is a text such as "0 lines of Newman, Nora". It equals
    // no expected line, so the comparison fails and the output says why.
    return lines.size() == 1 ? lines.first() : QStringLiteral("%1 lines of %2").arg(lines.size()).arg(name);
}

/// The main window on a generated pool, with a folder for the files the tests import and export.
struct PicksWindow {
    explicit PicksWindow(int players = kPoolPlayers)
        : fixture(PoolFolder::generated({.players = players}))
    {
    }

    TMainFrm &window() { return *fixture.window; }
    ModalRecorder &modal() { return fixture.modal; }
    // The window's own table in memory; playersFile() is its counterpart on disk. Tests that
    // expect no change look at both, since either could be altered without the other.
    pool::Table &players() { return window().pool().playersTbl(); }
    // Runs the command to its end, dialogs included, so the answers have to be queued before. A
    // disabled action would do nothing at all.
    void trigger(const char *action) { window().action(QLatin1String(action))->trigger(); }
    QString filePath(const QString &name) const { return files.filePath(name); }
    std::string playersFile() const { return fixture.folder->file(pool::playersTableDef().fileName); }

    QString writeFile(const QString &name, const std::string &bytes) const
    {
        testsupport::writeBytes(filePath(name).toStdString(), bytes);
        return filePath(name);
    }

    /// The first player of the pool in name order: "Last", "First".
    std::pair<std::string, std::string> firstPlayer()
    {
        return {players().textAt(0, players().fieldIndex(pool::fields::kLastName)),
                players().textAt(0, players().fieldIndex(pool::fields::kFirstName))};
    }

    // Members are destroyed in reverse order: the window and its pool go first, then the directory
    // with the files the test wrote.
    QTemporaryDir files;
    MainWindowFixture fixture;
};

/// The file of the import tests: a new player, one already in the pool, one with blank picks, one with
/// two errors and a name twice, and a column the import does not read.
std::string mixedFile(const std::string &poolLastName, const std::string &poolFirstName)
{
    // The header is row 1, so the players pushed below get rows 2 to 7, the numbers the preview
    // shows.
    const picksfixture::Bracket full = bracketWithout({});
    // One pick differs from the full bracket, which gives one pick error: Lochside is not in the
    // final. Together with the tie-breaker "many" the row has 2 errors.
    picksfixture::Bracket wrongChampion = full;
    wrongChampion[picksfixture::slotIndex("Champion")] = "Lochside";
    picks::TextRows rows{picksfixture::fieldHeader()};
    rows.push_back(picksfixture::playerRow("Newman", "Nora", "140", full));
    rows.push_back(picksfixture::playerRow(poolLastName, poolFirstName, "120", full));
    rows.push_back(picksfixture::playerRow("Blank", "Bea", "", bracketWithout({"Champion", "B4_R2_08"})));
    rows.push_back(picksfixture::playerRow("Wrong", "Walt", "many", wrongChampion));
    rows.push_back(picksfixture::playerRow("Twice", "Tom", "1", full));
    rows.push_back(picksfixture::playerRow("Twice", "Tom", "2", full));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].push_back(i == 0 ? "E-mail" : "someone@example.org");
    return picks::delimitedText(rows, ',');
}

} // namespace

// The tests queue their answers in the order in which the dialogs come up, trigger the action, and
// then look at what was recorded on the way and, where players are concerned, at the file read
// again from disk. The last test differs: it builds the preview itself from a plan, without a main
// window.
class TestPicksCommands : public QObject {
    Q_OBJECT

private slots:
    void importFromFileShowsEveryRowAndWritesTheAccepted_data();
    void importFromFileShowsEveryRowAndWritesTheAccepted();
    void cancelOrFailedSaveChangesNothing_data();
    void cancelOrFailedSaveChangesNothing();
    void unreadableFileIsSaidAndChangesNothing_data();
    void unreadableFileIsSaidAndChangesNothing();
    void pasteFromTheClipboard_data();
    void pasteFromTheClipboard();
    void exportThenImportIntoAnEmptyPool_data();
    void exportThenImportIntoAnEmptyPool();
    void entryFormIsWrittenAsAWorkbook_data();
    void entryFormIsWrittenAsAWorkbook();
    void boardShowsItsPlayerAfterAnImport_data();
    void boardShowsItsPlayerAfterAnImport();
    void poolWithoutTeamsIsSaidOnce();
    void problemsReadAcrossTheRowsTheyBelongTo();
};

void TestPicksCommands::importFromFileShowsEveryRowAndWritesTheAccepted_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("poolPlayerStatus");
    QTest::addColumn<QString>("counts");
    // The counts add up to the 6 rows of mixedFile(): 2 + 0 + 1 + 3 without replacing, 2 + 1 + 0 +
    // 3 with it. The incomplete row is one of the new players and not a group of its own. A
    // replaced player does not enlarge the pool, so added is 2 both times.
    QTest::addColumn<int>("added");

    QTest::newRow("players with the same name skipped")
        << false << "Skipped: a player with the same name is in the pool"
        << "6 rows: 2 new players, 0 replacing players with the same name, 1 skipped, 3 with errors; "
           "1 incomplete"
        << 2;
    QTest::newRow("players with the same name replaced")
        << true << "Replaces the player with the same name"
        << "6 rows: 2 new players, 1 replacing a player with the same name, 0 skipped, 3 with errors; "
           "1 incomplete"
        << 2;
}

void TestPicksCommands::importFromFileShowsEveryRowAndWritesTheAccepted()
{
    QFETCH(bool, replace);
    QFETCH(QString, poolPlayerStatus);
    QFETCH(QString, counts);
    QFETCH(int, added);
    PicksWindow picks;
    const auto [last, first] = picks.firstPlayer();
    const QStringList before = storedPlayers(*picks.fixture.folder);
    const QString path = picks.writeFile(QStringLiteral("picks.csv"), mixedFile(last, first));

    PreviewSeen seen;
    answerFileDialog(picks.modal(), path);
    // A failed check here leaves the lambda and not the test; the failure is still recorded, and
    // the import goes on. isHidden() asks for the label's own state, whereas isVisible() would
    // also depend on its window.
    answerPreview(picks.modal(), seen, replace, true, [](TPicksImportFrm &preview) {
        QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("IgnoredLbl"))->text(),
                 QStringLiteral("Ignored columns: E-mail"));
        QVERIFY(preview.findChild<QLabel *>(QStringLiteral("MissingLbl"))->isHidden());
        QVERIFY(!preview.findChild<QLabel *>(QStringLiteral("ErrorsLbl"))->isHidden());
    });
    picks.trigger("ImportPicks1");

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Import Picks from picks.csv"));
    QVERIFY(!seen.replaceTicked);
    // The two Twice rows point at each other, and neither is imported. Column BN is the 66th (2 x
    // 26 + 14): three columns for the names and the tie-breaker, then 63 picks with the champion
    // last.
    QCOMPARE(
        seen.lines,
        QStringList({
            QStringLiteral("2|Newman|Nora|New player"),
            QStringLiteral("3|%1|%2|%3").arg(fromUtf8(last), fromUtf8(first), poolPlayerStatus),
            QStringLiteral("4|Blank|Bea|New player, incomplete: 2 picks blank"),
            QStringLiteral("5|Wrong|Walt|2 errors"),
            QStringLiteral(
                "  TieBreaker: 'many' is not a whole number; the tie-breaker is the points scored in the "
                "final"),
            QStringLiteral(
                "  column BN (Champion: Ashford v Hawthorne): 'Lochside' did not play in this game; "
                "it can only be 'Ashford' or 'Hawthorne'"),
            QStringLiteral("6|Twice|Tom|Error"),
            QStringLiteral("  LastName: 'Tom Twice' is in the file more than once: on row 7 too"),
            QStringLiteral("7|Twice|Tom|Error"),
            QStringLiteral("  LastName: 'Tom Twice' is in the file more than once: on row 6 too"),
        }));
    QCOMPARE(seen.counts, counts);
    QVERIFY(seen.importEnabled);

    const QStringList messages{picks.modal().messages().value(0).text};
    QCOMPARE(picks.modal().messages().size(), 1);
    QCOMPARE(picks.modal().messages().first().icon, QMessageBox::Information);
    // The message counts the players written, 2 new plus 1 replaced, while the table grows by the
    // new ones alone.
    QCOMPARE(messages.first(), replace
                                   ? QStringLiteral("Imported 3 players (1 replacing a player with the same "
                                                    "name); every player has been scored.")
                                   : QStringLiteral("Imported 2 players; every player has been scored."));

    const QStringList after = storedPlayers(*picks.fixture.folder);
    QCOMPARE(after.size(), kPoolPlayers + added);
    const QString full = pickList(bracketWithout({}));
    const QString newman = storedLine(after, QStringLiteral("Newman, Nora"));
    QVERIFY2(newman == QStringLiteral("Newman, Nora: 140") + full, qPrintable(newman));
    // Blank cells are accepted: the empty tie-breaker is stored as 0, and the two blank picks stay
    // blank.
    const QString blank = storedLine(after, QStringLiteral("Blank, Bea"));
    QVERIFY2(blank == QStringLiteral("Blank, Bea: 0") + pickList(bracketWithout({"Champion", "B4_R2_08"})),
             qPrintable(blank));
    QVERIFY(after.filter(QStringLiteral("Wrong, Walt")).isEmpty());
    QVERIFY(after.filter(QStringLiteral("Twice, Tom")).isEmpty());
    const QString poolPlayer = fromUtf8(last + ", " + first);
    const QString now = storedLine(after, poolPlayer);
    if (replace)
        QVERIFY2(now == poolPlayer + QStringLiteral(": 120") + full, qPrintable(now));
    else
        QCOMPARE(now, storedLine(before, poolPlayer));
    // The message promises that every player has been scored, so this check covers the whole
    // stored pool and not just the imported rows. The line after it compares the window's own
    // table with the same expected count.
    QVERIFY(storedPlayersAreScored(*picks.fixture.folder));
    QCOMPARE(picks.players().recordCount(), kPoolPlayers + added);
}

enum class Stop { FileDialog, Preview, FailedSave };

void TestPicksCommands::cancelOrFailedSaveChangesNothing_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::newRow("file dialog cancelled") << Stop::FileDialog;
    QTest::newRow("preview cancelled") << Stop::Preview;
    QTest::newRow("save fails") << Stop::FailedSave;
}

void TestPicksCommands::cancelOrFailedSaveChangesNothing()
{
    QFETCH(Stop, stop);
    PicksWindow picks;
    const auto [last, first] = picks.firstPlayer();
    const QString path = picks.writeFile(QStringLiteral("picks.csv"), mixedFile(last, first));
    const std::string fileBefore = testsupport::readBytes(picks.playersFile());
    const testsupport::Rows tableBefore = testsupport::sortedRecords(picks.players());

    PreviewSeen seen;
    // When the test stops at the file dialog no path is queued, so the answer meant for the
    // preview meets the file dialog instead. Its cast fails, it returns Rejected, and that cancels
    // the dialog.
    if (stop != Stop::FileDialog)
        answerFileDialog(picks.modal(), path);
    answerPreview(picks.modal(), seen, true, stop == Stop::FailedSave);
    {
        // The limit exists just around the command. It is held by a pointer because one case of
        // three needs it, and the closing brace lifts it before files are read and results are
        // reported.
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (stop == Stop::FailedSave)
            limit = std::make_unique<testsupport::FileSizeLimit>(1024);
        picks.trigger("ImportPicks1");
    }

    QCOMPARE(seen.shown, stop != Stop::FileDialog);
    const auto messages = picks.modal().messages();
    if (stop == Stop::FailedSave) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Critical);
        QVERIFY2(messages.first().text.contains(QStringLiteral("Cannot write")),
                 qPrintable(messages[0].text));
    } else {
        QVERIFY(messages.isEmpty());
    }
    // Bytes on disk, records in memory and the unsaved flag are checked separately. A failed save
    // must undo the imported records in the window's table as well, or a later save could still
    // write them.
    QVERIFY(testsupport::readBytes(picks.playersFile()) == fileBefore);
    QVERIFY(testsupport::sortedRecords(picks.players()) == tableBefore);
    QVERIFY(!picks.players().hasUnsavedChanges());
}

void TestPicksCommands::unreadableFileIsSaidAndChangesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); ///< "xlsx/2": the first half of an exported workbook
    QTest::addColumn<QString>("reason");

    // The ten bytes include zeros, hence the explicit length: a plain C string would end at the
    // first of them. The literal is split after \x7F because the E that follows is a hex digit and
    // would be read as part of the escape.
    QTest::newRow("a program renamed .xlsx") << "picks.xlsx"
                                             << QByteArray("\x7F"
                                                           "ELF\2\1\1\0\0\0",
                                                           10)
                                             << "The file is not a spreadsheet";
    QTest::newRow("cut-short workbook")
        << "cut.xlsx" << QByteArray("xlsx/2") << "The file is not a complete .xlsx or .ods workbook";
    QTest::newRow("empty file") << "empty.csv" << QByteArray() << "The file is empty";
    QTest::newRow("header only") << "header.txt" << QByteArray("LastName\tChampion\r\n")
                                 << "The file has a header row but no players";
    QTest::newRow("no pick column") << "names.txt" << QByteArray("Last Name\tFirst Name\r\nAdams\tAnn\r\n")
                                    << "No column of picks was recognised";
    QTest::newRow("no last names") << "names.csv" << QByteArray("Name,Champion\nAnn,Ashford\n") << "LastName";
}

void TestPicksCommands::unreadableFileIsSaidAndChangesNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    PicksWindow picks;
    std::string content = bytes.toStdString();
    // This marker asks for bytes that are made here and not spelled out in the data row. A
    // workbook is exported and cut in half; an .xlsx is a ZIP archive whose directory lies at its
    // end, so the first half is not a complete one.
    if (bytes == "xlsx/2") {
        const std::string workbook = picks.filePath(QStringLiteral("whole.xlsx")).toStdString();
        picks::exportPicks(workbook, picks.players());
        content = testsupport::readBytes(workbook);
        content.resize(content.size() / 2);
    }
    const QString path = picks.writeFile(fileName, content);
    const std::string fileBefore = testsupport::readBytes(picks.playersFile());

    PreviewSeen seen;
    answerFileDialog(picks.modal(), path);
    answerPreview(picks.modal(), seen, false, true);
    picks.trigger("ImportPicks1");

    QVERIFY(!seen.shown);
    const auto messages = picks.modal().messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Warning);
    QVERIFY2(messages.first().text.startsWith(
                 QStringLiteral("No picks can be imported from %1.\n\n").arg(fileName)),
             qPrintable(messages.first().text));
    QVERIFY2(messages.first().text.contains(reason), qPrintable(messages.first().text));
    QVERIFY(testsupport::readBytes(picks.playersFile()) == fileBefore);
    QCOMPARE(picks.players().recordCount(), kPoolPlayers);
}

enum class Clipboard { Rows, RowsWithoutHeader, Empty, ImageOnly, Blanks };

void TestPicksCommands::pasteFromTheClipboard_data()
{
    QTest::addColumn<Clipboard>("clipboard");
    QTest::addColumn<QString>("message"); ///< the start of a warning; none when the preview shows
    QTest::addColumn<int>("added");

    QTest::newRow("rows copied from a spreadsheet") << Clipboard::Rows << QString() << 2;
    // Without the header the first player's row is taken for it, so the refusal speaks of row 1
    // and a missing LastName column.
    QTest::newRow("rows without their header")
        << Clipboard::RowsWithoutHeader
        << "No picks can be imported from the clipboard.\n\nThe header row (row 1) has no LastName column."
        << 0;
    QTest::newRow("empty") << Clipboard::Empty << "The clipboard is empty." << 0;
    QTest::newRow("a picture") << Clipboard::ImageOnly << "The clipboard holds no text." << 0;
    QTest::newRow("blanks") << Clipboard::Blanks << "The clipboard holds only blanks." << 0;
}

void TestPicksCommands::pasteFromTheClipboard()
{
    QFETCH(Clipboard, clipboard);
    QFETCH(QString, message);
    QFETCH(int, added);
    // The variable has the name of a namespace. Before :: the compiler looks for namespaces and
    // types and passes over variables, so picks::TextRows below still works.
    PicksWindow picks;
    picks::TextRows rows{picksfixture::fieldHeader(),
                         picksfixture::playerRow("Paste", "Pia", "100", bracketWithout({})),
                         picksfixture::playerRow("Copy", "Cy", "", bracketWithout({"Champion"}))};
    if (clipboard == Clipboard::RowsWithoutHeader)
        rows.erase(rows.begin());
    QClipboard *board = QGuiApplication::clipboard();
    // The clipboard outlives a data row, so whatever the previous one left has to go first; the
    // Empty case consists of nothing more than this.
    board->clear();
    switch (clipboard) {
    case Clipboard::Rows:
    case Clipboard::RowsWithoutHeader:
        board->setText(fromUtf8(picks::delimitedText(rows, '\t')));
        break;
    case Clipboard::Empty:
        break;
    // The braces are needed because picture is initialised inside a case: without them the jump to
    // the next label would pass over its construction, which C++ rejects.
    case Clipboard::ImageOnly: {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        board->setImage(picture);
        break;
    }
    case Clipboard::Blanks:
        board->setText(QStringLiteral(" \t\r\n"));
        break;
    }

    PreviewSeen seen;
    answerPreview(picks.modal(), seen, false, true);
    picks.trigger("PastePicks1");

    QCOMPARE(seen.shown, message.isEmpty());
    if (seen.shown) {
        QCOMPARE(seen.title, QStringLiteral("Import Picks from the clipboard"));
        QCOMPARE(seen.lines, QStringList({QStringLiteral("2|Paste|Pia|New player"),
                                          QStringLiteral("3|Copy|Cy|New player, incomplete: 1 pick blank")}));
        QCOMPARE(seen.notes,
                 QStringLiteral("Rows are numbered as in the pasted block: row 1 is its first line."));
    } else {
        QCOMPARE(picks.modal().messages().size(), 1);
        const QString text = picks.modal().messages().first().text;
        QVERIFY2(text.startsWith(message), qPrintable(text));
        // Every refusal says how to copy the rows, header row included.
        QVERIFY2(
            text.endsWith(QStringLiteral("In the spreadsheet, select the players' rows together with the "
                                         "header row (the row that names the columns), copy them, and "
                                         "choose Paste Picks again.")),
            qPrintable(text));
    }
    QCOMPARE(storedPlayers(*picks.fixture.folder).size(), kPoolPlayers + added);
    board->clear();
}

void TestPicksCommands::exportThenImportIntoAnEmptyPool_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << "picks.csv";
    QTest::newRow("xlsx") << "picks.xlsx";
}

void TestPicksCommands::exportThenImportIntoAnEmptyPool()
{
    QFETCH(QString, fileName);
    QTemporaryDir files;
    const QString path = files.filePath(fileName);
    testsupport::Rows exported;
    {
        PicksWindow source;
        // The import scores the players it adds. The source has to be scored as well, or the
        // points in the two tables could differ although the picks agree.
        source.window().CalcPoints(scoring::Scope::All);
        answerFileDialog(source.modal(), path);
        source.trigger("ExportPicks1");
        QCOMPARE(source.modal().messages().size(), 1);
        QCOMPARE(source.modal().messages().first().icon, QMessageBox::Information);
        QCOMPARE(source.modal().messages().first().text,
                 QStringLiteral("Wrote the picks of %1 players to %2.").arg(kPoolPlayers).arg(path));
        exported = testsupport::sortedRecords(*source.fixture.folder->open(pool::playersTableDef()));
    }
    QCOMPARE(picks::readPicksFile(path.toStdString()).rows.size(), std::size_t(kPoolPlayers + 1));

    // A pool with no players, so each exported row counts as new. The final comparison relies on
    // both generated pools having the same teams and results, as their recipes differ in the
    // number of players alone.
    PicksWindow target(0);
    PreviewSeen seen;
    answerFileDialog(target.modal(), path);
    answerPreview(target.modal(), seen, false, true);
    target.trigger("ImportPicks1");
    QVERIFY(seen.shown);
    QCOMPARE(seen.lines.filter(QStringLiteral("|New player")).size(), kPoolPlayers);
    QVERIFY(testsupport::sortedRecords(*target.fixture.folder->open(pool::playersTableDef())) == exported);
}

void TestPicksCommands::entryFormIsWrittenAsAWorkbook_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); ///< empty: refused with a message
    QTest::newRow("name without extension") << "form"
                                            << "form.xlsx";
    QTest::newRow("workbook named") << "Entry 2026.xlsx"
                                    << "Entry 2026.xlsx";
    QTest::newRow("other extension refused") << "form.csv" << QString();
}

void TestPicksCommands::entryFormIsWrittenAsAWorkbook()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    PicksWindow picks;
    answerFileDialog(picks.modal(), picks.filePath(typed));
    picks.trigger("ExportEntryForm1");

    const auto messages = picks.modal().messages();
    if (written.isEmpty()) {
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().text.contains(QStringLiteral("name ending in .xlsx")));
        QCOMPARE(QDir(picks.files.path()).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Wrote the entry form to %1.").arg(picks.filePath(written)));
    // An empty form: its header row, with a readable header over each pick.
    const picks::Sheet form = picks::readPicksFile(picks.filePath(written).toStdString());
    QCOMPARE(form.rows.size(), std::size_t(1));
    const std::vector<std::string> &header = form.rows.front().cells;
    // Three leading columns and one for each pick: 3 + 63 = 66. The offset 3 + i below skips the
    // leading ones.
    QCOMPARE(header.size(), std::size_t(3 + pool::kSlotCount));
    const picks::PoolTeams teams(picks.window().pool().teamsTbl());
    for (std::size_t i = 0; i < picks::bracketSlots().size(); ++i)
        QCOMPARE(header[3 + i], picks::readableHeader(picks::bracketSlots()[i], teams));
}

void TestPicksCommands::boardShowsItsPlayerAfterAnImport_data()
{
    QTest::addColumn<bool>("replaceShown");
    QTest::addColumn<QString>("storedTieBreaker");
    // In this row 163 is the number typed into the board before the import; in the next one the
    // file's 120 must win over it.
    QTest::newRow("the shown player stays") << false << "163";
    QTest::newRow("the shown player is replaced") << true << "120";
}

void TestPicksCommands::boardShowsItsPlayerAfterAnImport()
{
    QFETCH(bool, replaceShown);
    QFETCH(QString, storedTieBreaker);
    PicksWindow picks;
    TMainFrm &window = picks.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BracketBoard &board = *window.board();
    // Opens the players list and takes its current entry with Return. The check further down makes
    // sure that this is the pool's first player, the one the file may replace.
    QTest::mouseClick(board.button(QStringLiteral("PlayerBtn")), Qt::LeftButton);
    QTest::keyClick(board.playersList()->view(), Qt::Key_Return);
    const auto [last, first] = picks.firstPlayer();
    QCOMPARE(picks.players().text(pool::fields::kLastName), last);
    // A tie-breaker being typed when the import starts.
    DbEdit *tieBreaker = board.cell(QStringLiteral("TieBreaker"));
    QTest::mouseClick(tieBreaker, Qt::LeftButton);
    // Ctrl+A selects the old number so that the typed digits replace it. No Return or change of
    // focus follows, so the edit is still unfinished when the import starts, and the command
    // itself has to see that it is not lost.
    QTest::keyClick(tieBreaker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tieBreaker, QStringLiteral("163"));

    picks::TextRows rows{picksfixture::fieldHeader(),
                         picksfixture::playerRow("Aardvark", "Al", "99", bracketWithout({}))};
    if (replaceShown)
        rows.push_back(picksfixture::playerRow(last, first, "120", lowerBracket()));
    const QString path = picks.writeFile(QStringLiteral("picks.csv"), picks::delimitedText(rows, ','));
    PreviewSeen seen;
    answerFileDialog(picks.modal(), path);
    answerPreview(picks.modal(), seen, true, true);
    picks.trigger("ImportPicks1");
    QVERIFY(seen.shown);

    pool::Table &players = picks.players();
    QCOMPARE(players.text(pool::fields::kLastName), last);
    QCOMPARE(players.text(pool::fields::kFirstName), first);
    const auto stored = picks.fixture.folder->open(pool::playersTableDef());
    QVERIFY(stored->locate(pool::fields::kPlayerKey, {last, first}));
    QCOMPARE(fromUtf8(stored->text("TieBreaker")), storedTieBreaker);
    // The caption has the form "Ann Adams - 57 Points". Its points are compared with the stored
    // record, so a caption not refreshed after the scoring is found here.
    QCOMPARE(board.playerName()->text(),
             fromUtf8(first + " " + last + " - " + std::to_string(stored->number(pool::fields::kPoints)) +
                      " Points"));
    QCOMPARE(tieBreaker->text(), storedTieBreaker);
    for (DbEdit *cell : board.cellsOf(BracketBoard::CellRole::Bracket))
        QCOMPARE(cell->text(), fromUtf8(stored->text(BracketBoard::bracketField(cell).toStdString())));
    // The last element of a Bracket is the champion, which R7_01 shows. This ties the board to the
    // picks in the file, and not just to whatever was stored.
    if (replaceShown)
        QCOMPARE(board.cell(QStringLiteral("R7_01"))->text(), fromUtf8(lowerBracket().back()));
}

void TestPicksCommands::poolWithoutTeamsIsSaidOnce()
{
    PicksWindow picks;
    pool::Table &teams = picks.window().pool().teamsTbl();
    teams.first();
    teams.remove();
    const QString path = picks.writeFile(QStringLiteral("picks.csv"), mixedFile("Adams", "Ann"));
    PreviewSeen seen;
    answerFileDialog(picks.modal(), path);
    answerPreview(picks.modal(), seen, false, true);
    picks.trigger("ImportPicks1");
    picks.trigger("ExportEntryForm1");

    QVERIFY(!seen.shown);
    const auto messages = picks.modal().messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(
        messages[0].text.startsWith(QStringLiteral("No picks can be imported from picks.csv.\n\nThe pool "
                                                   "has no teams yet")),
        qPrintable(messages[0].text));
    QVERIFY2(messages[1].text.startsWith(QStringLiteral("The pool has no teams yet")),
             qPrintable(messages[1].text));
    // There is one message for each command, and the first gives its reason once, although no pick
    // in the file could be matched to a team.
    QCOMPARE(messages[0].text.count(QStringLiteral("no teams")), 1);
    QCOMPARE(QDir(picks.files.path()).entryList(QDir::Files), QStringList{QStringLiteral("picks.csv")});
}

void TestPicksCommands::problemsReadAcrossTheRowsTheyBelongTo()
{
    // Every pick of every row wrong: each row opens on its 63 problems, each read across the whole width.
    picks::TextRows rows{picksfixture::fieldHeader()};
    picksfixture::Bracket nowhere;
    nowhere.fill("Nowhere");
    for (int i = 0; i < 40; ++i)
        rows.push_back(picksfixture::playerRow("Wrong " + std::to_string(i), "", "1", nowhere));
    // The plan is made from the fixtures' teams and an empty set of player names, so no row can
    // clash with a player of a pool, and the wrong picks are what gets reported.
    picks::ImportPlan plan =
        picks::planImport(picksfixture::sheetOf(rows), picksfixture::sampleTeams(), picks::PlayerNames{});
    // Errors are counted by row and not by problem: 40, although the plan holds 40 x 63 = 2520
    // problems.
    QCOMPARE(plan.counts().errors, 40);
    TPicksImportFrm preview(plan, QStringLiteral("wrong.csv"));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTreeView &view = *preview.rowsView();
    const QModelIndex first = view.model()->index(0, 0);
    QCOMPARE(view.model()->rowCount(first), pool::kSlotCount);
    QVERIFY(view.isExpanded(first));
    QVERIFY(view.isExpanded(view.model()->index(39, 0)));

    // The first problem's line: its text reaches past the row-number column into the status column.
    const QRect line = view.visualRect(view.model()->index(0, 0, first));
    // This x and the rectangle above are in viewport coordinates. The picture is therefore taken
    // of the viewport alone; in one of the whole view, the header and frame would shift the
    // positions.
    const int statusLeft = view.header()->sectionViewportPosition(ImportPlanModel::StatusColumn);
    const QImage shot = view.viewport()->grab().toImage();
    // The background is sampled on the same line, 2 pixels from the right edge, so a row's own
    // shading does not count as ink. The text has to end before that point.
    const QColor background = shot.pixelColor(view.viewport()->width() - 2, line.center().y());
    int inked = 0;
    // Scans 120 pixels from the left edge of the status column and adds 1 for each pixel that
    // differs from the background. Text cut off at the row-number column would leave this strip
    // nearly blank; more than 20 such pixels mean that it runs on.
    for (int x = statusLeft; x < statusLeft + 120; ++x) {
        for (int y = line.top(); y <= line.bottom(); ++y)
            inked += shot.pixelColor(x, y) != background;
    }
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    QVERIFY(view.model()
                ->index(0, ImportPlanModel::StatusColumn, first)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("'Nowhere' is not a team of this pool")));
}

QTEST_MAIN(TestPicksCommands)
#include "test_pickscommands.moc"
