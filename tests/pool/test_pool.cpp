// The pool of five tables as the tools open it: whole or not at all, under the folder's lock for writing and
// without a trace for reading; its saves, each failure reported with its file; and a new pool written
// whole or not at all.

#include "pool/pool.h"
#include "pool/tabledefs.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"

#include <QDir>
#include <QTest>

#include <filesystem>
#include <map>

using namespace pool;
using testsupport::PoolFolder;

// These tests drive a Pool against real folders on disk and judge it by the PoolError it throws,
// by its SaveReport and by what the files hold afterwards. Each test makes its own folder, so none
// depends on another or on their order. Where a refusal or a reader must leave nothing behind, a
// snapshot of the folder's bytes is taken first and compared afterwards. Edits are posted to a
// table in memory and reach the disk only through a save or a close, which is why the tests reopen
// the table from the folder to see what was written.
Q_DECLARE_METATYPE(PoolError::Reason)

namespace {

/// Every file of a folder, hidden ones included, with its bytes.
std::map<std::string, std::string> folderContent(const std::string &folder)
{
    // The map sorts by name, so two snapshots compare equal whatever order the directory is listed
    // in. The listing does not descend: a subfolder shows as "(folder)", so its coming or going is
    // noticed but a change inside it is not.
    std::map<std::string, std::string> content;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        content[entry.path().filename().string()] =
            entry.is_regular_file() ? testsupport::readBytes(entry.path().string()) : "(folder)";
    return content;
}

// Takes the name from the lock class itself, so the existence checks look for the very file that
// the lock uses.
std::string lockFile(const PoolFolder &folder)
{
    return folder.file(FolderLock::kFileName);
}

// Posts the change but does not save it, so the caller decides what happens next: close(), save()
// or saveChangedTables(). The pool needs at least one player, since the edit works on the first
// record.
void renameFirstPlayer(Pool &pool, const std::string &name)
{
    pool.players().first();
    pool.players().edit();
    pool.players().setText(fields::kFirstName, name);
    pool.players().post();
}

} // namespace

// The slots need no fixture members, because each one keeps its folder and pools as locals that
// clean up when it returns.
class TestPool : public QObject {
    Q_OBJECT

private slots:
    void openingForWritingHoldsTheLockUntilClosed();
    void refusalsOpenNothingAndLeaveNoTrace_data();
    void refusalsOpenNothingAndLeaveNoTrace();
    void readOnlyChangesNothingOnDisk();
    void saveReportsEachFileThatFailed();
    void savingChangedTablesSkipsThoseThatFailed();
    void creatingAPoolReplacesNoFile();
};

// Follows one lock through its life: taken by the first writer, refused to a second, ignored by a
// reader, and given up by close().
void TestPool::openingForWritingHoldsTheLockUntilClosed()
{
    const auto folder = PoolFolder::generated({.players = 4});
    Pool writer;
    writer.open(folder->folder(), Access::ReadWrite);
    QVERIFY(QFile::exists(QString::fromStdString(lockFile(*folder))));
    for (const Table *table : writer.tables())
        QVERIFY(table->isOpen() && !table->isReadOnly());

    // Declared outside the try block because the same object is used again at the end, to show
    // that a refused Pool can still be opened later.
    Pool second;
    try {
        second.open(folder->folder(), Access::ReadWrite);
        QFAIL("a second writer opened the pool");
    } catch (const PoolError &error) {
        // The reason tells a pool in use apart from a broken one, which would give NoFolder or
        // MissingFiles.
        QCOMPARE(error.reason(), PoolError::Reason::HeldElsewhere);
        QVERIFY2(QString(error.what()).contains("is open in Tarvesta"), error.what());
    }
    for (const Table *table : second.tables())
        QVERIFY(!table->isOpen());
    // A reader is no writer: it opens while the writer has the pool.
    Pool reader;
    reader.open(folder->folder(), Access::ReadOnly);

    // The rename is posted and never saved explicitly, so finding "Closing" in a freshly opened
    // table proves that close() writes posted changes.
    renameFirstPlayer(writer, "Closing");
    writer.close();
    QVERIFY(!QFile::exists(QString::fromStdString(lockFile(*folder))));
    QVERIFY(folder->open(playersTableDef())->locate(fields::kFirstName, {"Closing"}));
    second.open(folder->folder(), Access::ReadWrite);
}

// Each row names what to take away, the reason expected and a part of the message.
void TestPool::refusalsOpenNothingAndLeaveNoTrace_data()
{
    QTest::addColumn<QString>("removed"); ///< a file taken from the pool, or "*" for the folder itself
    QTest::addColumn<PoolError::Reason>("reason");
    QTest::addColumn<QString>("named");
    QTest::newRow("no folder") << "*" << PoolError::Reason::NoFolder << "is not a folder";
    QTest::newRow("one file missing")
        << "players.cds" << PoolError::Reason::MissingFiles << "is missing players.cds";
    // The names are split at the spaces, so all five files go. The message then changes from "is
    // missing" to "holds no pool" and lists them in table order.
    QTest::newRow("every file missing")
        << "master.cds points.cds teams.cds players.cds setup.cds" << PoolError::Reason::MissingFiles
        << "holds no pool: master.cds, points.cds, teams.cds, players.cds and setup.cds are missing";
}

void TestPool::refusalsOpenNothingAndLeaveNoTrace()
{
    QFETCH(QString, removed);
    QFETCH(PoolError::Reason, reason);
    QFETCH(QString, named);
    const auto folder = PoolFolder::generated({.players = 2});
    std::string path = folder->folder();
    // The real folder stays, and the path points at a child that was never made. The snapshot of
    // the parent can thus still be taken, and would show a "gone" folder if open() created one.
    if (removed == "*")
        path += "/gone";
    for (const QString &file : removed.split(' ', Qt::SkipEmptyParts)) {
        if (file != "*")
            std::filesystem::remove(folder->file(file.toStdString()));
    }
    // Taken after the removals, so it describes the broken pool that both attempts must leave as
    // it is.
    const auto before = folderContent(folder->folder());

    // Both kinds of access must refuse with the same reason and text. The snapshot is compared
    // after each, so a trace left by the first is not blamed on the second.
    for (const Access access : {Access::ReadOnly, Access::ReadWrite}) {
        Pool pool;
        try {
            pool.open(path, access);
            QFAIL("a broken pool opened");
        } catch (const PoolError &error) {
            QCOMPARE(error.reason(), reason);
            QVERIFY2(QString(error.what()).contains(named), error.what());
        }
        for (const Table *table : pool.tables())
            QVERIFY(!table->isOpen());
        // No lock file either: it is taken only once the pool is there.
        QVERIFY(folderContent(folder->folder()) == before);
    }
}

void TestPool::readOnlyChangesNothingOnDisk()
{
    const auto folder = PoolFolder::generated({.players = 5});
    const auto before = folderContent(folder->folder());
    {
        // Even while another process holds the pool for writing.
        FolderLock program;
        // The lock is held by the test itself and released when the block ends. The reader is
        // declared later and so is destroyed first, while the lock is still held.
        QCOMPARE(program.acquire(folder->folder()), FolderLock::Outcome::Taken);
        // A second snapshot is needed because the lock's own file is now in the folder; the first
        // one serves again after the lock is released.
        const auto held = folderContent(folder->folder());
        Pool reader;
        reader.open(folder->folder(), Access::ReadOnly);
        QCOMPARE(reader.players().recordCount(), 5);
        renameFirstPlayer(reader, "Unsaved");

        const SaveReport report = reader.save();
        // All five tables are reported although only the players changed. Failures come in table
        // order (master, points, teams, players, setup), so index 3 is the players.
        QCOMPARE(report.failures().size(), std::size_t(5));
        QCOMPARE(report.failures()[3].table, &reader.players());
        QVERIFY2(report.failures()[3].reason.find("read-only") != std::string::npos,
                 report.failures()[3].reason.c_str());
        // Closing a writer would write the posted rename; closing this reader must not.
        reader.close();
        QVERIFY(folderContent(folder->folder()) == held);
    }
    QVERIFY(folderContent(folder->folder()) == before);
}

void TestPool::saveReportsEachFileThatFailed()
{
    const auto folder = PoolFolder::generated({.players = 3});
    const auto pool = folder->openPool();
    // A folder in a file's place makes every write of that table fail.
    const std::string teams = folder->file(teamsTableDef().fileName);
    const std::string setup = folder->file(setupTableDef().fileName);
    // The swap comes after the pool is open, since a pool with missing files is refused. Teams
    // come before the players and setup after them, so a save that stopped at its first failure
    // would be caught.
    for (const std::string &file : {teams, setup}) {
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
    }
    renameFirstPlayer(*pool, "Saved");

    SaveReport report = pool->save();
    QCOMPARE(report.failures().size(), std::size_t(2));
    QCOMPARE(report.failures()[0].table, &pool->teams());
    QCOMPARE(report.failures()[0].file, teams);
    QCOMPARE(report.failures()[1].table, &pool->setup());
    // A find() result of 0 means that the reason starts with this text, so it names the file by
    // its full path.
    for (const SaveFailure &failure : report.failures())
        QVERIFY2(failure.reason.find("Cannot write \"" + failure.file + "\"") == 0, failure.reason.c_str());
    QVERIFY(report.failed(pool->setup()) && !report.failed(pool->players()));
    // Two failures and one line break: the text has a line for each failure and no break after the
    // last.
    QCOMPARE(QString::fromStdString(report.text()).count('\n'), 1);
    // The others were written all the same.
    QVERIFY(folder->open(playersTableDef())->locate(fields::kFirstName, {"Saved"}));

    // Once the cause is gone, the next save goes through.
    for (const std::string &file : {teams, setup})
        std::filesystem::remove(file);
    // The teams were never edited, yet their file is back after this save, so save() writes
    // unchanged tables too.
    QVERIFY(pool->save().ok());
    QCOMPARE(folder->open(teamsTableDef())->recordCount(), 1);
}

void TestPool::savingChangedTablesSkipsThoseThatFailed()
{
    const auto folder = PoolFolder::generated({.players = 3});
    const auto pool = folder->openPool();
    // The master table is not edited, so its file must come through the save byte for byte.
    const std::string untouched = testsupport::readBytes(folder->file(masterTableDef().fileName));
    renameFirstPlayer(*pool, "Changed");
    pool->points().edit();
    pool->points().setNumber("R2", 7);
    pool->points().post();
    // A pending edit is dropped, as closing drops it.
    pool->setup().edit();
    pool->setup().setText(fields::kTournamentYear, "1999");

    SaveReport report;
    // attempt() turns the thrown TableError into an entry of the report. The action writes
    // nothing, so the points keep their posted change.
    report.attempt(pool->points(), [](Table &) { throw TableError("the disk is full"); });
    pool->saveChangedTables(report);
    // Still one failure: the points were not tried again, and the other tables added none.
    QCOMPARE(report.failures().size(), std::size_t(1));
    QVERIFY(!pool->players().hasUnsavedChanges());
    // The disk works, so a retry would have cleared this flag; that it is still set proves the
    // points were skipped.
    QVERIFY(pool->points().hasUnsavedChanges());
    QVERIFY(!pool->setup().isEditing());
    QCOMPARE(folder->open(setupTableDef())->text(fields::kTournamentYear), std::string("2026"));
    QCOMPARE(testsupport::readBytes(folder->file(masterTableDef().fileName)), untouched);
}

void TestPool::creatingAPoolReplacesNoFile()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    Pool::create(folder);
    QVERIFY(Pool::missingFiles(folder).empty());
    Pool opened;
    opened.open(folder, Access::ReadOnly);
    QCOMPARE(opened.players().recordCount(), 0);

    // One of five files is gone, so create() meets four that it must not replace. The snapshot
    // also shows that it does not fill the gap before refusing.
    std::filesystem::remove(Pool::filePath(folder, teamsTableDef()));
    const auto before = folderContent(folder);
    QVERIFY_THROWS_EXCEPTION(PoolError, Pool::create(folder));
    QVERIFY(folderContent(folder) == before);
    QCOMPARE(Pool::missingFiles(folder), std::vector<std::string>{"teams.cds"});
}

QTEST_GUILESS_MAIN(TestPool)
#include "test_pool.moc"
