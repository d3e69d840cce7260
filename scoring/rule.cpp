/*
 * Keeps one value per scored round and prices a game by its round alone.
 */
#include "scoring/rule.h"

#include "pool/slotmodel.h"
#include "pool/table.h"

namespace scoring {

PointsRule::PointsRule(const RoundValues &roundValues)
    : m_roundValues(roundValues)
{
}

PointsRule PointsRule::fromPointsTable(const pool::Table &points)
{
    RoundValues values{};
    for (int round = kFirstScoredRound; round < kFirstScoredRound + kRoundCount; ++round)
        values[static_cast<std::size_t>(round - kFirstScoredRound)] =
            points.number(pool::pointsFieldOfRound(round));
    return PointsRule(values);
}

std::int64_t PointsRule::roundValue(int round) const
{
    // Round 2 reads index 0 and round 7 index 5. Any other round makes at() throw, since a
    // negative difference becomes a huge unsigned index.
    return m_roundValues.at(static_cast<std::size_t>(round - kFirstScoredRound));
}

std::int64_t PointsRule::pointsOf(const Game &game) const
{
    return roundValue(game.round);
}

} // namespace scoring
