/*
 * Finds the fewest or most players that can finish above one entity by trying winners for the open
 * games, depth first. prepare() sets up bound rows for the entity and order() ranks the
 * candidates; both keep their work when the case is unchanged, and order() relies on the entity
 * prepare() has set. visit() then takes a game from the frontier and tries each winner, keeping
 * the best count in a member, so an object runs one search at a time.
 */
#include "analysis/placesearch.h"

#include "analysis/rowops.h"

#include <algorithm>

namespace analysis {

PlaceSearch::PlaceSearch(const Subproblem &absolute, const std::atomic<bool> &stop)
    : m_absolute(absolute)
    , m_structure(absolute.problem())
    , m_stop(stop)
    , m_stride(static_cast<std::size_t>(absolute.problem().entityCount()))
    , m_freeRows(static_cast<std::size_t>(absolute.problem().pairCount()) * 2)
    , m_zeroRow(m_freeRows + kSlotCount * 2)
    , m_rows((m_zeroRow + 1) * m_stride, 0)
    , m_most((kSlotCount + 1) * m_stride)
    , m_least((kSlotCount + 1) * m_stride)
    , m_weights(m_stride)
    , m_order(kSlotCount)
{
}

PlaceBound PlaceSearch::fewestAbove(int entity, std::uint64_t nodeBudget)
{
    return search(entity, Goal::Fewest, nodeBudget);
}

PlaceBound PlaceSearch::mostAbove(int entity, std::uint64_t nodeBudget)
{
    return search(entity, Goal::Most, nodeBudget);
}

void PlaceSearch::prepare(int entity)
{
    if (entity == m_entity)
        return;
    const Problem &problem = m_absolute.problem();
    const Score *own = problem.entityHits(entity);
    for (const Subproblem::BuildStep &step : m_structure.buildSteps()) {
        const bool below = step.below != kNone;
        const bool beside = step.beside != kNone;
        rowops::boundPair(m_stride, problem.hitRow(step.pair), own[step.pair],
                          below ? mostDrop(step.below) : zeros(), below ? leastRise(step.below) : zeros(),
                          beside ? freeMax(step.beside) : zeros(), beside ? freeMin(step.beside) : zeros(),
                          mostDrop(step.pair), leastRise(step.pair), freeMax(step.slot), freeMin(step.slot),
                          step.first);
    }
    // The pairs' bounds become changes to their slot's free bounds.
    for (const Subproblem::BuildStep &step : m_structure.buildSteps()) {
        // Has to be a second pass, since the first still reads the full bounds of pairs below and
        // slots beside. If a slot's free maximum is 12 and a pair's is 9, the pair's row becomes
        // -3, and adding it to a total turns the 12 into 9.
        rowops::subtract(m_stride, mostDrop(step.pair), freeMax(step.slot));
        rowops::subtract(m_stride, leastRise(step.pair), freeMin(step.slot));
    }
    for (int e = 0; e < problem.entityCount(); ++e)
        m_weights[static_cast<std::size_t>(e)] = e == entity ? 0 : problem.entity(e).players;
    m_entity = entity;
}

/// The searched entity's own prospects decide the order: for the fewest above, the winner that leaves it
/// the most points first; for the most above, the one that leaves it the fewest.
void PlaceSearch::order()
{
    if (m_entity == m_orderedEntity && m_goal == m_orderedFor)
        return;
    // Uses absolute points, because an entity's difference to itself is zero for every winner and
    // would rank nothing.
    const Score *own = m_absolute.block(m_entity);
    for (int slot : m_absolute.problem().openSlots()) {
        std::vector<int> &pairs = m_order[static_cast<std::size_t>(slot)];
        pairs = m_structure.candidatePairs(slot);
        std::stable_sort(pairs.begin(), pairs.end(), [&](int a, int b) {
            const Score mostA = own[Subproblem::mostDropAt(a)], mostB = own[Subproblem::mostDropAt(b)];
            const Score leastA = own[Subproblem::leastRiseAt(a)], leastB = own[Subproblem::leastRiseAt(b)];
            if (m_goal == Goal::Fewest)
                return mostA != mostB ? mostA > mostB : leastA > leastB;
            return leastA != leastB ? leastA < leastB : mostA < mostB;
        });
    }
    m_orderedEntity = m_entity;
    m_orderedFor = m_goal;
}

PlaceBound PlaceSearch::search(int entity, Goal goal, std::uint64_t nodeBudget)
{
    m_goal = goal;
    prepare(entity);
    order();
    m_budget = nodeBudget;
    m_nodes = 0;
    m_done = false;
    m_exhausted = false;

    const Problem &problem = m_absolute.problem();
    Score *most = this->most(0);
    Score *least = this->least(0);
    const Score own = problem.entity(entity).points;
    for (std::size_t e = 0; e < m_stride; ++e)
        most[e] = least[e] = problem.entity(int(e)).points - own;
    for (int slot : m_structure.roots()) {
        rowops::add(m_stride, most, freeMax(slot), most);
        rowops::add(m_stride, least, freeMin(slot), least);
    }
    const rowops::Standing root = rowops::standing(m_stride, most, least, m_weights.data());
    std::int64_t others = 0;
    for (const std::int32_t weight : m_weights)
        others += weight;
    m_bound = goal == Goal::Fewest ? root.above : root.above + root.uncertain;
    // Starts one worse than any possible count, so that the first outcome reached is accepted
    // whatever it gives.
    m_best = goal == Goal::Fewest ? others + 1 : -1;

    m_frontier.reset(m_structure);
    visit(0);
    return PlaceBound{int(m_best), !m_exhausted};
}

void PlaceSearch::visit(int depth)
{
    if (m_done || m_exhausted)
        return;
    const rowops::Standing standing = rowops::standing(m_stride, most(depth), least(depth), m_weights.data());
    // A node that can at most equal the best count is dropped. With a best of 5 when seeking the
    // fewest, 5 players certainly above are enough to give up here.
    if (m_goal == Goal::Fewest ? standing.above >= m_best : standing.above + standing.uncertain <= m_best)
        return;
    // With nobody uncertain, the count holds however the remaining games go, so they need not be
    // played. The test above has let only a better count through.
    if (standing.uncertain == 0 || m_frontier.empty()) {
        m_best = standing.above;
        m_done = m_best == m_bound;
        return;
    }
    // Counts only nodes about to branch, so a search settled at the root succeeds even with a
    // budget of 0. The stop flag is read every 1024 nodes, and a stop leaves the result unproved
    // just like a spent budget.
    if (++m_nodes > m_budget || (m_nodes % 1024 == 0 && m_stop.load(std::memory_order_relaxed))) {
        m_exhausted = true;
        return;
    }

    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_structure, position);
    const double rest = m_frontier.chance();
    for (int pair : m_order[static_cast<std::size_t>(slot.slot)]) {
        // The child's bounds go to the next depth's rows, so those of this depth stay intact for
        // the next candidate.
        rowops::add(m_stride, most(depth), mostDrop(pair), most(depth + 1));
        rowops::add(m_stride, least(depth), leastRise(pair), least(depth + 1));
        const int added = m_frontier.open(m_structure, pair);
        visit(depth + 1);
        m_frontier.drop(added, rest);
        if (m_done || m_exhausted)
            break;
    }
    // Reached after a break as well, so the frontier is put back on every way out of the loop.
    m_frontier.restore(slot, position, frontierChance);
}

} // namespace analysis
