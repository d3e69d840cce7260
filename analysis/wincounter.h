#pragma once

#include "analysis/fixedsum.h"
#include "analysis/frontier.h"
#include "analysis/tally.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace analysis {

/// Per entity, counted for each of its players: outcomes in which the player is first alone, outcomes in
/// which the player shares first place, and the player's share of the probability of each paid place (each
/// outcome's chance, a place shared equally among the players tied over it; place 1 is the win); and the win
/// share split by the results of the ready games. The shares are sums that do not depend on the order in
/// which the tasks were added.
struct WinTotals {
    int places = 1;
    std::vector<std::uint64_t> wins;
    std::vector<std::uint64_t> ties;
    std::vector<FixedSum> placeShare; ///< [entity][place]
    std::vector<FixedSum> readyShare; ///< [ready game][side][entity]

    void reset(int entities, int readyGames, int paidPlaces);
    double share(int entity, int place) const
    {
        return placeShare[static_cast<std::size_t>(entity) * static_cast<std::size_t>(places) +
                          static_cast<std::size_t>(place)]
            .value();
    }
};

/// Goes through every outcome of the open games depth first, the games of the highest rounds first. A
/// subtree in which the order of the entities that may still be paid is settled is counted whole; entities
/// certainly behind as many players as there are paid places are left out of it; once few entities and few
/// outcomes are left, the outcomes are tallied instead of searched. The count is split into tasks, each the
/// subtree under a few decisions from the top, each counted on its own and added to the totals when done.
class WinCounter {
public:
    /// The decisions leading to a task's subtree: a pair (slot, entry) for each slot decided.
    using Task = std::vector<int>;

    /// Tasks covering every outcome once: the search tree cut at the first depth that has at least `target`
    /// nodes, or at its leaves.
    static std::vector<Task> tasks(const Subproblem &sub, std::size_t target);

    /// `sub` is built for wins with the same number of paid places.
    WinCounter(const Subproblem &sub, int paidPlaces, const std::atomic<bool> &stop);

    enum class Result { Done, Stopped, OverLimit };

    /// Counts every outcome of the task's subtree, unless a stop is requested or the work would pass
    /// `workLimit`; flush() then adds the counts of a task done to the totals.
    Result count(const Task &task, std::uint64_t workLimit = UINT64_MAX);
    void flush(WinTotals &totals);

    /// The work of the last count: entities followed at each node and combinations tallied, a measure that
    /// depends only on the pool, not on the machine.
    std::uint64_t work() const { return m_work; }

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
    /// Keeps the level's entities that may still be paid; the count kept.
    int keepContenders(ScoreLevel &level);
    /// With one paid place and too many contenders to tally: drops those that one of the few leaders on sure
    /// points finishes ahead of in every outcome below, which the contenders' own bounds miss where the two
    /// picked alike.
    int dropBehindLeader(ScoreLevel &level);
    /// The least entity `leader` can finish ahead of entity `other` by, from a lead of `lead` points: each
    /// open game under the frontier taken on its own, at the winner that gives the leader the least against
    /// the other.
    Score leastLeadOver(int leader, int other, Score lead);
    /// The least a deferred pair's bonus can put one entity ahead of another by, from the numbers of the
    /// names they picked in its slot (Problem::pickIdAt()); 0 for other pairs.
    Score leastBonusDifference(int pair, int pickA, int pickB) const;
    /// ScoreLevel::settleBonus() for two entities.
    void settleBonus(Two &two, int waiting, int loser) const;
    /// True when the order of the level's entities is the same in every outcome below.
    static bool orderSettled(const ScoreLevel &level);
    /// Counts the outcomes below the frontier for the entities when few enough are left; false otherwise.
    bool tally(const int *ids, const Score *now, int count, double chance);
    /// Counts the outcomes below the frontier for entities certain to be first together.
    void creditFirst(const int *ids, int count, int open, double chance);
    /// Counts the outcomes below the frontier for entities whose order is settled.
    void creditOrdered(const ScoreLevel &level, int open, double chance);
    /// Adds a share of a place (0 for first) to an entity, and a win share to the ready games' results.
    void addPlaceShare(int entity, int place, double share);
    /// Splits an entity's share of the outcomes below the frontier by the results of the ready games: those
    /// decided on the way down go one way, those under the frontier by their chances there; `below` is false
    /// when a tally has split the latter already.
    void splitShare(int entity, double share, bool below);
    void touch(int entity);

    const Subproblem &m_sub;
    const int m_places;
    const std::atomic<bool> &m_stop;
    bool m_stopped = false;
    bool m_overLimit = false;
    std::uint64_t m_work = 0;
    std::uint64_t m_nextStopCheck = 0;
    std::uint64_t m_workLimit = UINT64_MAX;
    Frontier m_frontier;
    FrontierTally m_tally;
    std::vector<ScoreLevel> m_levels;
    /// The result of each ready game decided on the way down: 0 upper, 1 lower, kNone not decided.
    std::vector<int> m_readyResult;
    // The task's counts: for each entity touched, its wins and ties, its place shares ([entity][place]) and
    // its win shares by ready game ([game][side][entity]).
    std::vector<int> m_touched;
    std::vector<char> m_isTouched;
    std::vector<std::uint64_t> m_wins;
    std::vector<std::uint64_t> m_ties;
    std::vector<double> m_placeShare;
    std::vector<double> m_readyShare;
    std::vector<int> m_order; ///< scratch for keepContenders and dropBehindLeader
};

} // namespace analysis
