#include "analysis/subproblem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

Subproblem::Subproblem(const Problem &problem)
    : m_problem(problem)
    , m_fixed(kSlotCount, kNone)
    , m_start(problem.entries().size(), 0)
    , m_alive(problem.entries().size(), false)
    , m_candidates(kSlotCount)
    , m_openCount(kSlotCount, 0)
    , m_subtree(kSlotCount)
    , m_blockSize(static_cast<std::size_t>(problem.pairCount() * 3 + kSlotCount * 2))
    , m_freeOffset(problem.pairCount() * 3) {
    const auto pairs = static_cast<std::size_t>(problem.pairCount());
    m_steps.resize(pairs);
    m_below.resize(pairs);
    m_other.resize(pairs);
    m_siblingCount.resize(pairs);
    m_siblings.resize(pairs * kMaxSiblings);
    m_knownFactor.resize(pairs);
    m_winChance.resize(pairs);
    m_lossChance.resize(kSlotCount * problem.entries().size());
    m_base.resize(static_cast<std::size_t>(problem.entityCount()));
    m_blocks.resize(m_blockSize * static_cast<std::size_t>(problem.entityCount()));
}

double Subproblem::lossChance(int slot, int opponent) const {
    double &chance = m_lossChance[static_cast<std::size_t>(slot) * m_problem.entries().size() +
                                  static_cast<std::size_t>(opponent)];
    if (std::isnan(chance)) {
        chance = 0;
        for (int pair : candidatePairs(slot))
            chance += m_winChance[static_cast<std::size_t>(pair)] *
                      m_problem.beats(opponent, m_problem.pairEntry(pair));
    }
    return chance;
}

int Subproblem::sideEntry(int node) const {
    if (isSlotNode(node) && m_fixed[static_cast<std::size_t>(node)] != kNone)
        return m_fixed[static_cast<std::size_t>(node)];
    return m_problem.entryOfNode(node);
}

void Subproblem::build(const std::vector<int> &readyWinners, int relativeTo, bool pairRows) {
    const Problem &problem = m_problem;
    m_relativeTo = relativeTo;
    fixReadyGames(readyWinners);
    std::fill(m_lossChance.begin(), m_lossChance.end(), std::numeric_limits<double>::quiet_NaN());

    m_roots.clear();
    m_buildSteps.clear();
    m_openTotal = 0;
    for (int slot : problem.openSlots()) {
        auto &candidates = m_candidates[static_cast<std::size_t>(slot)];
        candidates.clear();
        if (!isOpen(slot))
            continue;
        int count = 1;
        for (int side = 0; side < 2; ++side) {
            const int child = problem.childOf(slot, side);
            if (isOpenNode(child))
                count += openCount(child);
        }
        m_openCount[static_cast<std::size_t>(slot)] = count;
        auto &subtree = m_subtree[static_cast<std::size_t>(slot)];
        subtree.clear();
        for (int side = 0; side < 2; ++side) {
            const int child = problem.childOf(slot, side);
            if (isOpenNode(child))
                subtree.insert(subtree.end(), subtreeSlots(child).begin(), subtreeSlots(child).end());
        }
        subtree.push_back(slot);
        const int end = problem.pairOffset(slot) + static_cast<int>(problem.candidates(slot).size());
        for (int pair = problem.pairOffset(slot); pair < end; ++pair) {
            if (m_alive[static_cast<std::size_t>(problem.pairEntry(pair))]) {
                candidates.push_back(pair);
                buildPair(slot, pair);
                const int other = m_other[static_cast<std::size_t>(pair)];
                m_buildSteps.push_back({pair, m_below[static_cast<std::size_t>(pair)],
                                        isOpenNode(other) ? freeMaxAt(other) : kNone, freeMaxAt(slot),
                                        candidates.size() == 1});
            }
        }
        const int parent = problem.parentOf(slot);
        if (parent == kNone || !problem.isOpen(parent)) {
            m_roots.push_back(slot);
            m_openTotal += count;
        }
    }
    for (int entity = 0; entity < problem.entityCount(); ++entity)
        buildBlock(entity);
    if (pairRows) {
        const auto entities = static_cast<std::size_t>(problem.entityCount());
        m_pairRows.resize(static_cast<std::size_t>(problem.pairCount()) * 3 * entities);
        for (const BuildStep &step : m_buildSteps) {
            Score *row = m_pairRows.data() + static_cast<std::size_t>(step.pair) * 3 * entities;
            for (std::size_t e = 0; e < entities; ++e) {
                const Score *values = block(int(e)) + gainAt(step.pair);
                row[e] = values[0];
                row[entities + e] = values[1];
                row[2 * entities + e] = values[2];
            }
        }
    }
}

void Subproblem::fixReadyGames(const std::vector<int> &readyWinners) {
    const Problem &problem = m_problem;
    std::fill(m_fixed.begin(), m_fixed.end(), kNone);
    for (std::size_t i = 0; i < readyWinners.size(); ++i)
        m_fixed[static_cast<std::size_t>(problem.readySlots()[i])] = readyWinners[i];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        m_open[index] = problem.isOpen(slot) && m_fixed[index] == kNone;
    }
    for (int e = 0; e < problem.entityCount(); ++e)
        m_base[static_cast<std::size_t>(e)] = problem.entity(e).points;
    for (std::size_t id = 0; id < problem.entries().size(); ++id) {
        const Entry &entry = problem.entries()[id];
        m_start[id] = 0;
        m_alive[id] = !entry.path.empty();
        const int first = m_alive[id] ? m_fixed[static_cast<std::size_t>(entry.path.front())] : kNone;
        if (first == kNone)
            continue;
        m_alive[id] = first == int(id);
        m_start[id] = 1;
        if (m_alive[id]) {
            const Score *hits = problem.hitRow(entry.pairs.front());
            for (std::size_t e = 0; e < m_base.size(); ++e)
                m_base[e] += hits[e];
        }
    }
    if (m_relativeTo != kNone) {
        const Score own = m_base[static_cast<std::size_t>(m_relativeTo)];
        for (Score &score : m_base)
            score -= own;
    }
}

void Subproblem::buildPair(int slot, int pair) {
    const Problem &problem = m_problem;
    const auto index = static_cast<std::size_t>(pair);
    const int entryId = problem.pairEntry(pair);
    const Entry &entry = problem.entry(entryId);
    const int step = problem.pairStep(pair);
    const int start = m_start[static_cast<std::size_t>(entryId)];
    const int below = step > start ? entry.pairs[static_cast<std::size_t>(step - 1)] : kNone;
    const int fromChild = step > start ? entry.path[static_cast<std::size_t>(step - 1)]
                          : start == 0 ? entry.node
                                       : entry.path.front();
    const int other =
        problem.childOf(slot, 0) == fromChild ? problem.childOf(slot, 1) : problem.childOf(slot, 0);
    const bool otherOpen = isOpenNode(other);
    m_steps[index] = step - start + 1;
    m_below[index] = below;
    m_other[index] = other;
    int *siblings = m_siblings.data() + index * kMaxSiblings;
    int &count = m_siblingCount[index];
    count = 0;
    if (otherOpen)
        siblings[count++] = other;
    if (below != kNone) {
        const int *further = this->siblings(below);
        for (int i = 0; i < siblingCount(below); ++i)
            siblings[count++] = further[i];
    }

    double againstOther = 0;
    if (otherOpen) {
        for (int opponent : candidatePairs(other))
            againstOther += m_winChance[static_cast<std::size_t>(opponent)] *
                            problem.beats(entryId, problem.pairEntry(opponent));
    } else {
        againstOther = problem.beats(entryId, sideEntry(other));
    }
    const double belowChance = below == kNone ? 1.0 : m_winChance[static_cast<std::size_t>(below)];
    const double belowKnown = below == kNone ? 1.0 : m_knownFactor[static_cast<std::size_t>(below)];
    m_winChance[index] = belowChance * againstOther;
    m_knownFactor[index] = belowKnown * (otherOpen ? 1.0 : againstOther);
}

void Subproblem::buildBlock(int entity) {
    const Problem &problem = m_problem;
    Score *block = m_blocks.data() + static_cast<std::size_t>(entity) * m_blockSize;
    const Score *hits = problem.entityHits(entity);
    const Score *ownHits = m_relativeTo == kNone ? nullptr : problem.entityHits(m_relativeTo);
    // Pass one: what the pair earns, and the most and least in the pair's subtree. Below the slot the
    // entry's own path earns what the pair below earns, and every open subtree beside the path (the other
    // children on the way) its free bounds; the pair below already holds those further down.
    for (const BuildStep &step : m_buildSteps) {
        const auto p = static_cast<std::size_t>(step.pair);
        const Score hit = hits[p] - (ownHits ? ownHits[p] : 0);
        Score gained = hit;
        Score most = hit;
        Score least = hit;
        if (step.below != kNone) {
            const Score *below = block + gainAt(step.below);
            gained += below[0];
            most += below[1];
            least += below[2];
        }
        if (step.otherFree != kNone) {
            most += block[step.otherFree];
            least += block[step.otherFree + 1];
        }
        Score *values = block + gainAt(step.pair);
        values[0] = gained;
        values[1] = most;
        values[2] = least;
        Score *free = block + step.slotFree;
        free[0] = step.first ? most : std::max(free[0], most);
        free[1] = step.first ? least : std::min(free[1], least);
    }
    // Pass two: the most and least become changes to the slot's free bounds.
    for (const BuildStep &step : m_buildSteps) {
        Score *values = block + gainAt(step.pair);
        values[1] -= block[step.slotFree];
        values[2] -= block[step.slotFree + 1];
    }
}

} // namespace analysis
