#pragma once

#include <array>
#include <cstdint>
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
    int round = 0; ///< 2..7, the round of the slot the game's winner fills
};

/// What a correct pick earns: the value of its game's round from the points table (R2 .. R6, Champion).
class PointsRule {
public:
    static constexpr int kFirstScoredRound = 2;
    static constexpr int kRoundCount = 6;
    using RoundValues = std::array<std::int64_t, kRoundCount>;

    /// The values of rounds 2..7 in order.
    explicit PointsRule(const RoundValues &roundValues);
    /// The values of the points table's current record; an empty value, or no record, counts as 0.
    static PointsRule fromPointsTable(const pool::Table &points);

    std::int64_t roundValue(int round) const;
    /// The points a correct pick of the game's winner earns.
    std::int64_t pointsOf(const Game &game) const;

private:
    RoundValues m_roundValues;
};

} // namespace scoring
