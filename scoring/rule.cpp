#include "scoring/rule.h"

#include "pool/slotmodel.h"
#include "pool/table.h"

#include <algorithm>
#include <limits>

namespace scoring {

PointsRule::PointsRule(const RoundValues &roundValues, pool::ScoringRule rule)
    : m_roundValues(roundValues)
    , m_rule(rule)
{
}

PointsRule PointsRule::fromPointsTable(const pool::Table &points, pool::ScoringRule rule)
{
    RoundValues values{};
    for (int round = kFirstScoredRound; round < kFirstScoredRound + kRoundCount; ++round)
        values[static_cast<std::size_t>(round - kFirstScoredRound)] =
            points.number(pool::pointsFieldOfRound(round));
    return PointsRule(values, rule);
}

std::int64_t PointsRule::roundValue(int round) const
{
    return m_roundValues.at(static_cast<std::size_t>(round - kFirstScoredRound));
}

std::int64_t PointsRule::pointsOf(const Game &game) const
{
    const std::int64_t value = roundValue(game.round);
    switch (m_rule) {
    case pool::ScoringRule::Round:
        break;
    case pool::ScoringRule::SeedBonus:
        return value + game.winnerSeed;
    case pool::ScoringRule::UpsetBonus:
        return value + std::max(0, game.winnerSeed - game.loserSeed);
    case pool::ScoringRule::SeedMultiplier:
        return value * game.winnerSeed;
    }
    return value;
}

std::pair<std::int64_t, std::int64_t> PointsRule::totalRange() const
{
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (int round = kFirstScoredRound; round <= pool::kChampionRound; ++round) {
        const std::int64_t games = std::int64_t(1) << (pool::kChampionRound - round);
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        std::int64_t high = std::numeric_limits<std::int64_t>::min();
        for (int winner = 0; winner <= pool::kSeedsPerRegion; ++winner) {
            for (int loser : {0, pool::kSeedsPerRegion}) {
                const std::int64_t points = pointsOf(Game{round, winner, loser});
                low = std::min(low, points);
                high = std::max(high, points);
            }
        }
        // A wrong pick earns nothing, so a game adds at least min(0, low) and at most max(0, high).
        lowest += games * std::min<std::int64_t>(0, low);
        highest += games * std::max<std::int64_t>(0, high);
    }
    return {lowest, highest};
}

std::optional<std::string> PointsRule::overflowProblem() const
{
    if (m_rule == pool::ScoringRule::Round)
        return std::nullopt;
    const auto [lowest, highest] = totalRange();
    if (lowest >= std::numeric_limits<std::int32_t>::min() &&
        highest <= std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return "under the " + std::string(pool::scoringRuleName(m_rule)) +
           " rule a player's points could reach " +
           std::to_string(highest < 0 || lowest < -highest ? lowest : highest) +
           ", more than the points and possible points of a player can hold (" +
           std::to_string(std::numeric_limits<std::int32_t>::max()) + "); lower the points per round";
}

std::string describeRule(pool::ScoringRule rule)
{
    const std::string name(pool::scoringRuleName(rule));
    switch (rule) {
    case pool::ScoringRule::Round:
        break;
    case pool::ScoringRule::SeedBonus:
        return name + ": a correct pick earns its round's points plus the winner's seed";
    case pool::ScoringRule::UpsetBonus:
        return name + ": a correct pick earns its round's points, plus the seed difference when the worse "
                      "seed wins";
    case pool::ScoringRule::SeedMultiplier:
        return name + ": a correct pick earns its round's points times the winner's seed";
    }
    return name + ": a correct pick earns its round's points";
}

} // namespace scoring
