#pragma once

#include "analysis/problem.h"
#include "analysis/widths.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace analysis {

/// Shares are summed as whole numbers of 2^-32, so that sums do not depend on the order in which threads
/// add them and a run with a given random seed gives the same figures on any number of threads.
constexpr std::uint64_t kShareOne = std::uint64_t(1) << 32;

/// What a pool pays, as the sampler weighs it: the number of paid places and, when money is shown, each
/// place's part of all that is paid (empty otherwise).
struct PaidPlaces {
    int places = 1;
    std::vector<double> prizeFractions;
};

/// Sums over samples, per entity and counted for each of its players, and per ready game and result.
struct SampleTotals {
    int places = 1;
    std::uint64_t samples = 0;
    std::vector<std::uint64_t> wins;
    std::vector<std::uint64_t> ties;
    std::vector<std::uint64_t> placeShare;   ///< [entity][place], in kShareOne units; place 0 is the win
    std::vector<std::uint64_t> placeSquares; ///< the squares of those shares, in kShareOne units
    std::vector<std::uint64_t> prize;        ///< the part of all that is paid, in kShareOne units
    std::vector<std::uint64_t> prizeSquares;
    /// For each ready game, how often each side won it, and each entity's win share in the samples it did.
    std::vector<std::array<std::uint64_t, 2>> readyWins;
    std::vector<std::uint64_t> readyShare; ///< [ready game][side][entity]

    void reset(int entities, int readyGames, int paidPlaces);
    void add(const SampleTotals &other);
    std::size_t at(int entity, int place) const
    {
        return static_cast<std::size_t>(entity) * static_cast<std::size_t>(places) +
               static_cast<std::size_t>(place);
    }
};

/// What the samplers of a run draw and add up, worked out once and shared: the open games in order, the
/// chances of their results, and every entity's points per result in the narrowest width that holds them.
/// The games of a small open subtree are added up as one: a row for each of the subtree's outcomes, so that
/// a sample adds one row there instead of one per game.
class SamplePlan {
public:
    explicit SamplePlan(const Problem &problem);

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
    template <typename Value> void fillRows(std::vector<Value> &values);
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
    /// The base points, then each pair's row, then each block's rows, in the plan's width.
    std::size_t m_pairRows = 0;
    std::vector<std::int16_t> m_values16;
    std::vector<std::int32_t> m_values32;
    std::vector<Score> m_values64;
};

/// Draws outcomes of the open games under the model and scores every entity in each.
class Sampler {
public:
    static constexpr std::uint64_t kChunkSize = 4096;

    Sampler(const SamplePlan &plan, const PaidPlaces &paid, const std::atomic<bool> &stop);

    /// Draws `count` samples of chunk number `chunk`: the same chunk of the same random seed always draws
    /// the same outcomes. False when a stop request cut it short.
    bool drawChunk(std::uint64_t randomSeed, std::uint64_t chunk, std::uint64_t count, SampleTotals &totals);

private:
    template <typename Value> void draw(std::uint64_t &state, SampleTotals &totals);
    template <typename Value> void drawOutcome(std::uint64_t &state, Value *scores);
    template <typename Value> void credit(SampleTotals &totals, const Value *scores);
    /// Credits the entities level at `top`, over the places from `above` on; the players they hold.
    template <typename Value>
    int creditLevel(SampleTotals &totals, const Value *scores, Value top, int above);

    const SamplePlan &m_plan;
    const Problem &m_problem;
    PaidPlaces m_paid;
    const std::atomic<bool> &m_stop;
    std::size_t m_entities;
    std::vector<int> m_won;  ///< the pair that won each game
    std::vector<int> m_side; ///< the side that won it
    std::vector<std::int16_t> m_scores16;
    std::vector<std::int32_t> m_scores32;
    std::vector<Score> m_scores64;
    std::vector<int> m_level; ///< the entities level at the points creditLevel() looked at
    std::size_t m_levelSize = 0;
    std::vector<int> m_first;
};

} // namespace analysis
