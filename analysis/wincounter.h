#pragma once

#include "analysis/frontier.h"
#include "analysis/tally.h"

#include <array>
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
/// out of it; once few entities and few outcomes are left, the outcomes are tallied instead of searched.
class WinCounter {
public:
    WinCounter(const Subproblem &sub, const std::atomic<bool> &stop);

    /// Adds the counts of every outcome to `totals` (the share scaled by `weight`); false when stopped.
    bool count(WinTotals &totals, double weight);

    /// Nodes visited so far, over every count.
    std::uint64_t nodes() const { return m_nodes; }

private:
    /// Two entities' points and bounds.
    struct Two {
        int id[2];
        Score now[2];
        Score most[2];
        Score least[2];
    };

    void visit(int depth, double chance, int open);
    void visitTwo(const Two &two, double chance, int open);
    bool stopNow();
    /// Counts the outcomes below the frontier for the entities when few enough are left; false otherwise.
    bool tally(const int *ids, const Score *now, int count, double chance);
    /// Counts the outcomes below the frontier for entities certain to be first together.
    void credit(const int *ids, int count, int open, double chance);

    const Subproblem &m_sub;
    const std::atomic<bool> &m_stop;
    bool m_stopped = false;
    std::uint64_t m_nodes = 0;
    Frontier m_frontier;
    FrontierTally m_tally;
    std::vector<ScoreLevel> m_levels;
    WinTotals *m_totals = nullptr;
    double m_weight = 1;
};

} // namespace analysis
