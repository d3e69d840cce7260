#pragma once

#include "analysis/frontier.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace analysis {

/// How many players can finish with more points than a given one: the fewest or the most over every outcome.
struct PlaceBound {
    int above = 0;
    /// False when the search ran out of nodes first: `above` is then the best an outcome was found to give,
    /// not proved the best there is.
    bool proved = true;
};

/// Branch and bound over the open games, the games of the highest rounds first so that the bounds on points
/// tighten early. For one entity at a time it keeps the players certainly above it apart, drops those
/// certainly not above it and branches only while the rest could change the count. The bounds are on the
/// differences to the entity's points, so that a player who picked as it did is not counted as able to pass
/// it where they gain or lose together.
class PlaceSearch {
public:
    /// `absolute` is the subproblem with nothing fixed, whose points tell which winners to try first.
    PlaceSearch(const Subproblem &absolute, const std::atomic<bool> &stop);

    PlaceBound fewestAbove(int entity, std::uint64_t nodeBudget);
    PlaceBound mostAbove(int entity, std::uint64_t nodeBudget);

private:
    enum class Goal { Fewest, Most };

    PlaceBound search(int entity, Goal goal, std::uint64_t nodeBudget);
    void visit(int depth, int above);
    /// Sorts out the other entities against the searched one; returns how many players are certainly above.
    int settle(ScoreLevel &level) const;
    int playersIn(const ScoreLevel &level) const;
    const std::vector<int> &orderedCandidates(int slot, int depth);

    const Subproblem &m_absolute;
    Subproblem m_relative;
    const std::atomic<bool> &m_stop;
    Frontier m_frontier;
    std::vector<ScoreLevel> m_levels;
    std::vector<std::vector<int>> m_order; ///< candidates in the order tried, at each depth
    int m_entity = 0;
    Goal m_goal = Goal::Fewest;
    int m_best = 0;  ///< the best count an outcome was found to give
    int m_bound = 0; ///< the root's bound: reaching it ends the search
    std::uint64_t m_nodes = 0;
    std::uint64_t m_budget = 0;
    bool m_done = false;
    bool m_exhausted = false;
};

} // namespace analysis
