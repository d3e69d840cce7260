// The outcome engine and the scoring pass score by one rule: on generated pools at every stage, each
// player's points from the engine are the Points the pass stores, consistent brackets or not. On consistent
// brackets (each pick one of its game's two earlier picks) the engine's max points, the most any outcome
// gives, are also the pass's PossiblePoints. On other brackets the two may part either way, as they are meant
// to: PossiblePoints leaves out a team the player picked to win a game it never played, which the pass
// counts as lost, and counts picks that no single outcome can make all come true. Under the other rules
// PossiblePoints is the most any outcome gives, so there the two agree on every bracket.

#include "analysis/engine.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/poolfixture.h"

#include <QTest>

#include <random>

Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

/// The engine's figures for a pool's state; a few samples, since the points and maxima do not depend on
/// the method.
analysis::Analysis analyse(const pool::Pool &pool)
{
    analysis::Options options;
    options.samples = 64;
    options.randomSeed = 1;
    options.threads = 1;
    return *analysis::analyse(analysis::poolState(pool), options);
}

std::int64_t stored(const pool::Table &players, int row, std::string_view field)
{
    return std::get<std::int32_t>(players.valueAt(row, players.fieldIndex(field)));
}

/// Makes some players' brackets inconsistent: a later pick that is not among its game's earlier picks.
void breakBrackets(pool::Table &players, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto &canonical = pool::canonicalSlots();
    std::uniform_int_distribution<std::size_t> laterSlot(40, canonical.size() - 1);
    std::uniform_int_distribution<std::size_t> earlierSlot(0, 39);
    for (int row = 0; row < players.recordCount(); row += 3) {
        players.moveTo(row);
        players.edit();
        for (int change = 0; change < 4; ++change)
            players.setText(canonical[laterSlot(random)], players.text(canonical[earlierSlot(random)]));
        players.post();
    }
}

} // namespace

class TestEngineScoring : public QObject {
    Q_OBJECT

private slots:
    void engineScoresAsThePass_data();
    void engineScoresAsThePass();
};

void TestEngineScoring::engineScoresAsThePass_data()
{
    QTest::addColumn<int>("fullRounds");
    QTest::addColumn<int>("extraGames");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<pool::ScoringRule>("rule");
    for (const auto rule : {pool::ScoringRule::Round, pool::ScoringRule::SeedBonus,
                            pool::ScoringRule::UpsetBonus, pool::ScoringRule::SeedMultiplier}) {
        for (const bool consistent : {true, false}) {
            const char *brackets = consistent ? "consistent" : "some inconsistent";
            for (const auto &[rounds, games] :
                 {std::pair{0, 0}, {1, 0}, {2, 4}, {3, 5}, {4, 2}, {5, 1}, {6, 0}})
                QTest::addRow("%d rounds and %d games played, %s, %s", rounds, games, brackets,
                              pool::scoringRuleName(rule).data())
                    << rounds << games << consistent << rule;
        }
    }
}

void TestEngineScoring::engineScoresAsThePass()
{
    QFETCH(int, fullRounds);
    QFETCH(int, extraGames);
    QFETCH(bool, consistent);
    QFETCH(pool::ScoringRule, rule);
    const auto folder = testsupport::PoolFolder::generated(
        {.players = 60, .fullRounds = fullRounds, .extraGames = extraGames, .seed = 31});
    pool::savePoolSettings(folder->folder(), {rule, std::nullopt});
    const auto pool = folder->openPool(pool::Access::ReadOnly);
    pool::Table &players = pool->players();
    if (!consistent)
        breakBrackets(players, 7);
    scoring::calcPoints(*pool, scoring::Scope::All);
    const analysis::Analysis engine = analyse(*pool);

    QCOMPARE(engine.players.size(), std::size_t(players.recordCount()));
    for (int row = 0; row < players.recordCount(); ++row) {
        const analysis::PlayerOdds &odds = engine.players[std::size_t(row)];
        QCOMPARE(odds.lastName, players.textAt(row, players.fieldIndex(pool::fields::kLastName)));
        QCOMPARE(odds.points, stored(players, row, pool::fields::kPoints));
        if (consistent || rule != pool::ScoringRule::Round)
            QCOMPARE(odds.maxPoints, stored(players, row, pool::fields::kPossiblePoints));
    }
}

QTEST_GUILESS_MAIN(TestEngineScoring)
#include "test_enginescoring.moc"
