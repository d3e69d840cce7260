// tarvesta-pool prizes end to end: the table it prints, the settings file it writes, and every refusal
// leaving that file as it was, the pool's lock included.

#include "pool/folderlock.h"
#include "pool/poolsettings.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pool::PoolSettings;
using pool::PrizeTable;

// Needed so that the QTest data columns below can carry whole PoolSettings values, which addColumn
// and QFETCH handle through Qt's meta-type system. It has to stand outside any namespace.
Q_DECLARE_METATYPE(PoolSettings)

namespace {

using Run = testsupport::ToolRun;

// TARVESTA_POOL_TOOL must be defined by the build as a string literal, since QStringLiteral works
// on literals alone. Arguments are passed on as given; each test puts the subcommand first and the
// pool folder last.
Run runTool(const QStringList &arguments)
{
    return testsupport::runProgram(QStringLiteral(TARVESTA_POOL_TOOL), arguments);
}

// Builds the expected or starting settings in stored units. The fee is in cents, so 1000 is 10.00.
// Places are hundredths of a percent under Shares (5000 is 50%) and cents under Amounts (5000 is
// 50.00).
PoolSettings prizes(pool::Cents fee, PrizeTable::Kind kind, std::vector<std::int64_t> places,
                    pool::ScoringRule rule = pool::ScoringRule::Round)
{
    return {rule, PrizeTable{fee, kind, std::move(places)}};
}

constexpr auto Shares = PrizeTable::Kind::Shares;
constexpr auto Amounts = PrizeTable::Kind::Amounts;

} // namespace

// All tests share one generated pool. Qt Test calls initTestCase once, then init before each data
// row, so a row starts with no settings file and must bring any settings it needs itself.
class TestPrizesCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void setsThePrizeTable_data();
    void setsThePrizeTable();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void printsTheTableAndRefusesToWriteWhileThePoolIsOpen();

private:
    // Depends on m_pool, so it gives a usable path only once initTestCase has run.
    QString settingsFile() const { return m_pool + QLatin1Char('/') + pool::kPoolSettingsFileName; }
    QByteArray settingsBytes() const;

    QTemporaryDir m_dir;
    QString m_pool;
};

QByteArray TestPrizesCommand::settingsBytes() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The expected figures of this class rest on these 12 players: a fee of 10.00 makes a pot of
// 120.00, 12 paid places are accepted and 13 are refused. Changing the count means changing those
// rows too.
void TestPrizesCommand::initTestCase()
{
    m_pool = m_dir.filePath(QStringLiteral("pool"));
    const Run made = runTool({"--players", "12", "--rounds", "2", m_pool});
    QVERIFY2(made.status == 0, qPrintable(made.err));
}

void TestPrizesCommand::init()
{
    // The result is not checked, because there may be no file to remove, as after a row that
    // expects none to be written.
    QFile::remove(settingsFile());
}

// Each row gives the stored settings, the command's options, the settings expected afterwards and
// one full line of output. Together the rows show which parts an option replaces and which it
// leaves alone.
void TestPrizesCommand::setsThePrizeTable_data()
{
    QTest::addColumn<PoolSettings>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PoolSettings>("after");
    QTest::addColumn<QString>("printed"); ///< a line of what the command prints

    // With 12 players the pot is 12 x 10.00 = 120.00, and 30% of it is the 36.00 in brackets.
    QTest::newRow("shares and a fee") << PoolSettings{} << QStringList{"--fee", "10", "--shares", "50,30,20"}
                                      << prizes(1000, Shares, {5000, 3000, 2000}) << "  2nd: 30% (36.00)";
    // 3333 + 3333 + 3334 makes exactly 10000, the whole pot. Without a fee there is no pot to
    // divide, so the expected line has no amount in brackets.
    QTest::newRow("shares typed with percent signs and blanks")
        << PoolSettings{} << QStringList{"--shares", "33.33%, 33.33%, 33.34%"}
        << prizes(0, Shares, {3333, 3333, 3334}) << "  3rd: 33.34%";
    // With no places stored, a fee brings in a single place of 10000, that is 100%. The pot is 12
    // x 12.50 = 150.00.
    QTest::newRow("a fee alone: the winner takes the pot")
        << PoolSettings{} << QStringList{"--fee", "12.50"} << prizes(1250, Shares, {10000})
        << "  1st: 100% (150.00)";
    // A fee of 0 is a valid value and replaces the stored 10.00, while the two amounts stay.
    QTest::newRow("a fee alone keeps the places")
        << prizes(1000, Amounts, {5000, 2500}) << QStringList{"--fee", "0"}
        << prizes(0, Amounts, {5000, 2500}) << "  2nd: 25.00";
    // The places change from shares to amounts and the fee of 1000 stays. "0.5" is read as 50
    // cents and printed with two decimals.
    QTest::newRow("amounts keep the fee")
        << prizes(1000, Shares, {10000}) << QStringList{"--amounts", "100,0.5"}
        << prizes(1000, Amounts, {10000, 50}) << "  2nd: 0.50";
    // The table is gone as a whole, fee included, which is what std::nullopt stands for here.
    QTest::newRow("--none keeps the scoring rule")
        << prizes(1000, Shares, {10000}, pool::ScoringRule::SeedBonus) << QStringList{"--none"}
        << PoolSettings{pool::ScoringRule::SeedBonus, std::nullopt}
        << "  No prize table: the winner takes all, and no money is shown.";
    // The upper limit: 12 places for 12 players pass, while the refusal rows below show 13
    // failing.
    QTest::newRow("as many places as players")
        << PoolSettings{} << QStringList{"--amounts", "12,11,10,9,8,7,6,5,4,3,2,1"}
        << prizes(0, Amounts, {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100})
        << "  12th: 1.00";
}

void TestPrizesCommand::setsThePrizeTable()
{
    QFETCH(PoolSettings, before);
    QFETCH(QStringList, arguments);
    QFETCH(PoolSettings, after);
    QFETCH(QString, printed);
    // Written through the library and not the tool, so the starting state does not depend on the
    // command under test.
    pool::savePoolSettings(m_pool.toStdString(), before);

    const Run run = runTool(QStringList{"prizes"} + arguments + QStringList{m_pool});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.err.isEmpty());
    // The output is split first so that a whole line must match. A plain text search would also
    // accept "  2nd: 25.00" as the start of a longer line.
    QVERIFY2(run.out.split(QLatin1Char('\n')).contains(printed), qPrintable(run.out));
    // Read back from disk and compared as a whole, so a rule, fee or place changed by mistake
    // fails the row as well.
    QVERIFY(pool::loadPoolSettings(m_pool.toStdString()) == after);
}

// Options that exclude each other expect status 2. Values that are refused, and a settings file
// that cannot be read, expect status 1.
void TestPrizesCommand::refusalsWriteNothing_data()
{
    QTest::addColumn<QByteArray>("file"); ///< the settings file before; empty: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // A valid table for the refused commands to leave alone; its bytes are compared before and
    // after.
    const QByteArray table("entry-fee = 10\nprize-shares = 60,40\n");
    QTest::newRow("negative fee") << table << QStringList{"--fee", "-5"} << 1
                                  << "--fee: the entry fee '-5' is negative. Nothing was written.";
    // 50 + 30 + 25 = 105, so each share is fine by itself and the sum is what gets refused.
    QTest::newRow("shares over the pot") << table << QStringList{"--shares", "50,30,25"} << 1
                                         << "the shares add up to 105%, more than the whole pot (100%)";
    QTest::newRow("text for a share") << QByteArray() << QStringList{"--shares", "50,thirty"} << 1
                                      << "--shares: the share of place 2 'thirty' is not a number";
    QTest::newRow("three decimals") << table << QStringList{"--amounts", "10.125"} << 1
                                    << "--amounts: the amount of place 1 '10.125' has more than two decimals";
    QTest::newRow("more places than players")
        << table << QStringList{"--amounts", "13,12,11,10,9,8,7,6,5,4,3,2,1"} << 1
        << "13 paid places, but the pool has only 12 players";
    QTest::newRow("no places") << QByteArray() << QStringList{"--shares", ""} << 1 << "no paid places";
    QTest::newRow("shares and amounts")
        << table << QStringList{"--shares", "100", "--amounts", "5"} << 2 << "--shares excludes --amounts";
    QTest::newRow("none and a fee") << table << QStringList{"--none", "--fee", "5"} << 2 << "excludes";
    QTest::newRow("a settings file that cannot be read")
        << QByteArray("scoring-rule = round\nprize-shares = 50\nbonus = 3\n") << QStringList{"--fee", "5"}
        << 1 << "pool-settings.ini, line 3: unknown setting 'bonus'";
}

void TestPrizesCommand::refusalsWriteNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // An empty column means that no file is written. As init has removed the last one, the command
    // then starts without settings.
    if (!file.isEmpty()) {
        // The inner block matters: the QFile is closed at its end, so the bytes are on disk before
        // settingsBytes and the tool read them.
        QFile settings(settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(file);
    }
    const QByteArray before = settingsBytes();

    const Run run = runTool(QStringList{"prizes"} + arguments + QStringList{m_pool});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused command may say why on the error stream, but must not print a table as if it had
    // worked.
    QVERIFY(run.out.isEmpty());
    QCOMPARE(settingsBytes(), before);
    // Looks for leftover files whose names begin with a dot and contain pool-settings, such as a
    // half-finished write would leave. QDir::Hidden is needed for such names to be listed at all.
    QCOMPARE(QDir(m_pool).entryList({QStringLiteral(".*pool-settings*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestPrizesCommand::printsTheTableAndRefusesToWriteWhileThePoolIsOpen()
{
    pool::savePoolSettings(m_pool.toStdString(), prizes(1000, Shares, {7000, 3000}));
    const QByteArray before = settingsBytes();
    // Lives until the function returns, so both runs of the tool below meet a pool that is taken.
    pool::FolderLock lock;
    QCOMPARE(lock.acquire(m_pool.toStdString()), pool::FolderLock::Outcome::Taken);

    // Printing must work despite the lock. The figures follow from 12 x 10.00 = 120.00: 70% is
    // 84.00 and 30% is 36.00.
    const Run shown = runTool({"prizes", m_pool});
    QVERIFY2(shown.status == 0, qPrintable(shown.err));
    QCOMPARE(shown.out, QStringLiteral("Prize table of the pool in %1:\n"
                                       "  Entry fee 10.00, 12 players: a pot of 120.00, paid in shares.\n"
                                       "  1st: 70% (84.00)\n"
                                       "  2nd: 30% (36.00)\n"
                                       "  Players tied over several places split the prizes of those places "
                                       "equally.\n")
                            .arg(m_pool));

    // The fee is a valid one, so the lock is the reason left for the refusal, and the message is
    // checked for it.
    const Run refused = runTool({"prizes", "--fee", "20", m_pool});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QLatin1String("is open in Tarvesta")), qPrintable(refused.err));
    QCOMPARE(settingsBytes(), before);
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPrizesCommand)
#include "test_prizescommand.moc"
