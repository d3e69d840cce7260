// Export and the entry form: the round trip from a pool through each format into an empty pool, files
// written safely, and an entry form whose drop-downs, team list and points are right and which imports
// once filled in.

#include "picks/bracket.h"
#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "picks/xlsxsheet.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/openpool.h"
#include "tests/support/picksfixture.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"
#include "tests/support/ziparchive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::OpenPool;

// Joins the cells of a row with a bar, so that a whole row can be compared, and printed on
// failure, as one string.
QStringList rowsOf(const picks::Sheet &sheet)
{
    QStringList rows;
    for (const picks::SheetRow &row : sheet.rows) {
        QStringList cells;
        for (const std::string &cell : row.cells)
            cells << QString::fromStdString(cell);
        rows << cells.join('|');
    }
    return rows;
}

/// The workbook with one of its sheets moved first, so that the reader reads that one.
std::string withFirstSheet(const std::string &workbook, const std::string &name)
{
    ziparchive::Entries entries = ziparchive::unpack(workbook);
    for (auto &[part, content] : entries) {
        if (part != "xl/workbook.xml")
            continue;
        // Moves the sheet's element in the workbook part alone; the worksheet parts keep their
        // names and places. A name the workbook lacks makes substr throw, which fails the test.
        const std::size_t start = content.find("<sheet name=\"" + name + "\"");
        const std::size_t end = content.find("/>", start) + 2;
        const std::string sheet = content.substr(start, end - start);
        content.erase(start, end - start);
        // The 8 is the length of the opening tag, so the element lands directly behind it, ahead
        // of the other sheets.
        content.insert(content.find("<sheets>") + 8, sheet);
    }
    return ziparchive::pack(entries);
}

// Comparing these texts with an empty list makes a failing test print the problems themselves, not
// just their number.
QStringList texts(const std::vector<picks::Problem> &problems)
{
    QStringList list;
    for (const picks::Problem &problem : problems)
        list << QString::fromStdString(problem.text());
    return list;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestPicksExport : public QObject {
    Q_OBJECT

private slots:
    void roundTripIntoAnEmptyPool_data();
    void roundTripIntoAnEmptyPool();
    void textAsWritten();
    void failedExportLeavesTheFileAsItWas_data();
    void failedExportLeavesTheFileAsItWas();
    void unknownExtensionOrAFolder_data();
    void unknownExtensionOrAFolder();
    void entryFormOffersTheTeamsOfEachGame();
    void entryFormNeedsTeams();
    void filledEntryFormImports();

private:
    // Shared by the test functions, which therefore write under different file names. The failed
    // export uses a folder of its own because it compares the complete file list.
    QTemporaryDir m_dir;
};

void TestPicksExport::roundTripIntoAnEmptyPool_data()
{
    // The extension in the file name is what selects the format, for writing as well as for
    // reading back.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << "picks.csv";
    QTest::newRow("xlsx") << "picks.xlsx";
    QTest::newRow("tab-separated") << "picks.txt";
}

void TestPicksExport::roundTripIntoAnEmptyPool()
{
    QFETCH(QString, fileName);
    OpenPool source(40);
    // Names a file format must quote, a player without picks and one with some.
    picksfixture::Bracket partial = picksfixture::upperBracket(picks::PoolTeams(*source.teams));
    // Clears two slots, the last one and one in the middle of the row, so that the blanks have to
    // keep their place in each format.
    partial[picksfixture::slotIndex("Champion")].clear();
    partial[picksfixture::slotIndex("B4_R2_08")].clear();
    testsupport::addRecord(*source.players, {{"LastName", "Smith, Jr."}, {"FirstName", "Quincy \"Q\""}});
    testsupport::addRecord(*source.players, {{"LastName", "O'Neill; Ávila"}, {"FirstName", "Zoë"}});
    // Names a spreadsheet would run as formulas or read as numbers.
    testsupport::addRecord(*source.players, {{"LastName", "=HYPERLINK(\"x\")"}, {"FirstName", "@Sum"}});
    testsupport::addRecord(*source.players, {{"LastName", "-Dash"}, {"FirstName", "007"}});
    testsupport::addRecord(*source.players, {{"LastName", "+1"}, {"FirstName", "=\"\""}});
    source.players->edit();
    for (std::size_t i = 0; i < partial.size(); ++i)
        source.players->setText(picks::bracketSlots()[i].field, partial[i]);
    source.players->post();
    // The target gets no scoring call of its own in this test, so stored figures that
    // sortedRecords compares have to come from applyImport.
    scoring::calcPoints(source.tables(), scoring::Scope::All);
    const std::string path = QDir(m_dir.path()).filePath(fileName).toStdString();
    picks::exportPicks(path, *source.players);

    // The target starts without players, so each exported row has to be planned as a new one.
    OpenPool target(0);
    const picks::ImportPlan plan =
        picks::planImport(picks::readPicksFile(path), *target.teams, *target.players);
    QCOMPARE(texts(plan.problems()), QStringList());
    // The 40 generated players and the five added above.
    QCOMPARE(plan.counts().newPlayers, 45);
    // The five added players: four have no picks at all, and the last has all but two.
    QCOMPARE(plan.counts().incomplete, 5);
    picks::applyImport(plan, target.tables());
    // The records are compared sorted, because the import need not keep the order in which the
    // source stores them.
    QVERIFY(testsupport::sortedRecords(*target.players) == testsupport::sortedRecords(*source.players));
}

void TestPicksExport::textAsWritten()
{
    OpenPool pool(0);
    testsupport::addRecord(*pool.players, {{"LastName", "Smith, Jr."},
                                           {"FirstName", "Say \"hi\""},
                                           {"TieBreaker", "7"},
                                           {"B1_R2_01", "Ashford"},
                                           {"Champion", "Two\nlines"}});
    const picks::TextRows rows = picks::exportRows(*pool.players);
    // The header row and the one player.
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows.front(), picksfixture::fieldHeader());
    const std::string csv = picks::delimitedText(rows, ',');
    QVERIFY(QString::fromStdString(csv).startsWith("LastName,FirstName,TieBreaker,B1_R2_01,B1_R2_02,"));
    // The picks run from B1_R2_01 to Champion, 63 slots with 62 commas between them, so the 61
    // empty ones show as nothing but commas. Fields with a comma, a quote or a line break are
    // quoted, and inner quotes doubled.
    QVERIFY(QString::fromStdString(csv).endsWith(",Champion\r\n\"Smith, Jr.\",\"Say \"\"hi\"\"\",7,Ashford" +
                                                 QString(",").repeated(62) + "\"Two\nlines\"\r\n"));
    const std::string path = QDir(m_dir.path()).filePath("exact.csv").toStdString();
    picks::exportPicks(path, *pool.players);
    // The file begins with the UTF-8 byte order mark, which delimitedText leaves out of the text
    // it returns.
    QCOMPARE(testsupport::readBytes(path), "\xEF\xBB\xBF" + csv);

    // What a spreadsheet would run or read as a number is written as a formula of its text.
    const std::string guarded =
        picks::delimitedText({{"=1+1", "+SUM(A1)", "-2", "@x", "007", "0", "1-2", "a=b", "=\"q\""}}, ',');
    // The guard comes first and the CSV quoting second: =1+1 becomes ="=1+1", whose quotes are
    // then doubled inside an outer pair. In the last value the quotes around q are doubled twice
    // and become four each. A plain 0, 1-2 and a=b need no guard, while 007 does, since as a
    // number it would lose its zeros.
    QCOMPARE(
        QString::fromStdString(guarded),
        "\"=\"\"=1+1\"\"\",\"=\"\"+SUM(A1)\"\"\",\"=\"\"-2\"\"\",\"=\"\"@x\"\"\",\"=\"\"007\"\"\",0,1-2,a=b,"
        "\"=\"\"=\"\"\"\"q\"\"\"\"\"\"\"\r\n");
}

void TestPicksExport::failedExportLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << "full.csv";
    QTest::newRow("xlsx") << "full.xlsx";
}

void TestPicksExport::failedExportLeavesTheFileAsItWas()
{
    QFETCH(QString, fileName);
    // Enough players to make the file larger than the limit set below in both formats.
    OpenPool pool(200);
    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath(fileName).toStdString();
    testsupport::writeBytes(path, "what was there");
    {
        // The limit ends with this block, so the second export further down can write the whole
        // file.
        testsupport::FileSizeLimit limit(4096);
        QVERIFY_THROWS_EXCEPTION(picks::PicksError, picks::exportPicks(path, *pool.players));
    }
    QCOMPARE(testsupport::readBytes(path), "what was there");
    // The folder holds nothing but the old file, so the failed export has cleaned up whatever it
    // wrote beside it.
    QCOMPARE(filesIn(folder.path()), QStringList{fileName});
    // The same export works once there is room, which shows that the failure left nothing in its
    // way.
    picks::exportPicks(path, *pool.players);
    // The header and the 200 players.
    QCOMPARE(picks::readPicksFile(path).rows.size(), std::size_t(201));
    QCOMPARE(filesIn(folder.path()), QStringList{fileName});
}

void TestPicksExport::unknownExtensionOrAFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saying");
    QTest::newRow("unknown extension") << "picks.pdf"
                                       << "name it .csv, .xlsx, or .txt";
    // The extension is a known one here, so the refusal has to come from the path being a folder.
    QTest::newRow("a folder named as a file") << "folder.csv"
                                              << "is a folder: give the name of the file to write in it";
}

void TestPicksExport::unknownExtensionOrAFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, saying);
    OpenPool pool(1);
    const QString path = QDir(m_dir.path()).filePath(name);
    if (name.startsWith("folder"))
        QVERIFY(QDir().mkpath(path));
    // A caught exception lets the test look at the message, not just the type. QFAIL is reached
    // when nothing was thrown.
    try {
        picks::exportPicks(path.toStdString(), *pool.players);
        QFAIL("exported");
    } catch (const picks::PicksError &error) {
        QVERIFY2(QString(error.what()).contains(saying), error.what());
    }
    // Holds for both rows: no file was made under the unknown extension, and the folder is still a
    // folder.
    QCOMPARE(QFileInfo(path).isFile(), false);
}

void TestPicksExport::entryFormOffersTheTeamsOfEachGame()
{
    OpenPool pool(0);
    const std::string path = QDir(m_dir.path()).filePath("form.xlsx").toStdString();
    picks::writeEntryForm(path, *pool.teams, *pool.points, *pool.setup);
    const std::string form = testsupport::readBytes(path);

    // Row 1 of the Entry sheet: the headers, each pick naming its game.
    const QStringList header = rowsOf(picks::readXlsxSheet(form));
    // An empty form reads back as its header row alone.
    QCOMPARE(header.size(), 1);
    const QStringList headers = header.front().split('|');
    // Last name, first name and tie breaker stand before the picks, so slot i has header 3 + i.
    QCOMPARE(headers.size(), 3 + pool::kSlotCount);
    QCOMPARE(headers.mid(0, 4),
             QStringList({"Last Name", "First Name", "Tie Breaker: points scored in the final",
                          "Top Left Round 2 #1: winner of (1) Ashford v (16) Pinecrest"}));
    // A region takes 15 slots in a row: eight of round 2, four of round 3, two of round 4 and one
    // of round 5. Slot 8 is therefore the first region's first round 3 game, and after four
    // regions slots 60 and 61 are round 6.
    QCOMPARE(headers[3 + 8], "Top Left Round 3 #1: winner of Round 2 #1 v #2");
    QCOMPARE(headers[3 + 61], "Round 6 #2: winner of Top Right v Bottom Right");
    QCOMPARE(headers.last(), "Champion: winner of Round 6 #1 v #2");

    // Each pick cell's drop-down lists the run of the Teams sheet that can reach its slot.
    const ziparchive::Entries parts = ziparchive::unpack(form);
    const auto entry = std::find_if(parts.begin(), parts.end(), [](const auto &part) {
        return part.first == "xl/worksheets/sheet1.xml";
    });
    // Stops the test before the iterator is dereferenced when the part is not there.
    QVERIFY(entry != parts.end());
    const QString sheet = QString::fromStdString(entry->second);
    QCOMPARE(sheet.count("type=\"list\""), pool::kSlotCount);
    // Teams start in row 2 of the Teams sheet, 16 to a region. D is slot 0, whose two teams are
    // rows 2 and 3, and L is slot 8 with four. AU is slot 43, the third region's second round 4
    // game: that region has rows 34 to 49, and its lower half is 42 to 49. BM is slot 61 with the
    // last two regions, and BN is the champion with all 64 teams.
    for (const char *validation :
         {"sqref=\"D2\"><formula1>Teams!$C$2:$C$3<", "sqref=\"L2\"><formula1>Teams!$C$2:$C$5<",
          "sqref=\"AU2\"><formula1>Teams!$C$42:$C$49<", "sqref=\"BM2\"><formula1>Teams!$C$34:$C$65<",
          "sqref=\"BN2\"><formula1>Teams!$C$2:$C$65<", "type=\"whole\""})
        QVERIFY2(sheet.contains(validation), validation);

    const QStringList teams = rowsOf(picks::readXlsxSheet(withFirstSheet(form, "Teams")));
    // The header and the 64 teams.
    QCOMPARE(teams.size(), 65);
    // The teams stand in bracket order, 1, 16, 8 and so on, not by seed. That keeps the teams able
    // to reach a slot in one unbroken run, which the drop-down ranges above depend on.
    QCOMPARE(teams.mid(0, 4), QStringList({"Region|Seed|Team", "Top Left|1|Ashford", "Top Left|16|Pinecrest",
                                           "Top Left|8|Harlow State"}));
    QCOMPARE(teams.last(), "Bottom Right|15|Lochside");
    // The points per round, under a title as wide as one column (which is all that is read as rows).
    const picks::Sheet howToSheet = picks::readXlsxSheet(withFirstSheet(form, "How to fill in"));
    const QStringList howTo = rowsOf(howToSheet);
    QCOMPARE(howTo.front(), "Entry form, 2026");
    // The last seven rows are the points table: its header, rounds 2 to 6 and the champion.
    QCOMPARE(howTo.mid(howTo.size() - 7),
             QStringList({"Round|Points for each correct pick", "Round 2|1", "Round 3|2", "Round 4|4",
                          "Round 5|8", "Round 6|16", "Champion|32"}));
}

void TestPicksExport::entryFormNeedsTeams()
{
    OpenPool pool(0);
    // Removes the Teams record that first() moves to, which leaves the pool in the state that
    // writeEntryForm has to refuse.
    pool.teams->first();
    pool.teams->remove();
    const std::string path = QDir(m_dir.path()).filePath("noteams.xlsx").toStdString();
    try {
        picks::writeEntryForm(path, *pool.teams, *pool.points, *pool.setup);
        QFAIL("written");
    } catch (const picks::PicksError &error) {
        QVERIFY2(QString(error.what()).startsWith("The pool has no teams yet"), error.what());
    }
    // The refusal has to come before a file is created, or an empty or partial form would be left
    // behind.
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
}

void TestPicksExport::filledEntryFormImports()
{
    OpenPool pool(0);
    const std::string path = QDir(m_dir.path()).filePath("filled.xlsx").toStdString();
    picks::writeEntryForm(path, *pool.teams, *pool.points, *pool.setup);
    // As the player fills in row 2.
    picks::Sheet sheet = picks::readPicksFile(path);
    // The row carries the number 2, its place below the header, and has its cells in the order of
    // the form's columns.
    sheet.rows.push_back(
        picks::SheetRow{2,
                        picksfixture::playerRow("Adams", "Ann", "145",
                                                picksfixture::upperBracket(picks::PoolTeams(*pool.teams))),
                        {}});
    const picks::ImportPlan plan = picks::planImport(sheet, *pool.teams, *pool.players);
    QVERIFY(plan.problems().empty());
    // No column ignored and none missing means that each header of the form was matched to a
    // field.
    QVERIFY(plan.ignoredColumns().empty());
    QVERIFY(plan.missingColumns().empty());
    QCOMPARE(plan.counts().newPlayers, 1);
    // All 63 picks were filled in, so a blank here would mean that a pick was lost on the way into
    // the plan.
    QCOMPARE(plan.rows().front().blankPicks, 0);
}

// Runs the tests under QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestPicksExport)
#include "test_picksexport.moc"
