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
/// tighten early. For one entity at a time it counts the players certainly above it and those that may be,
/// and branches only while the latter could change the count. The bounds are on the differences to the
/// entity's points, so that a player who picked as it did is not counted as able to pass it where they gain
/// or lose together. Every entity is followed at every node, in rows by pair that the vector units go
/// through.
class PlaceSearch {
public:
    /// `absolute` is the subproblem whose blocks are built, whose points tell which winners to try first.
    PlaceSearch(const Subproblem &absolute, const std::atomic<bool> &stop);

    PlaceBound fewestAbove(int entity, std::uint64_t nodeBudget);
    PlaceBound mostAbove(int entity, std::uint64_t nodeBudget);
    /// Nodes the last search visited.
    std::uint64_t nodes() const { return m_nodes; }

private:
    enum class Goal { Fewest, Most };

    PlaceBound search(int entity, Goal goal, std::uint64_t nodeBudget);
    /// Every entity's bounds relative to the entity, by pair and slot, and the order of candidates.
    void prepare(int entity);
    void order();
    void visit(int depth);
    Score *row(std::size_t index) { return m_rows.data() + index * m_stride; }
    Score *mostDrop(int pair) { return row(std::size_t(pair) * 2); }
    Score *leastRise(int pair) { return row(std::size_t(pair) * 2 + 1); }
    Score *freeMax(int slot) { return row(m_freeRows + std::size_t(slot) * 2); }
    Score *freeMin(int slot) { return row(m_freeRows + std::size_t(slot) * 2 + 1); }
    Score *zeros() { return row(m_zeroRow); }
    Score *most(int depth) { return m_most.data() + static_cast<std::size_t>(depth) * m_stride; }
    Score *least(int depth) { return m_least.data() + static_cast<std::size_t>(depth) * m_stride; }

    const Subproblem &m_absolute;
    Subproblem m_structure; ///< this search's own, for the frontier's chances it keeps
    const std::atomic<bool> &m_stop;
    std::size_t m_stride;
    std::size_t m_freeRows;
    std::size_t m_zeroRow;
    /// mostDrop and leastRise rows of every pair, freeMax and freeMin rows of every slot, a row of zeros.
    std::vector<Score> m_rows;
    Frontier m_frontier;
    /// Every entity's bounds on its points less the searched entity's, at each depth.
    std::vector<Score> m_most;
    std::vector<Score> m_least;
    std::vector<std::int32_t> m_weights; ///< players of each entity; 0 for the searched one
    /// Each open slot's candidates in the order tried, for the searched entity and goal.
    std::vector<std::vector<int>> m_order;
    int m_entity = kNone;
    Goal m_goal = Goal::Fewest;
    Goal m_orderedFor = Goal::Fewest;
    int m_orderedEntity = kNone;
    std::int64_t m_best = 0;  ///< the best count an outcome was found to give
    std::int64_t m_bound = 0; ///< the root's bound: reaching it ends the search
    std::uint64_t m_nodes = 0;
    std::uint64_t m_budget = 0;
    bool m_done = false;
    bool m_exhausted = false;
};

} // namespace analysis
