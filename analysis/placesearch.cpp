#include "analysis/placesearch.h"

#include <algorithm>

namespace analysis {

PlaceSearch::PlaceSearch(const Subproblem &absolute, const std::atomic<bool> &stop)
    : m_absolute(absolute)
    , m_relative(absolute.problem())
    , m_stop(stop)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1))
    , m_order(static_cast<std::size_t>(kSlotCount + 1)) {
    for (ScoreLevel &level : m_levels)
        level.reserve(absolute.problem().entityCount());
}

PlaceBound PlaceSearch::fewestAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Fewest, nodeBudget);
}

PlaceBound PlaceSearch::mostAbove(int entity, std::uint64_t nodeBudget) {
    return search(entity, Goal::Most, nodeBudget);
}

int PlaceSearch::playersIn(const ScoreLevel &level) const {
    int players = 0;
    for (int i = 0; i < level.size; ++i)
        players += m_relative.problem().entity(level.ids[static_cast<std::size_t>(i)]).players;
    return players;
}

PlaceBound PlaceSearch::search(int entity, Goal goal, std::uint64_t nodeBudget) {
    if (m_relative.roots().empty() || m_entity != entity || m_relative.baseScores()[entity] != 0)
        m_relative.build({}, entity);
    m_entity = entity;
    m_goal = goal;
    m_budget = nodeBudget;
    m_nodes = 0;
    m_done = false;
    m_exhausted = false;

    ScoreLevel &root = m_levels.front();
    root.start(m_relative, entity);
    const int others = playersIn(root);
    // The root's bounds: what is settled there, plus for the most the players still uncertain.
    ScoreLevel copy = root;
    const int settledAbove = settle(copy);
    m_bound = goal == Goal::Fewest ? settledAbove : settledAbove + playersIn(copy);
    m_best = goal == Goal::Fewest ? others + 1 : -1;

    m_frontier.reset(m_relative);
    visit(0, 0);
    return PlaceBound{m_best, !m_exhausted};
}

/// Scores are relative to the searched entity's, whose own are 0 throughout.
int PlaceSearch::settle(ScoreLevel &level) const {
    const Problem &problem = m_relative.problem();
    int above = 0;
    int kept = 0;
    for (int i = 0; i < level.size; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (level.least[k] > 0) {
            above += problem.entity(level.ids[k]).players;
            continue;
        }
        if (level.most[k] <= 0)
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
    ScoreLevel &level = m_levels[static_cast<std::size_t>(depth)];
    above += settle(level);
    if (m_goal == Goal::Fewest ? above >= m_best : above + playersIn(level) <= m_best)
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

    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_relative, position);
    const double rest = m_frontier.chance();
    ScoreLevel &next = m_levels[static_cast<std::size_t>(depth + 1)];
    for (int pair : orderedCandidates(slot.slot, depth)) {
        level.advance(m_relative, pair, next);
        const int added = m_frontier.open(m_relative, pair);
        visit(depth + 1, above);
        m_frontier.drop(added, rest);
        if (m_done || m_exhausted)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

/// The searched entity's own prospects decide the order: for the fewest above, the winner that leaves it
/// the most points first; for the most above, the one that leaves it the fewest.
const std::vector<int> &PlaceSearch::orderedCandidates(int slot, int depth) {
    std::vector<int> &pairs = m_order[static_cast<std::size_t>(depth)];
    pairs = m_relative.candidatePairs(slot);
    const Score *own = m_absolute.block(m_entity);
    std::stable_sort(pairs.begin(), pairs.end(), [&](int a, int b) {
        const Score mostA = own[Subproblem::mostDropAt(a)], mostB = own[Subproblem::mostDropAt(b)];
        const Score leastA = own[Subproblem::leastRiseAt(a)], leastB = own[Subproblem::leastRiseAt(b)];
        if (m_goal == Goal::Fewest)
            return mostA != mostB ? mostA > mostB : leastA > leastB;
        return leastA != leastB ? leastA < leastB : mostA < mostB;
    });
    return pairs;
}

} // namespace analysis
