// Saves that are cut short: the process killed in the middle of a save, and a disk that refuses to grow a
// file. Either way the table file must still open and hold a whole version of the table. A killed copy's
// hold on the pool folder goes with it, and its lock file with any end but SIGKILL.

#include "pool/folderlock.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/poolfixture.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <functional>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pool;
using testsupport::PoolFolder;

namespace {

using testsupport::Rows;
using testsupport::sortedRecords;

std::unique_ptr<Table> openPlayers(const std::string &path)
{
    auto table = std::make_unique<Table>(playersTableDef());
    table->setFileName(path);
    table->open();
    return table;
}

// --- the crash test's saves ---

int recordsOfGeneration(int generation)
{
    return 300 + generation % 9;
}

/// A last name that sorts after every earlier one, so that marking records never moves them in the index.
std::string playerName(int serial)
{
    std::string digits = std::to_string(serial);
    return "Player " + std::string(6 - std::min<std::size_t>(digits.size(), 6), '0') + digits;
}

/// Turns the table into generation n: a record count that depends on n and every record marked with n, some
/// with long texts, so that consecutive saves add, remove and rewrite rows across many pages.
void makeGeneration(Table &table, int generation)
{
    while (table.recordCount() > recordsOfGeneration(generation)) {
        table.first();
        table.remove();
    }
    int serial = 0;
    if (table.recordCount() > 0) {
        table.moveTo(table.recordCount() - 1);
        serial = std::stoi(table.text("LastName").substr(7)) + 1;
    }
    while (table.recordCount() < recordsOfGeneration(generation))
        testsupport::addRecord(table, {{"LastName", playerName(serial++)}});
    const std::string filler(std::size_t(generation * 37 % 1400), char('a' + generation % 26));
    for (int row = 0; row < table.recordCount(); ++row) {
        table.moveTo(row);
        table.edit();
        table.setText("FirstName", "gen " + std::to_string(generation));
        table.setNumber("TieBreaker", generation);
        table.setText("TeamsLeft", row % 3 != 1 ? filler : std::string());
        table.post();
    }
}

/// The generation the file holds, after checking that the whole file is that one generation.
int generationInFile(const std::string &path)
{
    const auto table = openPlayers(path);
    if (table->recordCount() == 0)
        return 0;
    const int generation = table->number("TieBreaker");
    if (table->recordCount() != recordsOfGeneration(generation))
        throw std::runtime_error("generation " + std::to_string(generation) + " with " +
                                 std::to_string(table->recordCount()) + " records");
    for (table->first(); !table->eof(); table->next()) {
        if (table->number("TieBreaker") != generation ||
            table->text("FirstName") != "gen " + std::to_string(generation))
            throw std::runtime_error("records of generations " + std::to_string(generation) + " and " +
                                     std::to_string(table->number("TieBreaker")) + " mixed");
    }
    return generation;
}

/// Saves generation after generation until killed; writes a byte to `ready` once the table is open.
[[noreturn]] void saveForever(const std::string &path, int ready)
{
    try {
        const auto table = openPlayers(path);
        int generation = table->recordCount() == 0 ? 0 : table->number("TieBreaker");
        const char byte = 1;
        if (write(ready, &byte, 1) != 1)
            _exit(3);
        for (;;) {
            makeGeneration(*table, ++generation);
            table->SaveTable();
        }
    } catch (...) {
        _exit(2);
    }
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd poller{fd, POLLIN, 0};
    return poll(&poller, 1, timeoutMs) == 1;
}

// --- running code in a child process ---

/// A forked child process that reports to this one through a pipe.
struct Child {
    pid_t pid = -1;
    int reports = -1; ///< the pipe's reading end
};

/// Forks a child that runs `body`, given the pipe's writing end, and then ends.
Child startChild(const std::function<void(int reportTo)> &body)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("no fork");
    if (pid == 0) {
        close(ends[0]);
        body(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    return {pid, ends[0]};
}

/// Kills the child and waits for it; true when the kill is what ended it.
bool killChild(const Child &child)
{
    close(child.reports);
    ::kill(child.pid, SIGKILL);
    int status = 0;
    return waitpid(child.pid, &status, 0) == child.pid && WIFSIGNALED(status);
}

/// Runs `body` in a forked child and returns what it reported: empty for success, else its complaint.
QString inChild(const std::function<std::string()> &body)
{
    const Child child = startChild([&](int reportTo) {
        std::string complaint;
        try {
            complaint = body();
        } catch (const std::exception &error) {
            complaint = std::string("unexpected error: ") + error.what();
        }
        const ssize_t written = write(reportTo, complaint.data(), complaint.size());
        _exit(written == ssize_t(complaint.size()) && complaint.empty() ? 0 : 1);
    });
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = read(child.reports, buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(got));
    close(child.reports);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status))
        return "the child died";
    if (WEXITSTATUS(status) != 0 && report.empty())
        return "the child failed";
    return QString::fromStdString(report);
}

enum class Growth { EveryRecordChanged, RecordsAdded };

} // namespace

Q_DECLARE_METATYPE(Growth)

class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void killedWhileSaving();
    void diskRefusesToGrowTheFile_data();
    void diskRefusesToGrowTheFile();
    void folderLockGoesWithAKilledHolder();
    void lockFileGoesWithItsHolder_data();
    void lockFileGoesWithItsHolder();
};

void TestSaveFaults::killedWhileSaving()
{
    constexpr int kKills = 30;
    const auto folder = PoolFolder::empty();
    const std::string path = folder->file("players.cds");
    const std::string journal = path + "-journal";
    std::mt19937 random(20260317);
    std::uniform_int_distribution<int> delayUs(0, 150000);
    int generation = 0;
    int hotJournals = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        const Child child = startChild([&](int ready) { saveForever(path, ready); });
        const bool started = waitReadable(child.reports, 10000);
        if (started)
            usleep(useconds_t(delayUs(random)));
        const bool killed = killChild(child);
        QVERIFY2(started && killed, "the saving process did not start");

        hotJournals += QFile::exists(QString::fromStdString(journal)) ? 1 : 0;
        int found = 0;
        try {
            found = generationInFile(path);
        } catch (const std::exception &error) {
            QFAIL(qPrintable(QStringLiteral("after kill %1: %2").arg(kill + 1).arg(error.what())));
        }
        // The child went on from the generation the file held; a kill never takes the file back further.
        QVERIFY2(found >= generation,
                 qPrintable(QStringLiteral("generation %1 after %2").arg(found).arg(generation)));
        generation = found;
    }
    qInfo("%d kills, %d of them left a journal to roll back, generation %d reached", kKills, hotJournals,
          generation);
    QVERIFY2(generation > 0, "no save ever completed");
}

void TestSaveFaults::diskRefusesToGrowTheFile_data()
{
    QTest::addColumn<Growth>("growth");
    QTest::addColumn<int>("limitKb"); // 0: the file's present size
    // Every page changes, so the journal alone would pass the limit.
    QTest::newRow("journal cannot be written") << Growth::EveryRecordChanged << 16;
    // The journal stays small but the table file has to grow.
    QTest::newRow("table file cannot grow") << Growth::RecordsAdded << 0;
}

void TestSaveFaults::diskRefusesToGrowTheFile()
{
    QFETCH(Growth, growth);
    QFETCH(int, limitKb);
    constexpr int kPlayers = 150;
    const auto folder = PoolFolder::generated({.players = kPlayers});
    const std::string path = folder->file("players.cds");
    const std::int64_t fileSize = QFile(QString::fromStdString(path)).size();
    constexpr int kAdded = 200;

    const QString complaint = inChild([&]() -> std::string {
        const auto table = openPlayers(path);
        const Rows before = sortedRecords(*table);
        if (growth == Growth::EveryRecordChanged) {
            for (table->first(); !table->eof(); table->next()) {
                table->edit();
                table->setNumber("TieBreaker", 4242);
            }
        } else {
            for (int i = 0; i < kAdded; ++i)
                testsupport::addRecord(*table, {{"LastName", "Grown " + std::to_string(i)},
                                                {"TeamsLeft", std::string(1000, 'g')},
                                                {"TieBreaker", "4242"}});
        }
        table->PostIfEditing();
        const Rows changed = sortedRecords(*table);

        testsupport::FileSizeLimit limit(limitKb > 0 ? rlim_t(limitKb) * 1024 : rlim_t(fileSize));
        try {
            table->SaveTable();
            return "the save went through despite the file size limit";
        } catch (const TableError &error) {
            if (std::string(error.what()).find(path) == std::string::npos)
                return std::string("the error does not name the file: ") + error.what();
        }
        if (sortedRecords(*table) != changed || !table->hasUnsavedChanges())
            return "the table lost its changes";
        if (sortedRecords(*openPlayers(path)) != before)
            return "the file does not hold the table as it was before the save";

        limit.lift();
        table->SaveTable();
        if (sortedRecords(*openPlayers(path)) != changed)
            return "the save after lifting the limit did not write the table";
        return {};
    });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

    // Back in this process: the file is whole and holds the changes.
    const auto table = openPlayers(path);
    QCOMPARE(table->recordCount(), kPlayers + (growth == Growth::RecordsAdded ? kAdded : 0));
    QVERIFY(table->locate("TieBreaker", {"4242"}));
}

void TestSaveFaults::folderLockGoesWithAKilledHolder()
{
    const auto folder = PoolFolder::empty();
    const Child child = startChild([&](int reportTo) {
        FolderLock lock;
        const char held = lock.acquire(folder->folder()) == FolderLock::Outcome::Taken ? 'y' : 'n';
        if (write(reportTo, &held, 1) != 1)
            _exit(1);
        pause();
    });
    char held = 0;
    const bool answered = waitReadable(child.reports, 10000) && read(child.reports, &held, 1) == 1;

    FolderLock second;
    const FolderLock::Outcome whileHeld = second.acquire(folder->folder());
    QVERIFY(killChild(child));
    QVERIFY2(answered && held == 'y', "the first holder did not get the lock");
    QCOMPARE(whileHeld, FolderLock::Outcome::HeldElsewhere);
    QCOMPARE(second.acquire(folder->folder()), FolderLock::Outcome::Taken);
}

void TestSaveFaults::lockFileGoesWithItsHolder_data()
{
    QTest::addColumn<int>("signal"); ///< what ends the holder; 0: it lets the lock go and ends
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("released") << 0 << false;
    QTest::newRow("stopped with Ctrl+C") << int(SIGINT) << false;
    QTest::newRow("terminated") << int(SIGTERM) << false;
    QTest::newRow("killed") << int(SIGKILL) << true;
}

void TestSaveFaults::lockFileGoesWithItsHolder()
{
    QFETCH(int, signal);
    QFETCH(bool, fileLeft);
    const auto folder = PoolFolder::empty();
    const std::string lockFile = folder->file(FolderLock::kFileName);
    const Child child = startChild([&](int reportTo) {
        removeHeldLockFilesOnSignals();
        FolderLock lock;
        const char held = lock.acquire(folder->folder()) == FolderLock::Outcome::Taken ? 'y' : 'n';
        if (write(reportTo, &held, 1) != 1)
            _exit(1);
        if (signal == 0) {
            lock.release();
            _exit(0);
        }
        pause();
    });
    char held = 0;
    QVERIFY(waitReadable(child.reports, 10000) && read(child.reports, &held, 1) == 1 && held == 'y');
    if (signal != 0)
        ::kill(child.pid, signal);
    int status = 0;
    QCOMPARE(waitpid(child.pid, &status, 0), child.pid);
    close(child.reports);
    // Ended as the signal ends a process, so that a shell sees the command stopped.
    QCOMPARE(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal);
    QCOMPARE(QFile::exists(QString::fromStdString(lockFile)), fileLeft);

    // A lock file left behind keeps nobody out, and goes with the next holder.
    FolderLock next;
    QCOMPARE(next.acquire(folder->folder()), FolderLock::Outcome::Taken);
    next.release();
    QVERIFY(!QFile::exists(QString::fromStdString(lockFile)));
}

QTEST_APPLESS_MAIN(TestSaveFaults)
#include "test_savefaults.moc"
