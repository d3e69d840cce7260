// The outcome engine against a reference that rescores every player in every outcome, on a table of small
// pool states and both models: every figure of the count, who can still finish first (and an outcome that
// shows it), places that hold the true ones, paid places and expected prizes, in every method. Then the
// invariants on larger generated pools, the sampled method against the exact one, the same figures on any
// number of threads, the method chosen by the amount of work, and stopping.

#include "analysis/engine.h"
#include "analysis/problem.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "tests/analysis/referenceodds.h"
#include "tests/support/poolfixture.h"
#include "tests/support/poolstates.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <numeric>
#include <thread>

using analysis::Analysis;
using analysis::WinModel;
using pool::PrizeTable;

namespace {

// State names are std::string in poolstates but travel through the test tables as QString; each
// test turns its name back with toStdString before looking the state up.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Counts each outcome instead of drawing samples. An empty result becomes an exception here, so
// callers get a plain Analysis and need no check of their own. The threads argument is handed on
// as it is, and 0 leaves the number to the engine.
Analysis analyseExactly(const analysis::PoolState &state, WinModel model,
                        const std::optional<PrizeTable> &prizes = std::nullopt, int threads = 0)
{
    analysis::Options options;
    options.model = model;
    options.exact = true;
    options.prizes = prizes;
    options.threads = threads;
    const auto result = analysis::analyse(state, options);
    if (!result)
        throw std::runtime_error("the analysis stopped");
    return *result;
}

// Draws a fixed number of samples from a fixed seed, so a check against it passes or fails the
// same way on each run. The prize table comes last here and the threads before it, the reverse of
// analyseExactly, so arguments cannot be moved from one call to the other as they stand.
Analysis analyseBySampling(const analysis::PoolState &state, WinModel model, std::uint64_t samples,
                           std::uint64_t seed, int threads = 0,
                           const std::optional<PrizeTable> &prizes = std::nullopt)
{
    analysis::Options options;
    options.model = model;
    options.samples = samples;
    options.randomSeed = seed;
    options.threads = threads;
    options.prizes = prizes;
    return *analysis::analyse(state, options);
}

/// The states under the round rule and under the rule whose bonus waits for the loser, the one that asks
/// most of the engine's bounds.
void addStateRowsByRule()
{
    // The column names and types have to match the QFETCH lines of the test that uses these rows,
    // and the values streamed into a row follow the order in which the columns are added. The row
    // name joins state, model and rule, so a failure names its case.
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    QTest::addColumn<pool::ScoringRule>("rule");
    for (const std::string &name : poolstates::names()) {
        for (WinModel model : {WinModel::Seed, WinModel::Even}) {
            for (auto rule : {pool::ScoringRule::Round, pool::ScoringRule::UpsetBonus})
                QTest::newRow((name + " / " + std::string(analysis::modelName(model)) + " / " +
                               std::string(pool::scoringRuleName(rule)))
                                  .c_str())
                    << q(name) << model << rule;
        }
    }
}

// Keeps the order of the scenario. The reference reads this list as one name for each open slot in
// canonical order, which is why scenarioFault checks the length and the order of the scenario
// before it rescores anything.
std::vector<std::string> winnersOf(const analysis::PlayerOdds &odds)
{
    std::vector<std::string> winners;
    for (const analysis::ScenarioGame &game : odds.scenario)
        winners.push_back(game.winner);
    return winners;
}

/// Empty when the player's outcome, replayed and rescored by the reference, puts them first (alone or
/// tied), and (with `eachGame`) each game is marked as mattering exactly when its other result would put
/// someone above them; what is wrong otherwise.
QString scenarioFault(const analysis::PoolState &state, const Analysis &analysis, std::size_t player,
                      bool eachGame = true)
{
    const analysis::PlayerOdds &odds = analysis.players[player];
    // The length is checked first because the reference needs one winner for each open game. A
    // player who is out has an empty scenario and would fail here while games are open, so
    // verifyTruths does not ask about such players.
    if (int(odds.scenario.size()) != analysis.gamesLeft)
        return QString("%1 games in the outcome for %2 open")
            .arg(odds.scenario.size())
            .arg(analysis.gamesLeft);
    // The comparison is strict: a slot listed twice fails as well as one out of order.
    for (std::size_t i = 1; i < odds.scenario.size(); ++i) {
        if (odds.scenario[i].slot <= odds.scenario[i - 1].slot)
            return QStringLiteral("the outcome's games are not in canonical slot order");
    }
    // Whether the winners can happen together is left to the reference: it gives nothing when a
    // named winner is not one of the two teams that meet in its slot, for instance a team in the
    // final that lost its semifinal.
    const auto points = reference::rescoreOutcome(state, winnersOf(odds));
    if (!points)
        return QStringLiteral("the outcome is not one the bracket allows");
    const std::int64_t own = (*points)[player];
    // Equality with the highest total lets a shared first place pass: with totals of 90, 90 and
    // 80, either of the first two players is first, and the third is not.
    if (*std::max_element(points->begin(), points->end()) != own)
        return QStringLiteral("the outcome does not put the player first");
    // A game matters when its other result would put someone above the player.
    for (std::size_t game = 0; eachGame && game < odds.scenario.size(); ++game) {
        // winnersOf builds a new list each time round, so each flip starts from the player's own
        // outcome and never adds to the flip before it. otherWay also hands over the later games
        // that the old winner had won; without that the changed list could name a team already
        // beaten, and the rescoring would give nothing.
        const auto other =
            reference::rescoreOutcome(state, reference::otherWay(state, winnersOf(odds), game));
        if (!other)
            return QStringLiteral("a game's other result is not an outcome");
        // Strictly above: another player who only draws level leaves the player first, tied, and
        // the game does not matter. If the flip gives the player 70 and the best rival 70, the
        // game must be unmarked; at 71 for the rival it must be marked. A wrong mark is reported
        // in both directions.
        const bool passed = *std::max_element(other->begin(), other->end()) > (*other)[player];
        if (passed != odds.scenario[game].matters)
            return QString("game %1 (%2) %3")
                .arg(game)
                .arg(q(odds.scenario[game].slotName))
                .arg(passed ? "matters, and is not marked so" : "does not matter, but is marked so");
    }
    return {};
}

/// What is wrong with a player's places, given the true best and worst places; empty when they hold.
QString placeFault(const analysis::PlayerOdds &got, int bestPlace, int worstPlace)
{
    // A range holds when the true place lies in it, when it is called proved exactly if its two
    // ends meet, and when a proved place is the one shown. For a true place of 3, [2, 4] unproved
    // holds and [3, 3] proved with 3 shown holds, but [2, 4] called proved fails, as does [3, 3]
    // left unproved.
    const auto holds = [](const std::array<int, 2> &range, int place, bool proved, int shown) {
        return range[0] <= place && place <= range[1] && proved == (range[0] == range[1]) &&
               (!proved || shown == place);
    };
    // The shown best place must be the far end of its range: [1, 3] shows 3. Since the true place
    // lies inside the range, the figure shown may be worse than the true best place but is never
    // better than it.
    if (!holds(got.bestPlaceRange, bestPlace, got.bestPlaceExact, got.bestPlace) ||
        got.bestPlace != got.bestPlaceRange[1])
        return QString("best place %1 [%2, %3] for %4")
            .arg(got.bestPlace)
            .arg(got.bestPlaceRange[0])
            .arg(got.bestPlaceRange[1])
            .arg(bestPlace);
    // The mirror image for the worst place, which shows the near end: [5, 9] shows 5. An unproved
    // figure thus never claims a worse finish than the true one.
    if (!holds(got.worstPlaceRange, worstPlace, got.worstPlaceExact, got.worstPlace) ||
        got.worstPlace != got.worstPlaceRange[0])
        return QString("worst place %1 [%2, %3] for %4")
            .arg(got.worstPlace)
            .arg(got.worstPlaceRange[0])
            .arg(got.worstPlaceRange[1])
            .arg(worstPlace);
    return {};
}

/// What the engine says of a player that the reference can check in any method: who is out, an outcome for
/// each who is not, and places that hold the true ones.
void verifyTruths(const analysis::PoolState &state, const Analysis &actual,
                  const reference::Figures &expected)
{
    // Both lists are read with the same index, so they must have the same length and the same
    // order of players. A failed check returns from this helper alone: the test that called it
    // goes on with its next statement, though the failure is still recorded.
    for (std::size_t p = 0; p < expected.players.size(); ++p) {
        const auto &want = expected.players[p];
        const auto &got = actual.players[p];
        const QByteArray who = QByteArray("player ") + QByteArray::number(qulonglong(p)) + ": ";
        QVERIFY2(got.eliminated == want.eliminated, who + "eliminated differs");
        if (got.eliminated)
            QVERIFY2(got.scenario.empty(), who + "an outcome for a player who is out");
        else
            QVERIFY2(scenarioFault(state, actual, p).isEmpty(),
                     who + scenarioFault(state, actual, p).toUtf8());
        const QString places = placeFault(got, want.bestPlace, want.worstPlace);
        QVERIFY2(places.isEmpty(), who + places.toUtf8());
        // Holds for unproved ranges too: a player who is out needs a best range that starts at 2
        // or later, and a player who is still in needs one that starts at 1. The bounds and the
        // verdict on elimination may not contradict each other.
        QVERIFY2(got.eliminated == (got.bestPlaceRange[0] > 1), who + "eliminated but best place 1");
    }
}

// The fee is in cents and the shares in hundredths of a percent, so a full table adds up to 10000.
// With a fee of 2000 and ten players the pot is 20000 cents, and a first share of 5000 pays 10000
// of them, or $100.
PrizeTable sharesTable(std::int64_t fee, std::vector<std::int64_t> shares)
{
    return PrizeTable{fee, PrizeTable::Kind::Shares, std::move(shares)};
}

// Fixed prizes in cents, 10000 being $100. They do not grow with the number of players, so the fee
// stays 0.
PrizeTable amountsTable(std::vector<std::int64_t> amounts)
{
    return PrizeTable{0, PrizeTable::Kind::Amounts, std::move(amounts)};
}

/// A pool opened up to a number of games left: games are played in canonical order within rounds, the
/// earlier rounds first.
analysis::PoolState withGamesLeft(analysis::PoolState state, int gamesLeft)
{
    // The state was taken by value, so opening games here changes this copy and leaves the
    // caller's pool as it was.
    poolstates::openLastGames(state, gamesLeft);
    return state;
}

/// Every figure of an analysis as text, doubles to the last bit, to compare runs exactly.
std::string fingerprint(const Analysis &analysis)
{
    std::string text =
        std::string(analysis::methodName(analysis.method)) + " " + std::to_string(analysis.samples) + "\n";
    // The %a format writes a double in hexadecimal, which loses nothing: two values that differ in
    // their last bit give different text, where a rounded decimal could hide it. The longest such
    // text, with its leading space, is well under the 40 characters of the buffer.
    const auto number = [&text](double value) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, " %a", value);
        text += buffer;
    };
    for (const auto &odds : analysis.players) {
        text += std::to_string(odds.wins) + " " + std::to_string(odds.ties) + " " +
                std::to_string(odds.bestPlaceRange[0]) + "-" + std::to_string(odds.bestPlaceRange[1]) + " " +
                std::to_string(odds.worstPlaceRange[0]) + "-" + std::to_string(odds.worstPlaceRange[1]) +
                (odds.eliminated ? " out" : " in");
        number(odds.winProbability);
        number(odds.standardError);
        number(odds.expectedPrize);
        number(odds.expectedPrizeError);
        for (const double chance : odds.placeProbabilities)
            number(chance);
        // An exclamation mark follows the winner of a game that matters, so a changed mark shows
        // up in the comparison just as a changed winner does.
        for (const auto &game : odds.scenario)
            text += " " + game.winner + (game.matters ? "!" : "");
        text += "\n";
    }
    for (const auto &game : analysis.rooting) {
        for (const auto &chances : game.winProbability) {
            number(chances[0]);
            number(chances[1]);
        }
    }
    return text;
}

} // namespace

// QTest keeps the values of a data table as meta-types, so a column of one of these types needs
// its declaration. The macro specializes a Qt template and therefore has to stand outside the
// unnamed namespace, ahead of the addColumn and QFETCH lines that use the type.
Q_DECLARE_METATYPE(WinModel)
Q_DECLARE_METATYPE(std::optional<PrizeTable>)
Q_DECLARE_METATYPE(pool::ScoringRule)

class TestOutcomeEngine : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs slots by name: it runs the one ending in _data first, then the test once for
    // each row added there. A test without such a partner runs once. Renaming one of a pair
    // without the other breaks the link.
    void matchesTheReference_data();
    void matchesTheReference();
    void sampledRunTellsTheTruth_data();
    void sampledRunTellsTheTruth();
    void paidPlacesMatchTheReference_data();
    void paidPlacesMatchTheReference();
    void paidPlacesSampled();
    void invariantsOnGeneratedPools_data();
    void invariantsOnGeneratedPools();
    void invariantsOnLargeSampledPools_data();
    void invariantsOnLargeSampledPools();
    void searchAgreesWithTheCountOnALargePool_data();
    void searchAgreesWithTheCountOnALargePool();
    void samplingAgreesWithTheCount_data();
    void samplingAgreesWithTheCount();
    void samplingIsRepeatable();
    void sameFiguresOnAnyNumberOfThreads_data();
    void sameFiguresOnAnyNumberOfThreads();
    void methodFollowsTheWork();
    void stopEndsTheRunWithNothing();
    void seedModel();
    void stateOfOpenTablesIsTheFilesState();
};

// Each state gives eight rows, two models times all four rules. The sampled test makes do with two
// of the rules, so SeedBonus and SeedMultiplier meet the reference on these states here.
void TestOutcomeEngine::matchesTheReference_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    QTest::addColumn<pool::ScoringRule>("rule");
    for (const std::string &name : poolstates::names()) {
        for (WinModel model : {WinModel::Seed, WinModel::Even}) {
            for (auto rule : {pool::ScoringRule::Round, pool::ScoringRule::SeedBonus,
                              pool::ScoringRule::UpsetBonus, pool::ScoringRule::SeedMultiplier})
                QTest::newRow((name + " / " + std::string(analysis::modelName(model)) + " / " +
                               std::string(pool::scoringRuleName(rule)))
                                  .c_str())
                    << q(name) << model << rule;
        }
    }
}

void TestOutcomeEngine::matchesTheReference()
{
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    QFETCH(pool::ScoringRule, rule);
    analysis::PoolState pool = poolstates::named(state.toStdString());
    pool.rule = rule;
    const reference::Figures expected = reference::rescoreEveryOutcome(pool, model);
    const Analysis actual = analyseExactly(pool, model);

    QCOMPARE(actual.method, analysis::Method::Exact);
    QCOMPARE(actual.gamesLeft, expected.gamesLeft);
    // Each open game doubles the number of outcomes: 7 left give 128. The shift starts from a
    // 64-bit one because an int would overflow at 31 games.
    QCOMPARE(actual.outcomes, std::uint64_t(1) << expected.gamesLeft);
    // Compared before the loop, which indexes both lists by the same number; a failure here
    // returns before an element is read.
    QCOMPARE(actual.players.size(), expected.players.size());
    for (std::size_t p = 0; p < expected.players.size(); ++p) {
        const auto &want = expected.players[p];
        const auto &got = actual.players[p];
        const QByteArray who = QByteArray("player ") + QByteArray::number(qulonglong(p));
        // Points and counts are integers and must match exactly. The chances are sums of many
        // small products, which the engine and the reference may add up in different orders, so
        // they get a margin for rounding of 1e-12.
        QVERIFY2(got.points == want.points, who);
        QVERIFY2(got.maxPoints == want.maxPoints, who);
        QVERIFY2(got.wins == want.wins, who);
        QVERIFY2(got.ties == want.ties, who);
        QVERIFY2(std::abs(got.winProbability - want.winProbability) < 1e-12, who);
        QVERIFY2(got.standardError == 0, who);
        // A winner-takes-all pool: place 1 is the win, and no money.
        QVERIFY2(got.placeProbabilities.size() == 1 && got.placeProbabilities[0] == got.winProbability, who);
        QVERIFY2(got.expectedPrize == 0 && got.expectedPrizeError == 0, who);
        // Every place of these small pools is proved.
        QVERIFY2(got.bestPlaceExact && got.worstPlaceExact, who);
    }
    // The helper checks what holds in any method; the loop above covers what only a full count can
    // promise, such as exact wins and ties and a standard error of 0.
    verifyTruths(pool, actual, expected);
    QCOMPARE(actual.rooting.size(), expected.rooting.size());
    for (std::size_t g = 0; g < expected.rooting.size(); ++g) {
        const auto &want = expected.rooting[g];
        const auto &got = actual.rooting[g];
        QCOMPARE(got.slotName, want.slotName);
        QCOMPARE(got.teams, want.teams);
        // For each player there are two chances of winning the pool, one for each team that might
        // win this game. The side index follows the order of the team names, so the teams are
        // compared first: swapped names would make the chances look wrong for another reason.
        for (std::size_t p = 0; p < want.winProbability.size(); ++p) {
            for (std::size_t side = 0; side < 2; ++side)
                QVERIFY2(std::abs(got.winProbability[p][side] - want.winProbability[p][side]) < 1e-12,
                         qPrintable(q(want.slotName)));
        }
    }
}

void TestOutcomeEngine::sampledRunTellsTheTruth_data()
{
    addStateRowsByRule();
}

void TestOutcomeEngine::sampledRunTellsTheTruth()
{
    // So few samples that most outcomes go undrawn: who is out and the places still come out true.
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    QFETCH(pool::ScoringRule, rule);
    analysis::PoolState pool = poolstates::named(state.toStdString());
    pool.rule = rule;
    // Sixteen draws reach at most 16 outcomes, while 7 open games already have 128. The checks
    // below can therefore pass only if eliminations and places come from something other than what
    // happened to be drawn.
    const Analysis actual = analyseBySampling(pool, model, 16, 5);
    // With nobody to draw for, nothing is drawn: the figures of no players are exact.
    QCOMPARE(actual.method, pool.players.empty() ? analysis::Method::Exact : analysis::Method::Sampled);
    // The reference still walks through every outcome, so the figures of the small run are held
    // against the full truth and not against a larger sample.
    verifyTruths(pool, actual, reference::rescoreEveryOutcome(pool, model));
}

void TestOutcomeEngine::paidPlacesMatchTheReference_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    QTest::addColumn<std::optional<PrizeTable>>("prizes");
    QTest::addColumn<pool::ScoringRule>("rule");
    const std::vector<std::pair<std::string, PrizeTable>> tables{
        {"50/30/20% of a $20 fee", sharesTable(2000, {5000, 3000, 2000})},
        {"$100 and $25", amountsTable({10000, 2500})},
    };
    for (const std::string &name : poolstates::names()) {
        for (const auto &[label, table] : tables) {
            // The first character of the label picks the model here and the rule below: a label
            // starting with a dollar sign runs Even with UpsetBonus, another one Seed with Round.
            // Rewording a label can therefore change what its row tests.
            const WinModel model = label[0] == '$' ? WinModel::Even : WinModel::Seed;
            // The places below the first under the bonus that waits for the loser, with one of the tables.
            const auto rule = label[0] == '$' ? pool::ScoringRule::UpsetBonus : pool::ScoringRule::Round;
            QTest::newRow((name + " / " + label + " / " + std::string(pool::scoringRuleName(rule))).c_str())
                << q(name) << model << std::optional(table) << rule;
        }
    }
    // Ties over places 1..3 of a pool that pays more places than it has players at the top.
    QTest::newRow("forced ties / five places")
        << QString("forced ties") << WinModel::Seed
        << std::optional(sharesTable(500, {4000, 2500, 1500, 1000, 1000})) << pool::ScoringRule::Round;
}

void TestOutcomeEngine::paidPlacesMatchTheReference()
{
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    QFETCH(std::optional<PrizeTable>, prizes);
    QFETCH(pool::ScoringRule, rule);
    analysis::PoolState pool = poolstates::named(state.toStdString());
    pool.rule = rule;
    const reference::Figures expected = reference::rescoreEveryOutcome(pool, model, prizes);
    const Analysis actual = analyseExactly(pool, model, prizes);

    // The table alone sets how many places are followed: three shares give three chances for each
    // player, in place of the single one a pool without a table has.
    QCOMPARE(actual.paidPlaces, int(prizes->places.size()));
    QCOMPARE(actual.showsMoney, true);
    for (std::size_t p = 0; p < expected.players.size(); ++p) {
        const auto &want = expected.players[p];
        const auto &got = actual.players[p];
        const QByteArray who = QByteArray("player ") + QByteArray::number(qulonglong(p));
        QCOMPARE(got.placeProbabilities.size(), want.placeProbabilities.size());
        for (std::size_t place = 0; place < want.placeProbabilities.size(); ++place)
            QVERIFY2(std::abs(got.placeProbabilities[place] - want.placeProbabilities[place]) < 1e-12,
                     who + " place " + QByteArray::number(qulonglong(place + 1)));
        // The margin is wider than for the chances because prizes are in cents and run into the
        // thousands, so the same relative rounding leaves a larger absolute difference. It is
        // still a millionth of a cent.
        QVERIFY2(std::abs(got.expectedPrize - want.expectedPrize) < 1e-6, who);
        QVERIFY2(got.expectedPrizeError == 0, who);
        // The count with more places still counts wins and ties as before.
        QVERIFY2(got.wins == want.wins && got.ties == want.ties, who);
        QVERIFY2(std::abs(got.winProbability - want.winProbability) < 1e-12, who);
    }
    verifyTruths(pool, actual, expected);
}

void TestOutcomeEngine::paidPlacesSampled()
{
    // Sampled place chances and expected prizes against the count, within a few standard errors.
    const analysis::PoolState pool = poolstates::named("elite eight");
    // The shares add up to 10000, so the whole pot is paid out; the sum at the end of the test
    // depends on that.
    const auto prizes = std::optional(sharesTable(1000, {6000, 2500, 1500}));
    const Analysis exact = analyseExactly(pool, WinModel::Seed, prizes);
    const std::uint64_t samples = 60000;
    const Analysis sampled = analyseBySampling(pool, WinModel::Seed, samples, 2026, 2, prizes);
    double paid = 0;
    for (std::size_t p = 0; p < exact.players.size(); ++p) {
        const auto &want = exact.players[p];
        const auto &got = sampled.players[p];
        for (std::size_t place = 0; place < 3; ++place) {
            const double truth = want.placeProbabilities[place];
            // The larger of two errors is taken: the one the run estimates from its own samples,
            // and the one that follows from the true chance. The first can be 0 when no sample
            // gave the player the place. For a true chance of 0.5 the second is sqrt(0.25 /
            // 60000), about 0.002, which allows a miss of about 0.008.
            const double error =
                std::max(got.placeStandardErrors[place], std::sqrt(truth * (1 - truth) / samples));
            QVERIFY2(std::abs(got.placeProbabilities[place] - truth) <= 4 * error + 1e-12,
                     qPrintable(QString("player %1, place %2").arg(p).arg(place + 1)));
        }
        // One cent is added to the four standard errors, so that a player whose estimated error is
        // 0 or tiny is not failed over a very small expected prize.
        QVERIFY(std::abs(got.expectedPrize - want.expectedPrize) <= 4 * got.expectedPrizeError + 1.0);
        // What sampling gives one player too much it takes from the others, because each sample
        // hands out the same pot. The sum is thus free of sampling error and can be held to within
        // a cent, far tighter than a single player's prize.
        paid += got.expectedPrize;
    }
    // The pot is paid out whole in every sample.
    QVERIFY(std::abs(paid - 1000.0 * double(pool.players.size())) < 1.0);
}

void TestOutcomeEngine::invariantsOnGeneratedPools_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("gamesPlayed");
    QTest::addColumn<WinModel>("model");
    QTest::addColumn<pool::ScoringRule>("rule");
    // The second number is games played, out of 63: 48 leave 15 open, or 32,768 outcomes, and 40
    // leave 23, or 8,388,608. The test has no reference at this size and relies on relations that
    // must hold among the engine's own figures.
    QTest::newRow("200 players, sweet sixteen") << 200 << 48 << WinModel::Seed << pool::ScoringRule::Round;
    QTest::newRow("60 players, 20 games left") << 60 << 43 << WinModel::Even << pool::ScoringRule::Round;
    QTest::newRow("30 players, 23 games left") << 30 << 40 << WinModel::Seed << pool::ScoringRule::Round;
    QTest::newRow("200 players, sweet sixteen, upset-bonus")
        << 200 << 48 << WinModel::Seed << pool::ScoringRule::UpsetBonus;
    QTest::newRow("60 players, 20 games left, upset-bonus")
        << 60 << 43 << WinModel::Even << pool::ScoringRule::UpsetBonus;
}

void TestOutcomeEngine::invariantsOnGeneratedPools()
{
    QFETCH(int, players);
    QFETCH(int, gamesPlayed);
    QFETCH(WinModel, model);
    QFETCH(pool::ScoringRule, rule);
    analysis::PoolState state = withGamesLeft(poolstates::played(players, 99), 63 - gamesPlayed);
    state.rule = rule;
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
        // Three separate signs of being out have to agree: no first place within reach, no outcome
        // counted as a win or a tie, and no scenario to show. The middle one is conclusive because
        // an exact run counts each outcome; after a sampled run a count of 0 would prove nothing.
        QCOMPARE(odds.eliminated, odds.bestPlace > 1);
        QCOMPARE(odds.eliminated, odds.wins + odds.ties == 0);
        QCOMPARE(odds.eliminated, odds.scenario.empty());
        QVERIFY(odds.points <= odds.maxPoints);
    }
    // Players tied for first split that outcome's chance, a half each for two or a third each for
    // three, so the chances of the whole pool add up to 1.
    QVERIFY(std::abs(total - 1) < 1e-9);
    // Every outcome has one player first alone, or two or more first together.
    QVERIFY(wins <= result.outcomes);
    // An outcome not won alone adds one to the ties of each player sharing first, so from 2 up to
    // the number of players. With 32,768 outcomes and 30,000 wins among 200 players, 2,768
    // outcomes are shared and the ties lie between 5,536 and 553,600. The check on wins comes
    // first because the subtraction is unsigned and would wrap if wins were larger.
    QVERIFY(ties >= 2 * (result.outcomes - wins));
    QVERIFY(ties <= std::uint64_t(players) * (result.outcomes - wins));
    for (const auto &game : result.rooting) {
        const auto &names = pool::canonicalSlots();
        QVERIFY(std::find(names.begin(), names.end(), game.slotName) != names.end());
        double ifFirst = 0;
        double ifSecond = 0;
        // Each side has its own total of 1, since its chances take that team's win as given.
        // Someone finishes first whichever team wins the game, so neither column may lose or gain
        // any chance.
        for (const auto &chances : game.winProbability) {
            ifFirst += chances[0];
            ifSecond += chances[1];
        }
        QVERIFY(std::abs(ifFirst - 1) < 1e-9 && std::abs(ifSecond - 1) < 1e-9);
    }
}

void TestOutcomeEngine::invariantsOnLargeSampledPools_data()
{
    QTest::addColumn<int>("gamesLeft");
    // With 63 left nothing has been played, with 47 left 16 games have, and with 31 left the 32
    // games of the first round are over. Such numbers of outcomes are beyond counting, so this is
    // where the search and the bounds have to work without a count.
    QTest::newRow("1,000 players, 63 games left") << 63;
    QTest::newRow("1,000 players, 47 games left") << 47;
    QTest::newRow("1,000 players, 31 games left") << 31;
}

void TestOutcomeEngine::invariantsOnLargeSampledPools()
{
    QFETCH(int, gamesLeft);
    const int players = 1000;
    const analysis::PoolState state = withGamesLeft(poolstates::played(players, 2026), gamesLeft);
    const Analysis result = analyseBySampling(state, WinModel::Seed, 20000, 1);
    QCOMPARE(result.gamesLeft, gamesLeft);
    int out = 0;
    for (std::size_t p = 0; p < result.players.size(); ++p) {
        const auto &odds = result.players[p];
        const QByteArray who = QByteArray("player ") + QByteArray::number(qulonglong(p));
        // Nothing here asks for proved places. The ranges must only be in order and lie within 1
        // to the number of players, and the best place may not start below where the worst one
        // ends.
        QVERIFY2(1 <= odds.bestPlaceRange[0] && odds.bestPlaceRange[0] <= odds.bestPlaceRange[1], who);
        QVERIFY2(odds.bestPlaceRange[0] <= odds.worstPlaceRange[1], who);
        QVERIFY2(odds.worstPlaceRange[0] <= odds.worstPlaceRange[1] && odds.worstPlaceRange[1] <= players,
                 who);
        QVERIFY2(1 <= odds.bestPlace && odds.bestPlace <= odds.worstPlace && odds.worstPlace <= players, who);
        // A sample that put the player first proves that they can be.
        QVERIFY2(!(odds.eliminated && odds.wins + odds.ties > 0), who);
        if (odds.eliminated) {
            ++out;
            QVERIFY2(odds.bestPlaceRange[0] > 1 && odds.scenario.empty(), who);
        } else {
            // A player who is still in must have place 1 proved, not merely possible: the scenario
            // is an outcome that puts them there, so the range has no reason to stay open.
            QVERIFY2(odds.bestPlaceRange == (std::array<int, 2>{1, 1}), who);
            // Every outcome is replayed; the games that matter, for one player in fifty.
            const QString fault = scenarioFault(state, result, p, p % 50 == 0);
            QVERIFY2(fault.isEmpty(), who + fault.toUtf8());
        }
    }
    // Printed for the reader of the log; no limit is set on how many players are out.
    qDebug("%d of %d players out", out, players);
}

void TestOutcomeEngine::searchAgreesWithTheCountOnALargePool_data()
{
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::newRow("round") << pool::ScoringRule::Round;
    QTest::newRow("upset-bonus") << pool::ScoringRule::UpsetBonus;
}

void TestOutcomeEngine::searchAgreesWithTheCountOnALargePool()
{
    // Who is out, once from the count and once from the search of a sampled run.
    QFETCH(pool::ScoringRule, rule);
    // With 19 games open there are 524,288 outcomes, few enough to count for 1,000 players, while
    // the sampled run below draws just 1,000 of them and has to settle by search who is out.
    analysis::PoolState state = withGamesLeft(poolstates::played(1000, 17), 19);
    state.rule = rule;
    const Analysis exact = analyseExactly(state, WinModel::Seed);
    const Analysis sampled = analyseBySampling(state, WinModel::Seed, 1000, 3);
    int out = 0;
    for (std::size_t p = 0; p < exact.players.size(); ++p) {
        QCOMPARE(sampled.players[p].eliminated, exact.players[p].eliminated);
        out += exact.players[p].eliminated;
    }
    // Guards the comparison itself: if everybody were out, or nobody, the two runs could agree
    // without telling the cases apart.
    QVERIFY(out > 0 && out < 1000);
}

void TestOutcomeEngine::samplingAgreesWithTheCount_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<WinModel>("model");
    QTest::addColumn<pool::ScoringRule>("rule");
    for (const char *name :
         {"elite eight", "sweet sixteen, one game played", "forced ties", "inconsistent master"}) {
        for (WinModel model : {WinModel::Seed, WinModel::Even})
            QTest::newRow((std::string(name) + " / " + std::string(analysis::modelName(model))).c_str())
                << QString(name) << model << pool::ScoringRule::Round;
    }
    // A smaller set for the bonus rule: two states and one model, added to the eight rows of the
    // round rule.
    for (const char *name : {"elite eight", "sweet sixteen, one game played"})
        QTest::newRow((std::string(name) + " / upset-bonus").c_str())
            << QString(name) << WinModel::Seed << pool::ScoringRule::UpsetBonus;
}

void TestOutcomeEngine::samplingAgreesWithTheCount()
{
    QFETCH(QString, state);
    QFETCH(WinModel, model);
    QFETCH(pool::ScoringRule, rule);
    analysis::PoolState pool = poolstates::named(state.toStdString());
    pool.rule = rule;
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
        // Four standard errors leave little room for a false alarm, and the fixed seed means that
        // a row that passes keeps passing until the drawing changes. For a true chance of 0.5 the
        // margin is about 0.008; the 1e-12 covers rounding where both errors are 0.
        QVERIFY2(std::abs(got - want) <= 4 * error + 1e-12,
                 qPrintable(QString("player %1: %2 sampled, %3 exact").arg(p).arg(got).arg(want)));
        // Asks that each player who can finish first did so in at least one sample. That rests on
        // the small states and the 60,000 draws, not on a rule of the engine: an outcome with a
        // chance of 1 in 20,000 is expected three times and could still be missed. Fewer samples
        // or another seed may upset this line.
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
    // The first two runs share a seed but use one and three threads, so the draws may not depend
    // on how the work is divided. The third changes the seed.
    const Analysis once = analyseBySampling(state, WinModel::Seed, 50000, 77, 1);
    const Analysis again = analyseBySampling(state, WinModel::Seed, 50000, 77, 3);
    const Analysis other = analyseBySampling(state, WinModel::Seed, 50000, 78, 2);
    QCOMPARE(once.randomSeed, std::uint64_t(77));
    bool differs = false;
    for (std::size_t p = 0; p < once.players.size(); ++p) {
        QCOMPARE(again.players[p].wins, once.players[p].wins);
        QCOMPARE(again.players[p].ties, once.players[p].ties);
        // QCOMPARE allows doubles a small relative difference. The comparison to the last bit is
        // made by sameFiguresOnAnyNumberOfThreads, through the fingerprint.
        QCOMPARE(again.players[p].winProbability, once.players[p].winProbability);
        differs = differs || other.players[p].wins != once.players[p].wins;
    }
    // At least one player's wins must change with the seed; otherwise a run that ignored its seed
    // would pass the comparisons above.
    QVERIFY(differs);
}

void TestOutcomeEngine::sameFiguresOnAnyNumberOfThreads_data()
{
    QTest::addColumn<std::uint64_t>("samples");
    // A sample count of 0 is this table's way of asking for the exact method; the test derives the
    // exact option from it.
    QTest::newRow("exact") << std::uint64_t(0);
    QTest::newRow("sampled") << std::uint64_t(100000);
}

void TestOutcomeEngine::sameFiguresOnAnyNumberOfThreads()
{
    QFETCH(std::uint64_t, samples);
    // Many players tied in the winners' shares: a sum in another order would show in the last bit.
    const analysis::PoolState state = withGamesLeft(poolstates::played(60, 9), 21);
    // The prize table brings the chances of second place and the expected prizes into the
    // fingerprint, so those sums are compared across threads as well.
    const auto prizes = std::optional(sharesTable(1000, {7000, 3000}));
    std::string first;
    for (int threads : {1, 2, 8}) {
        analysis::Options options;
        options.exact = samples == 0;
        options.samples = samples;
        options.randomSeed = 11;
        options.threads = threads;
        options.prizes = prizes;
        const std::string figures = fingerprint(*analysis::analyse(state, options));
        // One thread comes first in the list and sets the text that the later runs are held to, so
        // that round compares the text with itself. The failure message relies on this order.
        if (first.empty())
            first = figures;
        QVERIFY2(figures == first, qPrintable(QString("%1 threads differ from 1").arg(threads)));
    }
}

void TestOutcomeEngine::methodFollowsTheWork()
{
    // The automatic choice: counting where that is little work, sampling where it is much, on any number of
    // threads.
    const analysis::PoolState small = poolstates::named("elite eight");
    const analysis::PoolState large = withGamesLeft(poolstates::played(100, 3), 63);
    for (int threads : {1, 8}) {
        // Neither exact nor samples is set, which leaves the choice to the engine. Setting
        // defaultSamples does not force sampling: the small state is still counted, and only the
        // large one, with all 63 games open, is sampled.
        analysis::Options options;
        options.threads = threads;
        options.defaultSamples = 20000;
        QCOMPARE(analysis::analyse(small, options)->method, analysis::Method::Exact);
        QCOMPARE(analysis::analyse(large, options)->method, analysis::Method::Sampled);
    }
    // Asked to count, it counts; asked to sample, it samples.
    analysis::Options options;
    options.samples = 1000;
    QCOMPARE(analysis::analyse(small, options)->method, analysis::Method::Sampled);
    // The sample count of 1000 is still set, so this also shows that exact takes precedence when
    // both are given.
    options.exact = true;
    QCOMPARE(analysis::analyse(small, options)->method, analysis::Method::Exact);
}

void TestOutcomeEngine::stopEndsTheRunWithNothing()
{
    // Far too many outcomes to count: the run goes on until it is stopped.
    analysis::PoolState state = poolstates::played(300, 5);
    poolstates::openRounds(state, 2);
    analysis::Options options;
    options.exact = true;
    // The objects that the lambda refers to are declared before the future, and so are destroyed
    // after it. A future from std::async waits for its task when it is destroyed, so the run
    // cannot outlive them even if a check returns early.
    std::stop_source source;
    std::atomic<int> reports{0};
    // The async policy starts the run on another thread at once. A deferred one would not begin
    // until get, and wait_for would never report it ready.
    auto run = std::async(std::launch::async, [&] {
        return analysis::analyse(
            state, options,
            [&](const analysis::Progress &progress) {
                // A failed check in here returns from the callback and not from the test, and the
                // run goes on. The counter is atomic because the callback may run on a different
                // thread from the one that reads it.
                QVERIFY(progress.fraction >= 0 && progress.fraction <= 1);
                ++reports;
            },
            source.get_token());
    });
    // Gives the run time to get going and report progress, so the stop meets work under way; the
    // check that reports is above 0 depends on this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source.request_stop();
    const auto stopped = std::chrono::steady_clock::now();
    // How soon it stops is measured by the benchmarks; here it only has to, well within the test's time.
    QVERIFY(run.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    // A stopped run gives an empty optional, not partial figures. The result may be fetched once
    // only, as get empties the future.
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
        // Equal seeds are an even game, and so is one where the other seed is 0, whatever the
        // first seed.
        QCOMPARE(winProbability(WinModel::Seed, a, a), 0.5);
        QCOMPARE(winProbability(WinModel::Seed, a, 0), 0.5);
        for (int b = 1; b <= 16; ++b) {
            QCOMPARE(winProbability(WinModel::Even, a, b), 0.5);
            const double chance = winProbability(WinModel::Seed, a, b);
            QVERIFY(chance > 0 && chance < 1);
            // Swapping the teams must give the complementary chance, 0.7 one way and 0.3 the
            // other. Otherwise the result would depend on which team is named first.
            QCOMPARE(chance + winProbability(WinModel::Seed, b, a), 1.0);
        }
    }
    // The formula for rare pairings: the better seed is the favourite, more so the wider the gap.
    QVERIFY(winProbability(WinModel::Seed, 11, 15) > 0.5);
    // Against a 10 seed, a 16 is six seeds away and a 13 only three, so the first chance has to be
    // the larger.
    QVERIFY(winProbability(WinModel::Seed, 10, 16) > winProbability(WinModel::Seed, 10, 13));
}

void TestOutcomeEngine::stateOfOpenTablesIsTheFilesState()
{
    const auto folder = testsupport::PoolFolder::generated({.players = 30});
    // One state is read straight from the folder and the other through the opened tables, both
    // from the same generated pool, so a difference comes from the way of reading.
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
    // At least one slot of the master must be filled, or the comparison of the two masters above
    // would have matched nothing but empty names.
    QVERIFY(std::count(fromFiles.master.begin(), fromFiles.master.end(), std::string()) < pool::kSlotCount);
}

// Supplies a main without a GUI application, so the tests need no display. The moc output is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestOutcomeEngine)
#include "test_outcomeengine.moc"
