#pragma once

#include "analysis/outcomerows.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace analysis {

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

    Sampler(const OutcomeRows &rows, const PaidPlaces &paid, const std::atomic<bool> &stop);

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

    const OutcomeRows &m_rows;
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
