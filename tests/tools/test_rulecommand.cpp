// tarvesta-pool rule and score end to end: the rule they print and write, the players they rescore, and
// every refusal leaving the settings file and the players' file as they were.

#include "pool/folderlock.h"
#include "pool/pool.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/toolrun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

// Lets the "rule" column of the data table below hold the enum itself, so rows need no conversion
// from text.
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

using Run = testsupport::ToolRun;

Run runTool(const QStringList &arguments)
{
    return testsupport::runProgram(QStringLiteral(TARVESTA_POOL_TOOL), arguments);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

/// Every player's Points and PossiblePoints as the players' file holds them, by name.
std::map<std::string, std::pair<std::int32_t, std::int32_t>> storedFigures(const std::string &folder)
{
    // A fresh read-only Pool on each call, so the figures come from the files and not from a copy
    // some earlier step still has in memory.
    pool::Pool pool;
    pool.open(folder, pool::Access::ReadOnly);
    // Keyed by "Last,First", so two maps compare equal whatever the order of the records. Players
    // sharing both names would fall together into one entry.
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> figures;
    pool::Table &players = pool.players();
    for (players.first(); !players.eof(); players.next())
        figures[players.text(pool::fields::kLastName) + "," + players.text(pool::fields::kFirstName)] = {
            players.number(pool::fields::kPoints), players.number(pool::fields::kPossiblePoints)};
    return figures;
}

/// The figures the scoring pass gives the pool under a rule, worked out in memory.
std::map<std::string, std::pair<std::int32_t, std::int32_t>> figuresUnder(const std::string &folder,
                                                                          pool::ScoringRule rule)
{
    // Works on a copy of the tables, so the pool under test keeps its figures. The folder and the
    // copy are deleted when the function returns, after the result has been read.
    QTemporaryDir copy;
    for (const pool::TableDef *def :
         {&pool::teamsTableDef(), &pool::pointsTableDef(), &pool::masterTableDef(), &pool::playersTableDef(),
          &pool::setupTableDef()})
        QFile::copy(QString::fromStdString(pool::Pool::filePath(folder, *def)),
                    QString::fromStdString(pool::Pool::filePath(copy.path().toStdString(), *def)));
    {
        // The inner block ends this Pool before storedFigures opens the same folder again.
        pool::Pool pool;
        pool.open(copy.path().toStdString(), pool::Access::ReadWrite);
        // The rule is handed over directly; the copy has no settings file. The expected figures
        // thus come from the scoring pass itself, and the test checks that the command applies and
        // stores the same result.
        scoring::calcPoints({pool.players(), pool.master(), pool.points(), &pool.teams(), rule},
                            scoring::Scope::All);
        pool.save(pool.players());
    }
    return storedFigures(copy.path().toStdString());
}

} // namespace

// Works on three pools made once in initTestCase. A row that changes the rule must put the figures
// back, since init removes the settings file but does not touch the players' file.
class TestRuleCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void setsTheRuleAndRescoresEveryPlayer_data();
    void setsTheRuleAndRescoresEveryPlayer();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();

private:
    QString settingsFile(const QString &pool) const
    {
        return pool + QLatin1Char('/') + pool::kPoolSettingsFileName;
    }
    // Asks the library for the path, so the test does not need to know the name of the players'
    // file.
    QString playersFile(const QString &pool) const
    {
        return QString::fromStdString(pool::Pool::filePath(pool.toStdString(), pool::playersTableDef()));
    }

    QTemporaryDir m_dir;
    QString m_pool;
    // Made with "new" and left without teams, for the refusal to score such a pool.
    QString m_empty;
    // A generated pool with one huge points value, for totals that overflow.
    QString m_bigPoints;
};

void TestRuleCommand::initTestCase()
{
    m_pool = m_dir.filePath(QStringLiteral("pool"));
    m_empty = m_dir.filePath(QStringLiteral("empty"));
    m_bigPoints = m_dir.filePath(QStringLiteral("big"));
    // Both folders get the same kind of pool; the second is altered further down to make its
    // totals overflow.
    for (const QString &folder : {m_pool, m_bigPoints}) {
        const Run made = runTool({"generate", "--players", "12", "--rounds", "2", folder});
        QVERIFY2(made.status == 0, qPrintable(made.err));
    }
    const Run made = runTool({"new", m_empty});
    QVERIFY2(made.status == 0, qPrintable(made.err));
    // 63 games at 16 times 100,000,000 cannot fit a player's stored points.
    pool::Pool big;
    // The order counts: go to the first record, edit, set, post, and then save, since the tool
    // reads the file and not this object.
    big.open(m_bigPoints.toStdString(), pool::Access::ReadWrite);
    big.points().first();
    big.points().edit();
    // The stored figures are read as 32-bit numbers, which end at 2,147,483,647. One game at 16 x
    // 100,000,000 = 1,600,000,000 would still fit, two would not.
    big.points().setNumber(std::string(pool::pointsFieldOfRound(2)), 100'000'000);
    big.points().post();
    QVERIFY(big.save(big.points()).ok());
}

void TestRuleCommand::init()
{
    // Clears m_pool alone. The other two pools serve refusals, which must not give them a settings
    // file in the first place.
    QFile::remove(settingsFile(m_pool));
}

// The round rule has no row: the pool's figures already follow it, so the check that the expected
// figures differ from the old ones would fail.
void TestRuleCommand::setsTheRuleAndRescoresEveryPlayer_data()
{
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::newRow("seed-bonus") << pool::ScoringRule::SeedBonus;
    QTest::newRow("upset-bonus") << pool::ScoringRule::UpsetBonus;
    QTest::newRow("seed-multiplier") << pool::ScoringRule::SeedMultiplier;
}

void TestRuleCommand::setsTheRuleAndRescoresEveryPlayer()
{
    QFETCH(pool::ScoringRule, rule);
    // fromUtf8 is given a bare pointer here, so the name has to end in a zero byte.
    const QString name = QString::fromUtf8(pool::scoringRuleName(rule).data());
    const std::string folder = m_pool.toStdString();
    const auto before = storedFigures(folder);
    // Must be worked out before the tool runs, while the folder still holds the state that
    // "before" describes.
    const auto expected = figuresUnder(folder, rule);
    // Guards the test itself. If the rule changed no figure, the comparison after the command
    // would pass even when nothing had been rescored.
    QVERIFY(expected != before);

    const Run set = runTool({"rule", name, m_pool});
    QVERIFY2(set.status == 0, qPrintable(set.err));
    QVERIFY2(set.out.contains("Rescored 12 players"), qPrintable(set.out));
    QCOMPARE(pool::loadPoolSettings(folder).scoringRule, rule);
    QVERIFY(storedFigures(folder) == expected);

    // Without a rule name the same subcommand prints the current rule and takes it from what the
    // previous run stored.
    const Run shown = runTool({"rule", m_pool});
    QVERIFY2(shown.status == 0, qPrintable(shown.err));
    QVERIFY2(shown.out.startsWith("Scoring rule of the pool in " + m_pool + ": " + name + ": "),
             qPrintable(shown.out));

    // No rule is named here, so the command must find the stored one. Scoring again under the same
    // rule has to give the same figures.
    const Run scored = runTool({"score", m_pool});
    QVERIFY2(scored.out.contains("under the " + name + " rule"), qPrintable(scored.out));
    QVERIFY(storedFigures(folder) == expected);

    // Back to the round rule: the figures the pool had.
    QCOMPARE(runTool({"rule", "round", m_pool}).status, 0);
    // Besides checking the way back, this leaves the pool as the next row expects it.
    QVERIFY(storedFigures(folder) == before);
}

// Each row names its pool by a short key, because the real paths are not handed to the table;
// refusalsWriteNothing turns the key into a path.
void TestRuleCommand::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("folder"); ///< "pool", "empty" or "big"
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown rule") << "pool" << QStringList{"seed-plus"} << false
                                  << "'seed-plus' is no scoring rule; it is one of round, seed-bonus";
    // Rule names are matched with their exact case, so "Seed-Bonus" is as unknown as a misspelt
    // name.
    QTest::newRow("rule in other case")
        << "pool" << QStringList{"Seed-Bonus"} << false << "is no scoring rule";
    QTest::newRow("while the program has the pool")
        << "pool" << QStringList{"seed-bonus"} << true << "Nothing was written";
    QTest::newRow("no teams") << "empty" << QStringList{"seed-bonus"} << false << "has no teams yet";
    // The rule name is fine and the failure lies in the totals. The rule must therefore not be
    // saved before the scoring is known to fit.
    QTest::newRow("totals too large") << "big" << QStringList{"seed-multiplier"} << false
                                      << "more than the points and possible points of a player can hold";
}

void TestRuleCommand::refusalsWriteNothing()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QFETCH(bool, locked);
    QFETCH(QString, message);
    const QString path = folder == "pool" ? m_pool : folder == "empty" ? m_empty : m_bigPoints;
    const QByteArray settings = fileBytes(settingsFile(path));
    const QByteArray players = fileBytes(playersFile(path));
    // Declared outside the condition so that a lock taken for the row lasts until the tool has
    // finished.
    pool::FolderLock lock;
    if (locked)
        QCOMPARE(lock.acquire(path.toStdString()), pool::FolderLock::Outcome::Taken);

    const Run run = runTool(QStringList{"rule"} + arguments + QStringList{path});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Both files are compared, since a new rule with old figures, or new figures with the old
    // rule, would leave the pool at odds with itself.
    QCOMPARE(fileBytes(settingsFile(path)), settings);
    QCOMPARE(fileBytes(playersFile(path)), players);
}

// No window is opened by these tests, so the main function without GUI support is enough.
QTEST_GUILESS_MAIN(TestRuleCommand)
#include "test_rulecommand.moc"
