#include "analysis/placesearch.h"

#include <algorithm>

namespace analysis {

PlaceSearch::PlaceSearch(const Problem &problem, const std::atomic<bool> &stop)
    : m_sub(problem)
    , m_stop(stop)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1))
    , m_now(kSlotCount + 1)
    , m_most(kSlotCount + 1)
    , m_least(kSlotCount + 1) {
    for (ScoreLevel &level : m_levels)
        level.reserve(problem.entityCount());
}

PlaceBound PlaceSearch::fewestAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Fewest, nodeBudget);
}

PlaceBound PlaceSearch::mostAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Most, nodeBudget);
}

PlaceBound PlaceSearch::search(int entity, Goal goal, std::uint64_t nodeBudget) {
    const Problem &problem = m_sub.problem();
    m_sub.build({}, entity);
    m_entity = entity;
    m_goal = goal;
    m_budget = nodeBudget;
    m_nodes = 0;
    m_done = false;
    m_exhausted = false;

    const Score *base = m_sub.baseScores();
    std::vector<Score> most(base, base + problem.entityCount());
    std::vector<Score> least = most;
    for (int slot : m_sub.roots()) {
        for (int e = 0; e < problem.entityCount(); ++e) {
            most[static_cast<std::size_t>(e)] += m_sub.freeMax(slot)[e];
            least[static_cast<std::size_t>(e)] += m_sub.freeMin(slot)[e];
        }
    }
    ScoreLevel &root = m_levels.front();
    root.size = 0;
    int others = 0;
    for (int e = 0; e < problem.entityCount(); ++e) {
        const auto k = static_cast<std::size_t>(e);
        if (e == entity)
            continue;
        const auto to = static_cast<std::size_t>(root.size++);
        root.ids[to] = e;
        root.now[to] = base[k];
        root.most[to] = most[k];
        root.least[to] = least[k];
        others += problem.entity(e).players;
    }
    const auto self = static_cast<std::size_t>(entity);
    m_now[0] = base[self];
    m_most[0] = most[self];
    m_least[0] = least[self];

    // The root's bounds: what is settled there, plus for the most the players still uncertain.
    ScoreLevel copy = root;
    const int settledAbove = settle(copy, m_most[0], m_least[0]);
    int uncertain = 0;
    for (int i = 0; i < copy.size; ++i)
        uncertain += problem.entity(copy.ids[static_cast<std::size_t>(i)]).players;
    m_bound = goal == Goal::Fewest ? settledAbove : settledAbove + uncertain;
    m_best = goal == Goal::Fewest ? others + 1 : -1;

    m_frontier.reset(m_sub);
    visit(0, 0);
    return PlaceBound{m_best, !m_exhausted};
}

int PlaceSearch::settle(ScoreLevel &level, Score ownMost, Score ownLeast) const {
    const Problem &problem = m_sub.problem();
    int above = 0;
    int kept = 0;
    for (int i = 0; i < level.size; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (level.least[k] > ownMost) {
            above += problem.entity(level.ids[k]).players;
            continue;
        }
        if (level.most[k] <= ownLeast)
            continue;
        const auto to = static_cast<std::size_t>(kept++);
        level.ids[to] = level.ids[k];
        level.now[to] = level.now[k];
        level.most[to] = level.most[k];
        level.least[to] = level.least[k];
    }
    level.size = kept;
    return above;
}

void PlaceSearch::visit(int depth, int above) {
    if (m_done || m_exhausted)
        return;
    const Problem &problem = m_sub.problem();
    ScoreLevel &level = m_levels[static_cast<std::size_t>(depth)];
    const auto d = static_cast<std::size_t>(depth);
    above += settle(level, m_most[d], m_least[d]);
    int uncertain = 0;
    for (int i = 0; i < level.size; ++i)
        uncertain += problem.entity(level.ids[static_cast<std::size_t>(i)]).players;
    if (m_goal == Goal::Fewest ? above >= m_best : above + uncertain <= m_best)
        return;
    if (level.size == 0 || m_frontier.empty()) {
        m_best = above;
        m_done = m_best == m_bound;
        return;
    }
    if (++m_nodes > m_budget || (m_nodes % 1024 == 0 && m_stop.load(std::memory_order_relaxed))) {
        m_exhausted = true;
        return;
    }

    std::size_t position = 0;
    const Frontier::Slot slot = m_frontier.take(problem, position);
    const auto self = static_cast<std::size_t>(m_entity);
    for (int pair : orderedCandidates(slot.slot)) {
        level.advance(m_sub, slot.slot, pair, m_levels[d + 1]);
        m_now[d + 1] = m_now[d] + m_sub.gain(pair)[self];
        m_most[d + 1] = m_most[d] + m_sub.gainMax(pair)[self] - m_sub.freeMax(slot.slot)[self];
        m_least[d + 1] = m_least[d] + m_sub.gainMin(pair)[self] - m_sub.freeMin(slot.slot)[self];
        const int added = m_frontier.open(m_sub, pair);
        visit(depth + 1, above);
        m_frontier.drop(added);
        if (m_done || m_exhausted)
            break;
    }
    m_frontier.restore(slot, position);
}

/// The searched entity's own prospects decide the order: for the fewest above, the winner that leaves it
/// the most points first; for the most above, the one that leaves it the fewest.
std::vector<int> PlaceSearch::orderedCandidates(int slot) const {
    std::vector<int> pairs = m_sub.candidatePairs(slot);
    const auto self = static_cast<std::size_t>(m_entity);
    std::stable_sort(pairs.begin(), pairs.end(), [&](int a, int b) {
        const Score mostA = m_sub.gainMax(a)[self], mostB = m_sub.gainMax(b)[self];
        const Score leastA = m_sub.gainMin(a)[self], leastB = m_sub.gainMin(b)[self];
        if (m_goal == Goal::Fewest)
            return mostA != mostB ? mostA > mostB : leastA > leastB;
        return leastA != leastB ? leastA < leastB : mostA < mostB;
    });
    return pairs;
}

} // namespace analysis
