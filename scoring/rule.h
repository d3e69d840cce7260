#pragma once

#include "pool/poolsettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pool {
class Table;
}

/// The rule every figure of a pool is scored by, in one place: the scoring pass, the board's and the sheets'
/// marks and the outcome analysis all decide games and hits, and value them, through these.
namespace scoring {

/// A master slot is decided once its text is greater than a single blank in a comparison by character
/// codes: an absent value, the empty text and a lone blank leave the game open. Inline, as the scoring pass
/// and the engine ask it for every slot of every player.
inline bool isDecided(std::string_view master)
{
    return master.compare(" ") > 0;
}

/// A pick hits when its slot is decided and it is the master's team exactly: as stored, untrimmed,
/// case-sensitive.
inline bool isHit(std::string_view pick, std::string_view master)
{
    return isDecided(master) && pick == master;
}

/// A game as the points of a correct pick in it see it.
struct Game {
    int round = 0;      ///< 2..7, the round of the slot the game's winner fills
    int winnerSeed = 0; ///< 1..16, 0 when the winner cannot be traced to a first-round field
    int loserSeed = 0;  ///< the same for the team it beat
};

/// What a correct pick earns under the pool's rule, from its game's round value in the points table
/// (R2 .. R6, Champion) and, for the bonus rules, the seeds of the game's teams. A wrong or blank pick
/// earns nothing under every rule.
class PointsRule {
public:
    static constexpr int kFirstScoredRound = 2;
    static constexpr int kRoundCount = 6;
    using RoundValues = std::array<std::int64_t, kRoundCount>;

    /// The values of rounds 2..7 in order.
    explicit PointsRule(const RoundValues &roundValues, pool::ScoringRule rule = pool::ScoringRule::Round);
    /// The values of the points table's current record; an empty value, or no record, counts as 0.
    static PointsRule fromPointsTable(const pool::Table &points,
                                      pool::ScoringRule rule = pool::ScoringRule::Round);

    pool::ScoringRule rule() const { return m_rule; }
    std::int64_t roundValue(int round) const;
    /// The points a correct pick of the game's winner earns.
    std::int64_t pointsOf(const Game &game) const;
    /// True when a correct pick's points depend on the seed of the team its winner beats.
    bool dependsOnLoser() const { return m_rule == pool::ScoringRule::UpsetBonus; }

    /// The lowest and highest total a whole bracket can reach under this rule, over every seed of every
    /// game; used to refuse rules and round values whose totals a stored 32-bit figure cannot hold.
    std::pair<std::int64_t, std::int64_t> totalRange() const;
    /// Why totals under this rule may not fit the players' Points and PossiblePoints; none when they
    /// fit. The rule of the spreadsheet-era pools, Round, clamps as it always has and is never refused.
    std::optional<std::string> overflowProblem() const;

private:
    RoundValues m_roundValues;
    pool::ScoringRule m_rule;
};

/// Totals under a rule that would not fit the stored figures; its text says which rule and why.
class ScoringRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One line for people: the rule's name and what a correct pick earns under it.
std::string describeRule(pool::ScoringRule rule);

} // namespace scoring
