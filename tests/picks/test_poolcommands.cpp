// tarvesta-pool's import, export and entry-form commands end to end: what they print, their exit status,
// and what they write or leave alone, the pool's lock included.

#include "picks/exportpicks.h"
#include "pool/folderlock.h"
#include "pool/tabledefs.h"
#include "tests/picks/picksfixture.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The status stays at -1 when the tool did not start, ran too long or crashed. No test expects
// that value, so such a run fails its status check instead of passing as an exit code.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and collects both output streams as UTF-8. The wait is bounded at two
// minutes, so a hanging tool fails the test rather than blocking the whole suite; the QProcess
// destructor then kills it.
Run runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(TARVESTA_POOL_TOOL, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

/// A folder with a generated pool written by the tool itself.
struct ToolPool {
    // Creates the pool's folder first and then lets the tool fill it, so a broken pool writer
    // shows up in made() and not here. With 0 players the pool has its tables but nobody in them,
    // which the import tests use as an empty target.
    explicit ToolPool(int players)
    {
        QDir().mkpath(path());
        m_made = runTool({"--players", QString::number(players), "--rounds", "2", path()});
    }

    /// What writing the pool printed, for a test to check that it worked.
    const Run &made() const { return m_made; }
    // The pool sits one level below the temporary folder, so files named through file() lie beside
    // the pool and never among its tables.
    QString path() const { return m_dir.path() + "/pool"; }
    std::string players() const { return (path() + "/players.cds").toStdString(); }
    QString file(const QString &name) const { return m_dir.path() + "/" + name; }

private:
    // Owns everything on disk: the pool and the files beside it are deleted with this object, so
    // it has to outlive the tables opened from it.
    QTemporaryDir m_dir;
    Run m_made;
};

// Reads the players file through the pool library instead of asking the tool, so an import is
// checked against what is on disk and not against what the tool says about it.
std::unique_ptr<pool::Table> openPlayers(const ToolPool &pool)
{
    auto table = std::make_unique<pool::Table>(pool::playersTableDef());
    table->setFileName(pool.players());
    table->open();
    return table;
}

void writeCsv(const QString &path, const picks::TextRows &rows)
{
    testsupport::writeBytes(path.toStdString(), picks::delimitedText(rows, ','));
}

// Rows built here differ in nothing but the name, so whatever a test then changes in one of them
// is the only thing the import can object to.
std::vector<std::string> playerRow(const std::string &last, const std::string &first)
{
    return picksfixture::playerRow(last, first, "140",
                                   picksfixture::upperBracket(picksfixture::sampleTeams()));
}

} // namespace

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
    void nothingIsWrittenWhileTheProgramHasThePool();
    void usage_data();
    void usage();
};

// The column name and type given here have to match the QFETCH in the test function, which runs
// once for each row.
void TestPoolCommands::poolsAreWrittenIntoNewFolders_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("empty pool") << QStringList{};
    QTest::newRow("sample pool") << QStringList{"--sample"};
    QTest::newRow("generated pool") << QStringList{"--players", "3"};
}

void TestPoolCommands::poolsAreWrittenIntoNewFolders()
{
    QFETCH(QStringList, options);
    QTemporaryDir top;
    // Neither "new" nor "pool" exists yet, so the tool has to create both levels itself, unlike in
    // ToolPool, where the folder is made beforehand.
    const QString folder = top.path() + "/new/pool";
    const Run run = runTool(options + QStringList{folder});
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    for (const pool::TableDef *def : pool::poolTableDefs())
        QVERIFY(QFile::exists(folder + "/" + QString::fromStdString(def->fileName)));
}

void TestPoolCommands::exportThenImportIntoAnEmptyPool()
{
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
    // Sorting both sides leaves the order of the rows out of the comparison. The two temporary
    // tables live until the end of the full expression, so they are still open while they are
    // read.
    QVERIFY(testsupport::sortedRecords(*openPlayers(target)) ==
            testsupport::sortedRecords(*openPlayers(source)));

    // A second import of the same file meets 6 names that are already there. That counts as
    // success with nothing to do, hence status 0.
    const Run again = runTool({"import", file, target.path()});
    QCOMPARE(again.status, 0);
    QVERIFY(again.out.contains(
        "6 rows name players already in the pool; --replace replaces them\nNothing to import.\n"));
    const Run replaced = runTool({"import", "--replace", file, target.path()});
    QCOMPARE(replaced.status, 0);
    QVERIFY(replaced.out.contains("Imported 0 new and 6 replaced players"));
    // Still 6 and not 12: a replaced player takes the place of the old record instead of being
    // added next to it.
    QCOMPARE(openPlayers(target)->recordCount(), 6);
}

void TestPoolCommands::rowsWithErrorsWriteNothing()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("bad.csv");
    std::vector<std::string> bad = playerRow("Brown", "Bo");
    // Index 3 is the fourth cell, so the message below names column D. The header is row 1 and
    // Adams row 2, which puts this row at 3 and the one without a last name at 4.
    bad[3] = "Nowhere";
    writeCsv(file, {picksfixture::fieldHeader(), playerRow("Adams", "Ann"), bad, playerRow("", "Cy")});
    const std::string before = testsupport::readBytes(pool.players());
    const Run run = runTool({"import", file, pool.path()});
    QCOMPARE(run.status, 1);
    // The whole error text is compared, which shows that checking goes on after the first bad row
    // and that the closing line counts both.
    QCOMPARE(run.err, file +
                          ": row 3, column D (Round 2: Ashford v Pinecrest): 'Nowhere' is not a team of this "
                          "pool\n" +
                          file +
                          ": row 4, LastName: a last name is required\nNothing was written: 2 rows have "
                          "errors.\n");
    // The valid Adams row must not get in either: one bad row holds back the entire file.
    QCOMPARE(testsupport::readBytes(pool.players()), before);
}

void TestPoolCommands::dryRunChecksOnly()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("good.csv");
    std::vector<std::string> header = picksfixture::fieldHeader();
    header.push_back("Email");
    writeCsv(file, {header, playerRow("Adams", "Ann")});
    // Removed beforehand, so that a lock file found after the run could only have been made by the
    // dry run.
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
    // The length is given because the bytes contain zeros, at the first of which a plain C string
    // would end, leaving 7 of the 10. The literal is split since the E of ELF would otherwise be
    // read as another hex digit of \x7F.
    QTest::newRow("a program renamed .xlsx") << "picks.xlsx"
                                             << QByteArray("\x7F"
                                                           "ELF\2\1\1\0\0\0",
                                                           10)
                                             << "The file is not a spreadsheet";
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
    const QString file = name.isEmpty() ? pool.path() : pool.file(name);
    // Skipped for the folder case, where the path is the pool itself and there is no file to
    // write.
    if (!name.isEmpty())
        testsupport::writeBytes(file.toStdString(), bytes.toStdString());
    const std::string before = testsupport::readBytes(pool.players());
    const Run run = runTool({"import", file, pool.path()});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(file + ": ") && run.err.contains(reason), qPrintable(run.err));
    QVERIFY(run.err.endsWith("\nNothing was written.\n"));
    // Exactly two lines: the reason, then the statement that nothing was written.
    QCOMPARE(run.err.count('\n'), 2);
    QCOMPARE(testsupport::readBytes(pool.players()), before);
}

void TestPoolCommands::howTheFileWasReadIsSaid()
{
    const ToolPool pool(0);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("latin1.csv");
    std::vector<std::string> header = picksfixture::fieldHeader();
    header.push_back("Tie");
    header.push_back("Tiebraker");
    // Written by an older spreadsheet: "Müller" in Windows-1252, the picks still to come.
    const std::string csv = picks::delimitedText(
        {{"Office pool"}, header, picksfixture::playerRow("M\xFCller", "Jo", "", picksfixture::Bracket{})},
        ';');
    // The lone byte 0xFC cannot occur in UTF-8, so the ü forces the fallback to Windows-1252. The
    // same file also has a title row above the header and semicolons between the cells, so one run
    // covers all three.
    testsupport::writeBytes(file.toStdString(), csv);
    const Run run = runTool({"import", "--dry-run", file, pool.path()});
    // Remarks on how the file was read belong to standard output; standard error stays empty when
    // the import could go ahead.
    QCOMPARE(run.err, "");
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(file + ": The file is not UTF-8 text; it was read as Windows-1252") &&
                 run.out.contains("\n" + file + ": Row 1, above the header row, was skipped.\n" + file +
                                  ": 1 row: 1 new player,") &&
                 run.out.contains("\nnot recognised, though they look like names, a tie-breaker or picks: "
                                  "Tie, Tiebraker\n"),
             qPrintable(run.out));
}

void TestPoolCommands::nothingIsWrittenWhileTheProgramHasThePool()
{
    const ToolPool pool(2);
    QCOMPARE(pool.made().status, 0);
    const QString file = pool.file("picks.csv");
    writeCsv(file, {picksfixture::fieldHeader(), playerRow("Adams", "Ann")});
    const std::string before = testsupport::readBytes(pool.players());
    // Held by the test process itself, which plays the part of the running program while the tool
    // is started as a separate process.
    pool::FolderLock programLock;
    QCOMPARE(programLock.acquire(pool.path().toStdString()), pool::FolderLock::Outcome::Taken);

    // Each command lacks its last argument, the pool's folder, which the loop appends. Export and
    // entry-form are refused as well, although their output goes outside the pool.
    for (const QStringList &command :
         {QStringList{"import", file}, QStringList{"import", "--replace", file},
          QStringList{"export", pool.file("out.csv")}, QStringList{"entry-form", pool.file("form.xlsx")}}) {
        const Run run = runTool(command + QStringList{pool.path()});
        QCOMPARE(run.status, 1);
        QCOMPARE(
            run.err,
            "tarvesta-pool: the pool in " + pool.path() +
                " is open in Tarvesta (it holds tarvesta.lock); close it there and try again. Nothing was "
                "written.\n");
    }
    QVERIFY(!QFile::exists(pool.file("out.csv")));
    QVERIFY(!QFile::exists(pool.file("form.xlsx")));
    QCOMPARE(testsupport::readBytes(pool.players()), before);
    // A dry run is allowed while the lock is held, as it writes nothing.
    QCOMPARE(runTool({"import", "--dry-run", file, pool.path()}).status, 0);

    // With the lock gone, an import and an entry-form command refused above succeed unchanged, so
    // it was the lock alone that stopped them.
    programLock.release();
    QCOMPARE(runTool({"import", file, pool.path()}).status, 0);
    QCOMPARE(runTool({"entry-form", pool.file("form.xlsx"), pool.path()}).status, 0);
    QVERIFY(QFile::exists(pool.file("form.xlsx")));
}

void TestPoolCommands::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("import without a folder") << QStringList{"import", "picks.csv"};
    QTest::newRow("export with a third name") << QStringList{"export", "a.csv", "pool", "more"};
    QTest::newRow("a generated pool and a command") << QStringList{"--sample", "import", "a.csv", "pool"};
    QTest::newRow("an unknown option") << QStringList{"import", "--force", "a.csv", "pool"};
    QTest::newRow("players not a number") << QStringList{"--players", "x", "pool"};
}

// Wrong arguments end with status 2, which sets them apart from the 1 of an import that was
// understood but failed. The usage text goes to standard error, so output piped elsewhere stays
// empty.
void TestPoolCommands::usage()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("usage: tarvesta-pool") &&
                 run.err.contains("tarvesta-pool import [--replace] [--dry-run]"),
             qPrintable(run.err));
    QCOMPARE(run.out, "");
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPoolCommands)
#include "test_poolcommands.moc"
