// The outcome engine against a reference that rescores every player in every outcome, on a table of small
// pool states and both models; the invariants on larger generated pools; the sampled method against the
// exact one; repeatable sampling; stopping.

#include "analysis/engine.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "tests/analysis/referenceodds.h"
#include "tests/support/poolfixture.h"
#include "tests/support/poolstates.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <future>
#include <numeric>
#include <thread>

using analysis::Analysis;
using analysis::WinModel;

namespace {

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

Analysis analyseExactly(const analysis::PoolState &state, WinModel model)
{
    analysis::Options options;
    options.model = model;
    options.exactTimeLimit = 1e9;
    const auto result = analysis::analyse(state, options);
    if (!result)
        throw std::runtime_error("the analysis stopped");
    return *result;
}

Analysis analyseBySampling(const analysis::PoolState &state, WinModel model, std::uint64_t samples,
                           std::uint64_t seed, int threads = 0)
{
    analysis::Options options;
    options.model = model;
    options.samples = samples;
    options.randomSeed = seed;
    options.threads = threads;
    return *analysis::analyse(state, options);
}

void addStateRows()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    for (const std::string &name : poolstates::names()) {
        for (WinModel model : {WinModel::Seed, WinModel::Even})
            QTest::newRow((name + " / " + std::string(analysis::modelName(model))).c_str())
                << q(name) << model;
    }
}

} // namespace

Q_DECLARE_METATYPE(WinModel)

class TestOutcomeEngine : public QObject {
    Q_OBJECT

private slots:
    void matchesTheReference_data();
    void matchesTheReference();
    void invariantsOnGeneratedPools_data();
    void invariantsOnGeneratedPools();
    void samplingAgreesWithTheCount_data();
    void samplingAgreesWithTheCount();
    void samplingIsRepeatable();
    void stopEndsTheRunWithNothing();
    void seedModel();
    void stateOfOpenTablesIsTheFilesState();
};

void TestOutcomeEngine::matchesTheReference_data()
{
    addStateRows();
}

void TestOutcomeEngine::matchesTheReference()
{
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    const analysis::PoolState pool = poolstates::named(state.toStdString());
    const reference::Figures expected = reference::rescoreEveryOutcome(pool, model);
    const Analysis actual = analyseExactly(pool, model);

    QCOMPARE(actual.method, analysis::Method::Exact);
    QCOMPARE(actual.gamesLeft, expected.gamesLeft);
    QCOMPARE(actual.outcomes, std::uint64_t(1) << expected.gamesLeft);
    QCOMPARE(actual.players.size(), expected.players.size());
    for (std::size_t p = 0; p < expected.players.size(); ++p) {
        const auto &want = expected.players[p];
        const auto &got = actual.players[p];
        const QByteArray who = QByteArray("player ") + QByteArray::number(qulonglong(p));
        QVERIFY2(got.points == want.points, who);
        QVERIFY2(got.maxPoints == want.maxPoints, who);
        QVERIFY2(got.bestPlace == want.bestPlace && got.bestPlaceExact, who);
        QVERIFY2(got.worstPlace == want.worstPlace && got.worstPlaceExact, who);
        QVERIFY2(got.wins == want.wins, who);
        QVERIFY2(got.ties == want.ties, who);
        QVERIFY2(std::abs(got.winProbability - want.winProbability) < 1e-12, who);
        QVERIFY2(got.standardError == 0, who);
        QVERIFY2(got.eliminated == want.eliminated, who);
    }
    QCOMPARE(actual.rooting.size(), expected.rooting.size());
    for (std::size_t g = 0; g < expected.rooting.size(); ++g) {
        const auto &want = expected.rooting[g];
        const auto &got = actual.rooting[g];
        QCOMPARE(got.slotName, want.slotName);
        QCOMPARE(got.teams, want.teams);
        for (std::size_t p = 0; p < want.winProbability.size(); ++p) {
            for (std::size_t side = 0; side < 2; ++side)
                QVERIFY2(std::abs(got.winProbability[p][side] - want.winProbability[p][side]) < 1e-12,
                         qPrintable(q(want.slotName)));
        }
    }
}

void TestOutcomeEngine::invariantsOnGeneratedPools_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("gamesPlayed");
    QTest::addColumn<WinModel>("model");
    QTest::newRow("200 players, sweet sixteen") << 200 << 48 << WinModel::Seed;
    QTest::newRow("60 players, 20 games left") << 60 << 43 << WinModel::Even;
    QTest::newRow("30 players, 23 games left") << 30 << 40 << WinModel::Seed;
}

void TestOutcomeEngine::invariantsOnGeneratedPools()
{
    QFETCH(int, players);
    QFETCH(int, gamesPlayed);
    QFETCH(WinModel, model);
    analysis::PoolState state = poolstates::played(players, 99);
    // Games are played in canonical order within rounds, the earlier rounds first.
    std::vector<std::string> byRound = pool::canonicalSlots();
    std::stable_sort(byRound.begin(), byRound.end(), [](const std::string &a, const std::string &b) {
        return pool::roundOfSlotField(a) < pool::roundOfSlotField(b);
    });
    poolstates::openSlots(state, std::vector<std::string>(byRound.begin() + gamesPlayed, byRound.end()));
    const Analysis result = analyseExactly(state, model);

    QCOMPARE(result.gamesLeft, 63 - gamesPlayed);
    double total = 0;
    std::uint64_t wins = 0;
    std::uint64_t ties = 0;
    for (const auto &odds : result.players) {
        total += odds.winProbability;
        wins += odds.wins;
        ties += odds.ties;
        QVERIFY(odds.bestPlace >= 1 && odds.bestPlace <= odds.worstPlace && odds.worstPlace <= players);
        QVERIFY(odds.bestPlaceExact && odds.worstPlaceExact);
        QCOMPARE(odds.eliminated, odds.bestPlace > 1);
        QCOMPARE(odds.eliminated, odds.wins + odds.ties == 0);
        QVERIFY(odds.points <= odds.maxPoints);
    }
    QVERIFY(std::abs(total - 1) < 1e-9);
    // Every outcome has one player first alone, or two or more first together.
    QVERIFY(wins <= result.outcomes);
    QVERIFY(ties >= 2 * (result.outcomes - wins));
    QVERIFY(ties <= std::uint64_t(players) * (result.outcomes - wins));
    for (const auto &game : result.rooting) {
        const auto &names = pool::canonicalSlots();
        QVERIFY(std::find(names.begin(), names.end(), game.slotName) != names.end());
        double ifFirst = 0;
        double ifSecond = 0;
        for (const auto &chances : game.winProbability) {
            ifFirst += chances[0];
            ifSecond += chances[1];
        }
        QVERIFY(std::abs(ifFirst - 1) < 1e-9 && std::abs(ifSecond - 1) < 1e-9);
    }
}

void TestOutcomeEngine::samplingAgreesWithTheCount_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    for (const char *name :
         {"elite eight", "sweet sixteen, one game played", "forced ties", "inconsistent master"}) {
        for (WinModel model : {WinModel::Seed, WinModel::Even})
            QTest::newRow((std::string(name) + " / " + std::string(analysis::modelName(model))).c_str())
                << QString(name) << model;
    }
}

void TestOutcomeEngine::samplingAgreesWithTheCount()
{
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    const analysis::PoolState pool = poolstates::named(state.toStdString());
    const Analysis exact = analyseExactly(pool, model);
    const std::uint64_t samples = 60000;
    const Analysis sampled = analyseBySampling(pool, model, samples, 2026);

    QCOMPARE(sampled.method, analysis::Method::Sampled);
    QCOMPARE(sampled.samples, samples);
    for (std::size_t p = 0; p < exact.players.size(); ++p) {
        const double want = exact.players[p].winProbability;
        const double got = sampled.players[p].winProbability;
        // The estimated error is 0 when no sample put the player first; the true one then bounds the miss.
        const double error =
            std::max(sampled.players[p].standardError, std::sqrt(want * (1 - want) / double(samples)));
        QVERIFY2(std::abs(got - want) <= 4 * error + 1e-12,
                 qPrintable(QString("player %1: %2 sampled, %3 exact").arg(p).arg(got).arg(want)));
        QCOMPARE(sampled.players[p].wins + sampled.players[p].ties > 0, !exact.players[p].eliminated);
        QCOMPARE(sampled.players[p].points, exact.players[p].points);
        QCOMPARE(sampled.players[p].maxPoints, exact.players[p].maxPoints);
        // Places rest on bounds, not samples: on states this small they are proved.
        QVERIFY(sampled.players[p].bestPlaceExact && sampled.players[p].worstPlaceExact);
        QCOMPARE(sampled.players[p].bestPlace, exact.players[p].bestPlace);
        QCOMPARE(sampled.players[p].worstPlace, exact.players[p].worstPlace);
    }
}

void TestOutcomeEngine::samplingIsRepeatable()
{
    analysis::PoolState state = poolstates::played(40, 31);
    poolstates::openRounds(state, 3);
    const Analysis once = analyseBySampling(state, WinModel::Seed, 50000, 77, 1);
    const Analysis again = analyseBySampling(state, WinModel::Seed, 50000, 77, 3);
    const Analysis other = analyseBySampling(state, WinModel::Seed, 50000, 78, 2);
    QCOMPARE(once.randomSeed, std::uint64_t(77));
    bool differs = false;
    for (std::size_t p = 0; p < once.players.size(); ++p) {
        QCOMPARE(again.players[p].wins, once.players[p].wins);
        QCOMPARE(again.players[p].ties, once.players[p].ties);
        QCOMPARE(again.players[p].winProbability, once.players[p].winProbability);
        differs = differs || other.players[p].wins != once.players[p].wins;
    }
    QVERIFY(differs);
}

void TestOutcomeEngine::stopEndsTheRunWithNothing()
{
    // Far too many outcomes to count: the run goes on until it is stopped.
    analysis::PoolState state = poolstates::played(300, 5);
    poolstates::openRounds(state, 2);
    analysis::Options options;
    options.exactTimeLimit = 1e9;
    std::stop_source source;
    std::atomic<int> reports{0};
    auto run = std::async(std::launch::async, [&] {
        return analysis::analyse(
            state, options,
            [&](const analysis::Progress &progress) {
                QVERIFY(progress.fraction >= 0 && progress.fraction <= 1);
                ++reports;
            },
            source.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source.request_stop();
    const auto stopped = std::chrono::steady_clock::now();
    // How soon it stops is measured by the benchmarks; here it only has to, well within the test's time.
    QVERIFY(run.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    QVERIFY(!run.get().has_value());
    QVERIFY(reports > 0);
    qDebug("stopped after %lld ms", qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - stopped)
                                                  .count()));
}

void TestOutcomeEngine::seedModel()
{
    using analysis::winProbability;
    for (int a = 1; a <= 16; ++a) {
        QCOMPARE(winProbability(WinModel::Seed, a, a), 0.5);
        QCOMPARE(winProbability(WinModel::Seed, a, 0), 0.5);
        for (int b = 1; b <= 16; ++b) {
            QCOMPARE(winProbability(WinModel::Even, a, b), 0.5);
            const double chance = winProbability(WinModel::Seed, a, b);
            QVERIFY(chance > 0 && chance < 1);
            QCOMPARE(chance + winProbability(WinModel::Seed, b, a), 1.0);
        }
    }
    // The formula for rare pairings: the better seed is the favourite, more so the wider the gap.
    QVERIFY(winProbability(WinModel::Seed, 11, 15) > 0.5);
    QVERIFY(winProbability(WinModel::Seed, 10, 16) > winProbability(WinModel::Seed, 10, 13));
}

void TestOutcomeEngine::stateOfOpenTablesIsTheFilesState()
{
    const auto folder = testsupport::PoolFolder::generated({.players = 30});
    const analysis::PoolState fromFiles = analysis::loadPoolState(folder->folder());
    const analysis::PoolState fromTables = analysis::poolState(*folder->openPool());

    QCOMPARE(fromTables.teams, fromFiles.teams);
    QCOMPARE(fromTables.master, fromFiles.master);
    QCOMPARE(fromTables.roundValues, fromFiles.roundValues);
    QCOMPARE(fromFiles.players.size(), std::size_t(30));
    // The table lists its players by name, the file in the order they were added.
    const auto byName = [](std::vector<analysis::PlayerBracket> list) {
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return std::tie(a.lastName, a.firstName, a.picks) < std::tie(b.lastName, b.firstName, b.picks);
        });
        return list;
    };
    const auto tablePlayers = byName(fromTables.players);
    const auto filePlayers = byName(fromFiles.players);
    for (std::size_t i = 0; i < filePlayers.size(); ++i) {
        QCOMPARE(tablePlayers[i].lastName, filePlayers[i].lastName);
        QCOMPARE(tablePlayers[i].picks, filePlayers[i].picks);
    }
    QVERIFY(std::count(fromFiles.master.begin(), fromFiles.master.end(), std::string()) < pool::kSlotCount);
}

QTEST_GUILESS_MAIN(TestOutcomeEngine)
#include "test_outcomeengine.moc"
