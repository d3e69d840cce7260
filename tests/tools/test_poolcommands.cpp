// tarvesta-pool end to end: its commands and the older forms, what they print, their exit status, and what
// they write or leave alone, the pool's lock and its lock file included; --help and --version of every tool.

#include "picks/exportpicks.h"
#include "pool/folderlock.h"
#include "pool/pool.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/picksfixture.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

using Run = testsupport::ToolRun;
using testsupport::runProgram;

// Hands back status, output and errors without judging them, since many tests here expect the tool
// to fail.
Run runTool(const QStringList &arguments)
{
    return runProgram(TARVESTA_POOL_TOOL, arguments);
}

/// A folder with a generated pool written by the tool itself.
struct ToolPool {
    // A constructor cannot use QVERIFY to stop a test, so the run is kept for the test to check
    // through made(). Passing 0 players gives a pool with results but nobody in it, ready for an
    // import.
    explicit ToolPool(int players)
    {
        QDir().mkpath(path());
        m_made = runTool({"--players", QString::number(players), "--rounds", "2", path()});
    }

    /// What writing the pool printed, for a test to check that it worked.
    const Run &made() const { return m_made; }
    // The pool has a subfolder to itself, while file() gives paths beside it. Picks files and
    // exports therefore never show up when a test compares the content of the pool's folder.
    QString path() const { return m_dir.path() + "/pool"; }
    std::string players() const
    {
        return pool::Pool::filePath(path().toStdString(), pool::playersTableDef());
    }
    QString file(const QString &name) const { return m_dir.path() + "/" + name; }

private:
    // Declared before m_made and deleted with the object, so every path handed out is good only
    // while the ToolPool lives.
    QTemporaryDir m_dir;
    Run m_made;
};

/// The players table of a folder as a fresh run of the program reads it.
std::unique_ptr<pool::Table> folderPlayers(const QString &folder)
{
    // A new table is opened from the file on each call, so a test sees what the tool saved and not
    // records read earlier. The caller owns the table.
    auto table = std::make_unique<pool::Table>(pool::playersTableDef());
    table->setFileName(pool::Pool::filePath(folder.toStdString(), pool::playersTableDef()));
    table->open();
    return table;
}

std::unique_ptr<pool::Table> openPlayers(const ToolPool &pool)
{
    return folderPlayers(pool.path());
}

/// Every file of a folder with its bytes, the lock file included.
std::map<QString, std::string> folderContent(const QString &folder)
{
    std::map<QString, std::string> content;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        content[name] = testsupport::readBytes((folder + "/" + name).toStdString());
    return content;
}

// Looks only for the file's presence, not for whether some process holds it.
bool hasLockFile(const QString &folder)
{
    return QFile::exists(folder + "/" + pool::FolderLock::kFileName);
}

void writeCsv(const QString &path, const picks::TextRows &rows)
{
    testsupport::writeBytes(path.toStdString(), picks::delimitedText(rows, ','));
}

// Gives every player the same full set of picks from the sample teams, so a row is good unless the
// test spoils its name or a pick.
std::vector<std::string> playerRow(const std::string &last, const std::string &first)
{
    return picksfixture::playerRow(last, first, "140",
                                   picksfixture::upperBracket(picksfixture::sampleTeams()));
}

} // namespace

// Nothing is shared between these tests: each makes its own temporary folder, so it can write to,
// damage or lock a pool without touching another test. The tool always runs as a separate process,
// and its files are then read back here.
class TestPoolCommands : public QObject {
    Q_OBJECT

private slots:
    void poolsAreWrittenIntoNewFolders_data();
    void poolsAreWrittenIntoNewFolders();
    void exportThenImportIntoAnEmptyPool();
    void rowsWithErrorsWriteNothing();
    void dryRunChecksOnly();
    void unreadableFile_data();
    void unreadableFile();
    void howTheFileWasReadIsSaid();
    void scoreSavesWhatTheProgramsPassGives();
    void writingCommandsRefuseWhileTheProgramHasThePool_data();
    void writingCommandsRefuseWhileTheProgramHasThePool();
    void readingCommandsWorkWhileTheProgramHasThePool();
    void lockFileGoesWhateverTheEnd_data();
    void lockFileGoesWhateverTheEnd();
    void usage_data();
    void usage();
    void helpAndVersion();
};

void TestPoolCommands::poolsAreWrittenIntoNewFolders_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("command"); ///< what the older form does under its command's name
    QTest::newRow("empty pool") << QStringList{} << QStringList{"new"};
    QTest::newRow("sample pool") << QStringList{"--sample"} << QStringList{"sample"};
    // No seed is given, so equal players from the two forms also show that the tool's default seed
    // is the same on every run.
    QTest::newRow("generated pool") << QStringList{"--players", "3"}
                                    << QStringList{"generate", "--players", "3"};
    // The command has its options in another order than the older form, which must make no
    // difference.
    QTest::newRow("generated pool with every option")
        << QStringList{"--players", "5", "--rounds", "3", "--extra-games", "1", "--seed", "9"}
        << QStringList{"generate", "--seed", "9", "--players", "5", "--extra-games", "1", "--rounds", "3"};
}

void TestPoolCommands::poolsAreWrittenIntoNewFolders()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, command);
    QTemporaryDir top;
    std::vector<testsupport::Rows> players;
    QStringList printed;
    // The older form runs first and the command second; index 0 and index 1 below follow that
    // order.
    for (const QStringList &arguments : {options, command}) {
        // The count of results so far numbers the folders: new0/pool, then new1/pool. Neither
        // level exists yet, so the tool has to create the whole path.
        const QString folder = top.path() + "/new" + QString::number(players.size()) + "/pool";
        const Run run = runTool(arguments + QStringList{folder});
        // Compared before the status, so that a failure shows the tool's message and not just a
        // number.
        QCOMPARE(run.err, "");
        QCOMPARE(run.status, 0);
        QVERIFY(pool::Pool::missingFiles(folder.toStdString()).empty());
        QVERIFY(!hasLockFile(folder));
        // The folders differ between the two runs, so their paths are replaced before the outputs
        // are compared. The copy is needed because replace() changes the string it is called on.
        printed << QString(run.out).replace(folder, "DIR");
        players.push_back(testsupport::sortedRecords(*folderPlayers(folder)));
    }
    QCOMPARE(printed[1], printed[0]);
    QVERIFY(players[1] == players[0]);
}

void TestPoolCommands::exportThenImportIntoAnEmptyPool()
{
    // Both pools are written with the same options apart from the number of players, so they hold
    // the same results. Without that, the imported players could not end up with the source's
    // points.
    const ToolPool source(6);
    const ToolPool target(0);
    QCOMPARE(source.made().out, "wrote a pool of 6 players into " + source.path() + "\n");
    QCOMPARE(target.made().status, 0);
    const QString file = source.file("picks.xlsx");
    const Run exported = runTool({"export", file, source.path()});
    QCOMPARE(exported.status, 0);
    QCOMPARE(exported.out, "Wrote the picks of 6 players to " + file + ".\n");

    const Run imported = runTool({"import", file, target.path()});
    QCOMPARE(imported.err, "");
    QCOMPARE(imported.status, 0);
    QVERIFY2(
        imported.out.contains("6 rows: 6 new players, 0 replacing players with the same name, 0 skipped, 0 "
                              "with errors\n"),
        qPrintable(imported.out));
    QVERIFY(imported.out.endsWith("Imported 6 new and 0 replaced players into " + target.path() +
                                  " and scored every player.\n"));
    // Whole records are compared, so names, picks and the points scored on import all have to
    // match. Sorting makes the order of import irrelevant.
    QVERIFY(testsupport::sortedRecords(*openPlayers(target)) ==
            testsupport::sortedRecords(*openPlayers(source)));

    // A second import of the same file must leave players alone by default, and finding nothing to
    // do counts as success.
    const Run again = runTool({"import", file, target.path()});
    QCOMPARE(again.status, 0);
    QVERIFY(again.out.contains(
        "6 rows name players already in the pool; --replace replaces them\nNothing to import.\n"));
    const Run replaced = runTool({"import", "--replace", file, target.path()});
    QCOMPARE(replaced.status, 0);
    QVERIFY(replaced.out.contains("Imported 0 new and 6 replaced players"));
    // Replacing must not add: the pool still has 6 players, not 12.
    QCOMPARE(openPlayers(target)->recordCount(), 6);
}

void TestPoolCommands::rowsWithErrorsWriteNothing()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("bad.csv");
    std::vector<std::string> bad = playerRow("Brown", "Bo");
    // Index 3 is the fourth field, which the message calls column D.
    bad[3] = "Nowhere";
    // The header is row 1, so the good row is 2, the unknown team is in row 3 and the missing last
    // name in row 4. The good row is there to show that it is not imported on its own.
    writeCsv(file, {picksfixture::fieldHeader(), playerRow("Adams", "Ann"), bad, playerRow("", "Cy")});
    const std::string before = testsupport::readBytes(pool.players());
    const Run run = runTool({"import", file, pool.path()});
    QCOMPARE(run.status, 1);
    // The whole text is compared: both errors have to be reported in one run, not only the first,
    // with the total at the end.
    QCOMPARE(run.err, file +
                          ": row 3, column D (Round 2: Ashford v Pinecrest): 'Nowhere' is not a team of this "
                          "pool\n" +
                          file +
                          ": row 4, LastName: a last name is required\nNothing was written: 2 rows have "
                          "errors.\n");
    QCOMPARE(testsupport::readBytes(pool.players()), before);
}

void TestPoolCommands::dryRunChecksOnly()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("good.csv");
    std::vector<std::string> header = picksfixture::fieldHeader();
    // Only the header gets the extra column, so the data row is one field shorter; that must not
    // count as an error.
    header.push_back("Email");
    writeCsv(file, {header, playerRow("Adams", "Ann")});
    // Makes sure no lock file is present beforehand, so that finding none at the end shows the dry
    // run did not create one.
    QFile::remove(pool.path() + "/" + pool::FolderLock::kFileName);
    const std::string before = testsupport::readBytes(pool.players());
    const Run run = runTool({"import", "--dry-run", file, pool.path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, file +
                          ": 1 row: 1 new player, 0 replacing players with the same name, 0 skipped, 0 with "
                          "errors\nignored columns: Email\nChecked only; nothing was written.\n");
    QCOMPARE(testsupport::readBytes(pool.players()), before);
    QVERIFY(!QFile::exists(pool.path() + "/" + pool::FolderLock::kFileName));
}

void TestPoolCommands::unreadableFile_data()
{
    QTest::addColumn<QString>("name"); ///< empty: the pool's folder itself
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QString() << QByteArray() << "is a folder, not a file";
    // The literal is split after \x7F because the E of ELF is a hex digit and would be read into
    // the escape. The length of 10 is given because the bytes include zeros, where a plain string
    // would end. The content has to decide here, not the file's extension.
    QTest::newRow("a program renamed .xlsx") << "picks.xlsx"
                                             << QByteArray("\x7F"
                                                           "ELF\2\1\1\0\0\0",
                                                           10)
                                             << "The file is not a spreadsheet";
    // A readable file can still be refused when no column holds picks. The message lists the
    // columns found, with 'Game 1: Who wins?' cut at the colon to 'Game 1'.
    QTest::newRow("a form's questions, no pick column")
        << "form.csv"
        << QByteArray("Timestamp,Last name,First name,Game 1: Who wins?\n1,Adams,Ann,(1) Ashford\n")
        << "No column of picks was recognised in the header row (row 1), so no pick could be read. The "
           "columns "
           "found are 'Timestamp', 'Last name', 'First name', 'Game 1'.";
}

void TestPoolCommands::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    // With no name the pool's own folder is passed as the file, and nothing is written for the
    // test.
    const QString file = name.isEmpty() ? pool.path() : pool.file(name);
    if (!name.isEmpty())
        testsupport::writeBytes(file.toStdString(), bytes.toStdString());
    const std::string before = testsupport::readBytes(pool.players());
    const Run run = runTool({"import", file, pool.path()});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(file + ": ") && run.err.contains(reason), qPrintable(run.err));
    QVERIFY(run.err.endsWith("\nNothing was written.\n"));
    // Exactly two lines: the reason, then the assurance that nothing was written.
    QCOMPARE(run.err.count('\n'), 2);
    QCOMPARE(testsupport::readBytes(pool.players()), before);
}

void TestPoolCommands::howTheFileWasReadIsSaid()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("latin1.csv");
    std::vector<std::string> header = picksfixture::fieldHeader();
    // Two headings that resemble known ones but are not recognised. They must be reported, unlike
    // the plain Email column in dryRunChecksOnly, which is only listed as ignored.
    header.push_back("Tie");
    header.push_back("Tiebraker");
    // Written by an older spreadsheet: "Müller" in Windows-1252, the picks still to come.
    const std::string csv = picks::delimitedText(
        {{"Office pool"}, header, picksfixture::playerRow("M\xFCller", "Jo", "", picksfixture::Bracket{})},
        ';');
    // The byte FC on its own is not valid UTF-8, which forces the fallback to Windows-1252. The
    // file also has a title line above its header and semicolons between fields, so three things
    // have to be detected at once.
    testsupport::writeBytes(file.toStdString(), csv);
    const Run run = runTool({"import", "--dry-run", file, pool.path()});
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    // The note on encoding must open the output; the skipped row and the summary must follow each
    // other directly. The player counts as new although no picks are filled in.
    QVERIFY2(run.out.startsWith(file + ": The file is not UTF-8 text; it was read as Windows-1252") &&
                 run.out.contains("\n" + file + ": Row 1, above the header row, was skipped.\n" + file +
                                  ": 1 row: 1 new player,") &&
                 run.out.contains("\nnot recognised, though they look like names, a tie-breaker or picks: "
                                  "Tie, Tiebraker\n"),
             qPrintable(run.out));
}

void TestPoolCommands::scoreSavesWhatTheProgramsPassGives()
{
    const ToolPool made(10);
    QCOMPARE(made.made().status, 0);
    const std::string folder = made.path().toStdString();
    {
        // A result changed since the players were scored.
        pool::Pool changed;
        // The block closes this pool before it is read again below and before the tool is run on
        // the same folder.
        changed.open(folder, pool::Access::ReadWrite);
        changed.master().edit();
        // Chooses whichever of the two teams is not the stored winner, so the result changes
        // whatever the generated pool held.
        changed.master().setText("B1_R2_01",
                                 changed.master().text("B1_R2_01") == "Ashford" ? "Pinecrest" : "Ashford");
        changed.master().post();
        changed.close();
    }
    pool::Pool expected;
    // Opened read-only: calcPoints works on the records in memory, and the file keeps its old
    // points for the tool to correct.
    expected.open(folder, pool::Access::ReadOnly);
    const testsupport::Rows stale = testsupport::sortedRecords(expected.players());
    scoring::calcPoints(expected, scoring::Scope::All);
    // Shows that the changed result alters the players' records. If it did not, the last
    // comparison would pass even for a tool that scored nothing.
    QVERIFY(testsupport::sortedRecords(expected.players()) != stale);

    const Run run = runTool({"score", made.path()});
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, "Scored 10 players in " + made.path() + " and saved their points.\n");
    // The tool's saved file has to equal what calcPoints gives in this process from the same
    // results.
    QVERIFY(testsupport::sortedRecords(*openPlayers(made)) == testsupport::sortedRecords(expected.players()));
    QVERIFY(!hasLockFile(made.path()));
}

void TestPoolCommands::writingCommandsRefuseWhileTheProgramHasThePool_data()
{
    QTest::addColumn<QStringList>("command"); ///< FILE stands for a picks file, the folder comes last
    QTest::newRow("import") << QStringList{"import", "FILE"};
    QTest::newRow("import --replace") << QStringList{"import", "--replace", "FILE"};
    QTest::newRow("score") << QStringList{"score"};
    QTest::newRow("new") << QStringList{"new"};
    QTest::newRow("sample") << QStringList{"sample"};
    // With no command only the folder is passed, which is how the older form asks for an empty
    // pool.
    QTest::newRow("the older form of new") << QStringList{};
}

void TestPoolCommands::writingCommandsRefuseWhileTheProgramHasThePool()
{
    QFETCH(QStringList, command);
    const ToolPool pool(2);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("picks.csv");
    writeCsv(file, {picksfixture::fieldHeader(), playerRow("Adams", "Ann")});
    pool::FolderLock programLock;
    // Held by this test process, which plays the part of the open program while the tool runs as
    // another process.
    QCOMPARE(programLock.acquire(pool.path().toStdString()), pool::FolderLock::Outcome::Taken);
    // Taken after the lock, so the lock file itself belongs to the content that has to stay as it
    // was.
    const auto before = folderContent(pool.path());

    // replaceInStrings changes the list in place and returns it, so the folder can be added in the
    // same expression.
    const Run run =
        runTool(command.replaceInStrings(QRegularExpression("^FILE$"), file) + QStringList{pool.path()});
    QCOMPARE(run.status, 1);
    // All rows expect the same message, sample included, although that command also refuses a
    // folder that already has a pool. The lock therefore has to be checked first.
    QCOMPARE(run.err,
             "tarvesta-pool: the pool in " + pool.path() +
                 " is open in Tarvesta (it holds tarvesta.lock); close it there and try again. Nothing "
                 "was written.\n");
    QVERIFY(folderContent(pool.path()) == before);
}

void TestPoolCommands::readingCommandsWorkWhileTheProgramHasThePool()
{
    const ToolPool pool(3);
    QCOMPARE(pool.made().status, 0);
    const QString picks = pool.file("picks.csv");
    writeCsv(picks, {picksfixture::fieldHeader(), playerRow("Adams", "Ann")});
    pool::FolderLock programLock;
    QCOMPARE(programLock.acquire(pool.path().toStdString()), pool::FolderLock::Outcome::Taken);
    const auto before = folderContent(pool.path());

    // The export and the entry form are written beside the pool, not in it, so the comparison at
    // the end covers only what the commands do to the pool itself.
    for (const QStringList &command :
         {QStringList{"export", pool.file("out.csv")}, QStringList{"entry-form", pool.file("form.xlsx")},
          QStringList{"import", "--dry-run", picks}, QStringList{"odds", "--samples", "100"}}) {
        const Run run = runTool(command + QStringList{pool.path()});
        // The loop runs several commands, so the failure message names the one that failed.
        QVERIFY2(run.status == 0, qPrintable(command.join(' ') + ": " + run.err));
    }
    QVERIFY(QFile::exists(pool.file("out.csv")));
    QVERIFY(QFile::exists(pool.file("form.xlsx")));
    // The dry run read a row for a new player, and the count must still be 3.
    QCOMPARE(folderPlayers(pool.path())->recordCount(), 3);
    QVERIFY(folderContent(pool.path()) == before);
}

void TestPoolCommands::lockFileGoesWhateverTheEnd_data()
{
    QTest::addColumn<QStringList>("command"); ///< GOOD and BAD stand for picks files, the folder comes last
    QTest::addColumn<QString>("removed");     ///< a pool file taken away first
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    // An empty said is found in any text, so for rows like this one only the status and the lock
    // file are checked.
    QTest::newRow("import") << QStringList{"import", "GOOD"} << "" << 0 << "";
    QTest::newRow("import with errors") << QStringList{"import", "BAD"} << "" << 1 << "Nothing was written";
    QTest::newRow("import into a pool missing a file")
        << QStringList{"import", "GOOD"} << "setup.cds" << 1
        << "the pool in POOL is missing setup.cds. Nothing was written.";
    QTest::newRow("score of a pool missing a file")
        << QStringList{"score"} << "master.cds" << 1 << "the pool in POOL is missing master.cds";
    QTest::newRow("export from a pool missing a file")
        << QStringList{"export", "OUT"} << "players.cds" << 1 << "the pool in POOL is missing players.cds\n";
    // Without a lock in the way, sample gets as far as finding the existing master and refuses
    // because of that.
    QTest::newRow("sample into a pool")
        << QStringList{"sample"} << "" << 1 << "master.cds exists; nothing was written";
    // Not a refusal: new fills in the missing file and succeeds, and it has to remove its lock
    // file as the failing commands do.
    QTest::newRow("new, completing a pool") << QStringList{"new"} << "teams.cds" << 0 << "";
}

void TestPoolCommands::lockFileGoesWhateverTheEnd()
{
    QFETCH(QStringList, command);
    QFETCH(QString, removed);
    QFETCH(int, status);
    QFETCH(QString, said);
    const ToolPool pool(2);
    QCOMPARE(pool.made().status, 0);
    writeCsv(pool.file("good.csv"), {picksfixture::fieldHeader(), playerRow("Adams", "Ann")});
    // A missing last name is an error in the row, so the import fails only after the file has been
    // read.
    writeCsv(pool.file("bad.csv"), {picksfixture::fieldHeader(), playerRow("", "Ann")});
    // The file is removed after the tool has written a complete pool, so exactly one is missing
    // when the command starts.
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(pool.path() + "/" + removed));
    command.replaceInStrings(QRegularExpression("^GOOD$"), pool.file("good.csv"));
    command.replaceInStrings(QRegularExpression("^BAD$"), pool.file("bad.csv"));
    command.replaceInStrings(QRegularExpression("^OUT$"), pool.file("out.csv"));

    const Run run = runTool(command + QStringList{pool.path()});
    QCOMPARE(run.status, status);
    // replace() puts the real folder into said itself, which is a copy fetched for this row.
    QVERIFY2(run.err.contains(said.replace("POOL", pool.path())), qPrintable(run.err));
    QVERIFY(!hasLockFile(pool.path()));
}

void TestPoolCommands::usage_data()
{
    // Each row is wrong in its arguments alone. The files and folders named need not exist,
    // because the tool has to answer with its usage before it gets to them.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("import without a folder") << QStringList{"import", "picks.csv"};
    QTest::newRow("export with a third name") << QStringList{"export", "a.csv", "pool", "more"};
    QTest::newRow("a generated pool and a command") << QStringList{"--sample", "import", "a.csv", "pool"};
    QTest::newRow("an unknown option") << QStringList{"import", "--force", "a.csv", "pool"};
    QTest::newRow("players not a number") << QStringList{"--players", "x", "pool"};
    QTest::newRow("generate without --players") << QStringList{"generate", "pool"};
    QTest::newRow("score without a folder") << QStringList{"score"};
    QTest::newRow("an unknown command") << QStringList{"shuffle", "pool"};
}

void TestPoolCommands::usage()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    // Status 2 means the command line was wrong; status 1, in the tests above, means a proper
    // command could not be carried out.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("usage: tarvesta-pool") &&
                 run.err.contains("tarvesta-pool import [--replace] [--dry-run]"),
             qPrintable(run.err));
    // The usage goes to standard error only, so output sent to a file or another program stays
    // empty.
    QCOMPARE(run.out, "");
}

void TestPoolCommands::helpAndVersion()
{
    const Run help = runTool({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(!help.out.contains("INT"));
    for (const char *command :
         {"new", "sample", "generate", "import", "export", "entry-form", "score", "odds"}) {
        // One line each, the command first.
        QVERIFY2(help.out.contains(QRegularExpression(QStringLiteral("\n  %1 +[A-Z][^\n]+\n").arg(command))),
                 command);
        // Help asked for after a command must describe that command and succeed without the file
        // and folder it otherwise needs.
        const Run commandHelp = runTool({command, "--help"});
        QCOMPARE(commandHelp.status, 0);
        QVERIFY(commandHelp.out.contains(QStringLiteral("tarvesta-pool %1").arg(command)));
    }

    QStringList tools{TARVESTA_POOL_TOOL, TARVESTA_ODDS_TOOL};
#ifdef TARVESTA_SHEETS_TOOL
    // The build defines this macro only when it includes that tool, so the list holds two or three
    // programs.
    tools << TARVESTA_SHEETS_TOOL;
#endif
    for (const QString &tool : tools) {
        const QString name = QFileInfo(tool).fileName();
        // The second form asks for the version after a command. Of these tools it is tried on
        // tarvesta-pool alone, which must still print the plain version and not start an export.
        for (const QStringList &arguments : {QStringList{"--version"}, QStringList{"export", "--version"}}) {
            if (arguments.size() > 1 && name != "tarvesta-pool")
                continue;
            const Run version = runProgram(tool, arguments);
            QCOMPARE(version.status, 0);
            // The name printed has to equal the program's file name, so renaming a tool means
            // changing its version text as well.
            QCOMPARE(version.out, name + " " + TARVESTA_VERSION + "\n");
        }
        const Run toolHelp = runProgram(tool, {"--help"});
        QCOMPARE(toolHelp.status, 0);
        // Help that was asked for goes to standard output and begins with a capital, while the
        // usage after a mistake is in lower case on standard error.
        QVERIFY(toolHelp.out.contains("Usage: " + name));
    }
}

// The tools run as child processes and the tables are read directly, so a core application without
// a window system is enough.
QTEST_GUILESS_MAIN(TestPoolCommands)
#include "test_poolcommands.moc"
