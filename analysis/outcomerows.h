#pragma once

#include "analysis/outcome.h"
#include "analysis/problem.h"
#include "analysis/rowbuffer.h"
#include "analysis/widths.h"

#include <cstdint>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace analysis {

/// Shares are summed as whole numbers of 2^-32, so that sums do not depend on the order in which threads
/// add them and a run with a given random seed gives the same figures on any number of threads.
constexpr std::uint64_t kShareOne = std::uint64_t(1) << 32;

/// Every entity's points per result of each open game, in the narrowest width that holds them, with the open
/// games in order and the chances of their results: worked out once for a run and shared by the samplers,
/// which draw outcomes with them, and the searches, which score the outcomes they start from. With `blocks`,
/// the games of a small open subtree are added up as one too: a row for each of the subtree's outcomes, so
/// that a sample adds one row there instead of one per game.
class OutcomeRows {
public:
    /// Throws RunStopped when `stop` is requested while it is built.
    OutcomeRows(const Problem &problem, bool blocks, const std::stop_token &stop = {});

    /// Room for the points of every entity in the rows' width, for one thread.
    class Scratch {
    public:
        template <typename Value> Value *values(std::size_t count)
        {
            if constexpr (std::is_same_v<Value, std::int16_t>)
                return sized(m_values16, count);
            else if constexpr (std::is_same_v<Value, std::int32_t>)
                return sized(m_values32, count);
            else
                return sized(m_values64, count);
        }

    private:
        template <typename Value> static Value *sized(std::vector<Value> &values, std::size_t count)
        {
            values.resize(count);
            return values.data();
        }
        std::vector<std::int16_t> m_values16;
        std::vector<std::int32_t> m_values32;
        std::vector<Score> m_values64;
    };

    /// Every entity's points in a complete outcome.
    void score(const Outcome &outcome, std::vector<Score> &scores, Scratch &scratch) const;
    /// The same in the rows' width.
    template <typename Value> void scoreAs(const Outcome &outcome, Value *scores) const;
    const std::int32_t *players() const { return m_players.data(); }
    /// Under a rule that pays for whom a winner beats: adds `sign` times the bonus of a deferred pair, its
    /// entry beating `loser`, to the points of the entities that picked it; nothing for other pairs.
    template <typename Value> void addBonus(Value *scores, int pair, int loser, int sign = 1) const
    {
        if (!m_problem.isDeferred(pair))
            return;
        const auto bonus = static_cast<Value>(sign * m_problem.bonusAgainst(pair, loser));
        for (int e : m_problem.pickers(pair))
            scores[e] = static_cast<Value>(scores[e] + bonus);
    }
    /// The players with more points than the entity in a complete outcome.
    int playersAbove(const Outcome &outcome, int entity, Scratch &scratch) const;

    /// An open game: each side's team comes from an earlier game (fedBy) or is known (the pair it wins with).
    struct Game {
        int fedBy[2];
        int pair[2];
        int block = -1;     ///< the subtree added as one that holds the game, or -1
        int blockRoot = -1; ///< the block whose last game this is, or -1
    };
    struct Block {
        std::vector<int> games; ///< in order; a sample's outcome is the sides that won them, as bits
        std::size_t rows = 0;   ///< where its rows start, a row of entities for each outcome
    };

    const Problem &problem() const { return m_problem; }
    RowWidth width() const { return m_width; }
    const std::vector<Game> &games() const { return m_games; }
    const std::vector<Block> &blocks() const { return m_blocks; }
    const std::vector<std::size_t> &readyGames() const { return m_readyGames; }
    int pairAbove(int pair) const { return m_pairAbove[static_cast<std::size_t>(pair)]; }
    /// Entry a beats entry b when a draw of 32 bits is below this.
    std::uint64_t threshold(int a, int b) const
    {
        return m_threshold[static_cast<std::size_t>(a) * m_entries + static_cast<std::size_t>(b)];
    }
    template <typename Value> const Value *basePoints() const { return values<Value>(0); }
    template <typename Value> const Value *pairRow(int pair) const
    {
        return values<Value>(m_pairRows + static_cast<std::size_t>(pair) * m_stride);
    }
    template <typename Value> const Value *blockRow(int block, std::size_t outcome) const
    {
        return values<Value>(m_blocks[static_cast<std::size_t>(block)].rows + outcome * m_stride);
    }

private:
    void buildGames();
    void buildBlocks();
    template <typename Value> int aboveAs(const Outcome &outcome, int entity, Scratch &scratch) const;
    template <typename Value> void fillRows(RowBuffer<Value> &values, const std::stop_token &stop);
    template <typename Value> const Value *values(std::size_t at) const
    {
        if constexpr (std::is_same_v<Value, std::int16_t>)
            return m_values16.data() + at;
        else if constexpr (std::is_same_v<Value, std::int32_t>)
            return m_values32.data() + at;
        else
            return m_values64.data() + at;
    }

    const Problem &m_problem;
    RowWidth m_width;
    std::size_t m_stride;
    std::size_t m_entries;
    std::vector<Game> m_games;
    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_readyGames; ///< the games of Problem::readySlots()
    std::vector<int> m_pairAbove;          ///< the pair of the same entry one slot further up, or kNone
    std::vector<std::uint64_t> m_threshold;
    std::vector<std::int32_t> m_players; ///< players of each entity
    /// The base points, then each pair's row, then each block's rows, in the plan's width.
    std::size_t m_pairRows = 0;
    RowBuffer<std::int16_t> m_values16;
    RowBuffer<std::int32_t> m_values32;
    RowBuffer<Score> m_values64;
};

} // namespace analysis
