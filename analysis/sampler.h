#pragma once

#include "analysis/problem.h"

#include <array>
#include <atomic>
#include <cstdint>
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

/// Draws outcomes of the open games under the model and scores every entity in each.
class Sampler {
public:
    static constexpr std::uint64_t kChunkSize = 4096;

    Sampler(const Problem &problem, const PaidPlaces &paid, const std::atomic<bool> &stop);

    /// Draws `count` samples of chunk number `chunk`: the same chunk of the same random seed always draws
    /// the same outcomes. False when a stop request cut it short.
    bool drawChunk(std::uint64_t randomSeed, std::uint64_t chunk, std::uint64_t count, SampleTotals &totals);

private:
    void drawOutcome(std::uint64_t &state);
    void credit(SampleTotals &totals);
    /// Credits the entities level at `top`, over the places from `above` on; the players they hold.
    int creditLevel(SampleTotals &totals, Score top, int above);

    const Problem &m_problem;
    PaidPlaces m_paid;
    const std::atomic<bool> &m_stop;
    std::vector<std::uint64_t> m_threshold; ///< entry a beats entry b when a draw is below [a][b]
    /// An open game: each side's team comes from an earlier game (fedBy) or is known (pair it wins with).
    struct Game {
        int fedBy[2];
        int pair[2];
    };
    std::vector<Game> m_games;
    std::vector<std::size_t> m_readyGames; ///< the games of Problem::readySlots()
    std::vector<int> m_pairAbove;          ///< the pair of the same entry one slot further up, or kNone
    std::vector<int> m_won;                ///< the pair that won each game
    std::vector<Score> m_basePoints;
    std::vector<Score> m_scores;
    std::vector<int> m_level;
    std::vector<int> m_first;
};

} // namespace analysis
