#include "analysis/placesearch.h"

#include "analysis/rowops.h"

#include <algorithm>

namespace analysis {

PlaceSearch::PlaceSearch(const Subproblem &absolute, const std::atomic<bool> &stop)
    : m_absolute(absolute)
    , m_relative(absolute.problem())
    , m_stop(stop)
    , m_stride(static_cast<std::size_t>(absolute.problem().entityCount()))
    , m_most((kSlotCount + 1) * m_stride)
    , m_least((kSlotCount + 1) * m_stride)
    , m_weights(m_stride)
    , m_order(kSlotCount) {}

PlaceBound PlaceSearch::fewestAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Fewest, nodeBudget);
}

PlaceBound PlaceSearch::mostAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Most, nodeBudget);
}

/// The relative subproblem, the weights and the order of candidates for an entity and goal.
void PlaceSearch::prepare(int entity) {
    const Problem &problem = m_relative.problem();
    if (entity != m_entity) {
        m_relative.build(entity, true);
        for (int e = 0; e < problem.entityCount(); ++e)
            m_weights[static_cast<std::size_t>(e)] = e == entity ? 0 : problem.entity(e).players;
    }
    if (entity == m_entity && m_goal == m_orderedFor)
        return;
    // The searched entity's own prospects decide the order: for the fewest above, the winner that leaves it
    // the most points first; for the most above, the one that leaves it the fewest.
    const Score *own = m_absolute.block(entity);
    for (int slot : problem.openSlots()) {
        std::vector<int> &pairs = m_order[static_cast<std::size_t>(slot)];
        pairs = m_relative.candidatePairs(slot);
        std::stable_sort(pairs.begin(), pairs.end(), [&](int a, int b) {
            const Score mostA = own[Subproblem::mostDropAt(a)], mostB = own[Subproblem::mostDropAt(b)];
            const Score leastA = own[Subproblem::leastRiseAt(a)], leastB = own[Subproblem::leastRiseAt(b)];
            if (m_goal == Goal::Fewest)
                return mostA != mostB ? mostA > mostB : leastA > leastB;
            return leastA != leastB ? leastA < leastB : mostA < mostB;
        });
    }
    m_entity = entity;
    m_orderedFor = m_goal;
}

PlaceBound PlaceSearch::search(int entity, Goal goal, std::uint64_t nodeBudget) {
    m_goal = goal;
    prepare(entity);
    m_budget = nodeBudget;
    m_nodes = 0;
    m_done = false;
    m_exhausted = false;

    const Score *base = m_relative.baseScores();
    Score *most = this->most(0);
    Score *least = this->least(0);
    for (std::size_t e = 0; e < m_stride; ++e) {
        const Score *values = m_relative.block(int(e));
        most[e] = least[e] = base[e];
        for (int slot : m_relative.roots()) {
            most[e] += values[m_relative.freeMaxAt(slot)];
            least[e] += values[m_relative.freeMinAt(slot)];
        }
    }
    const rowops::Standing root = rowops::standing(m_stride, most, least, m_weights.data());
    std::int64_t others = 0;
    for (const std::int32_t weight : m_weights)
        others += weight;
    m_bound = goal == Goal::Fewest ? root.above : root.above + root.uncertain;
    m_best = goal == Goal::Fewest ? others + 1 : -1;

    m_frontier.reset(m_relative);
    visit(0);
    return PlaceBound{int(m_best), !m_exhausted};
}

void PlaceSearch::visit(int depth) {
    if (m_done || m_exhausted)
        return;
    const rowops::Standing standing = rowops::standing(m_stride, most(depth), least(depth), m_weights.data());
    if (m_goal == Goal::Fewest ? standing.above >= m_best : standing.above + standing.uncertain <= m_best)
        return;
    if (standing.uncertain == 0 || m_frontier.empty()) {
        m_best = standing.above;
        m_done = m_best == m_bound;
        return;
    }
    if (++m_nodes > m_budget || (m_nodes % 1024 == 0 && m_stop.load(std::memory_order_relaxed))) {
        m_exhausted = true;
        return;
    }

    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_relative, position);
    const double rest = m_frontier.chance();
    const std::size_t entities = m_stride;
    for (int pair : m_order[static_cast<std::size_t>(slot.slot)]) {
        const Score *row = m_relative.pairRow(pair);
        rowops::add(entities, most(depth), row + entities, most(depth + 1));
        rowops::add(entities, least(depth), row + 2 * entities, least(depth + 1));
        const int added = m_frontier.open(m_relative, pair);
        visit(depth + 1);
        m_frontier.drop(added, rest);
        if (m_done || m_exhausted)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

} // namespace analysis
