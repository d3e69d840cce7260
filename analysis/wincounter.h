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
/// divided among those first); and that share split by the results of the ready games.
struct WinTotals {
    std::vector<std::uint64_t> wins;
    std::vector<std::uint64_t> ties;
    std::vector<double> share;
    std::vector<double> readyShare; ///< [ready game][side][entity]

    void reset(int entities, int readyGames);
    void add(const WinTotals &other);
};

/// Goes through every outcome of the open games depth first, the games of the highest rounds first. A
/// subtree in which one entity (or a group of entities whose points are settled and equal) is certain to
/// finish first is counted whole; entities that cannot reach first place in a subtree are left out of it;
/// once few entities and few outcomes are left, the outcomes are tallied instead of searched. The count is
/// split into tasks, each the subtree under a few decisions from the top.
class WinCounter {
public:
    /// The decisions leading to a task's subtree: a pair (slot, entry) for each slot decided.
    using Task = std::vector<int>;

    /// Tasks covering every outcome once: the search tree cut at the first depth that has at least `target`
    /// nodes, or at its leaves.
    static std::vector<Task> tasks(const Subproblem &sub, std::size_t target);

    WinCounter(const Subproblem &sub, const std::atomic<bool> &stop);

    /// Adds the counts of every outcome of the task's subtree to `totals`; false when stopped.
    bool count(const Task &task, WinTotals &totals);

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
    /// Takes the pair's entry's win of the pair's slot into the frontier, the chance and the ready games.
    double decide(int pair, int opponent);
    void undecide(int pair);
    bool stopNow();
    /// Counts the outcomes below the frontier for the entities when few enough are left; false otherwise.
    bool tally(const int *ids, const Score *now, int count, double chance);
    /// Counts the outcomes below the frontier for entities certain to be first together.
    void credit(const int *ids, int count, int open, double chance);
    /// Splits an entity's share of the outcomes below the frontier by the results of the ready games: those
    /// decided on the way down go one way, those under the frontier by their chances there; `below` is false
    /// when a tally has split the latter already.
    void splitShare(int entity, double share, bool below);

    const Subproblem &m_sub;
    const std::atomic<bool> &m_stop;
    bool m_stopped = false;
    std::uint64_t m_nodes = 0;
    Frontier m_frontier;
    FrontierTally m_tally;
    std::vector<ScoreLevel> m_levels;
    /// The result of each ready game decided on the way down: 0 upper, 1 lower, kNone not decided.
    std::vector<int> m_readyResult;
    WinTotals *m_totals = nullptr;
};

} // namespace analysis
