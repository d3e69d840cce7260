#pragma once

#include "analysis/frontier.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace analysis {

/// Per entity, counted for each of its players: outcomes in which the player is first alone, outcomes in
/// which the player shares first place, and the player's share of the probability (each outcome's chance,
/// divided among those first).
struct WinTotals {
    std::vector<std::uint64_t> wins;
    std::vector<std::uint64_t> ties;
    std::vector<double> share;

    void reset(int entities);
};

/// Goes through every outcome of a subproblem's open games depth first, the games of the highest rounds
/// first. A subtree in which one entity (or a group of entities whose points are settled and equal) is
/// certain to finish first is counted whole; entities that cannot reach first place in a subtree are left
/// out of it.
class WinCounter {
public:
    WinCounter(const Subproblem &sub, const std::atomic<bool> &stop);

    /// Adds the counts of every outcome to `totals` (the share scaled by `weight`); false when stopped.
    bool count(WinTotals &totals, double weight);
    /// Nodes visited so far, over every count.
    std::uint64_t nodes() const { return m_nodes; }
    std::uint64_t credits() const { return m_credits; }

private:
    void visit(int depth, double chance, int open);
    void credit(const ScoreLevel &level, int open, double chance);
    /// Goes through the outcomes of the frontier's few open games one by one.
    void walkOutcomes(const ScoreLevel &level, double chance);
    void walkGame(std::size_t game, double chance);
    void creditOutcome(double chance);

    /// An open game of the outcomes walked one by one: its slot, and for each side the earlier game feeding
    /// it (an index into m_games) or kNone for a known team.
    struct Game {
        int slot;
        int opponent;
        int feeder[2];
    };
    std::vector<Game> m_games;
    std::vector<int> m_winner;
    std::vector<int> m_winnerStep;
    std::vector<Score> m_walkScores;
    const ScoreLevel *m_walkLevel = nullptr;

    const Subproblem &m_sub;
    const std::atomic<bool> &m_stop;
    bool m_stopped = false;
    std::uint64_t m_nodes = 0;
    std::uint64_t m_credits = 0;
    Frontier m_frontier;
    std::vector<ScoreLevel> m_levels;
    WinTotals *m_totals = nullptr;
    double m_weight = 1;
};

} // namespace analysis
