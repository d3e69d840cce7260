#include "analysis/subproblem.h"

#include <algorithm>

namespace analysis {

Subproblem::Subproblem(const Problem &problem)
    : m_problem(problem)
    , m_stride(static_cast<std::size_t>(problem.entityCount()))
    , m_fixed(kSlotCount, kNone)
    , m_open(kSlotCount, false)
    , m_start(problem.entries().size(), 0)
    , m_alive(problem.entries().size(), false)
    , m_candidates(kSlotCount)
    , m_openCount(kSlotCount, 0) {
    const auto pairs = static_cast<std::size_t>(problem.pairCount());
    m_steps.resize(pairs);
    m_below.resize(pairs);
    m_other.resize(pairs);
    m_knownFactor.resize(pairs);
    m_winChance.resize(pairs);
    m_base.resize(m_stride);
    for (auto *rows : {&m_gain, &m_gainMax, &m_gainMin})
        rows->resize(pairs * m_stride);
    for (auto *rows : {&m_freeMax, &m_freeMin})
        rows->resize(kSlotCount * m_stride);
}

double Subproblem::lossChance(int slot, int opponent) const {
    double chance = 0;
    for (int pair : candidatePairs(slot))
        chance += m_winChance[static_cast<std::size_t>(pair)] *
                  m_problem.beats(opponent, m_problem.pairEntry(pair));
    return chance;
}

int Subproblem::sideEntry(int node) const {
    if (isSlotNode(node) && m_fixed[static_cast<std::size_t>(node)] != kNone)
        return m_fixed[static_cast<std::size_t>(node)];
    return m_problem.entryOfNode(node);
}

void Subproblem::build(const std::vector<int> &readyWinners, int relativeTo) {
    const Problem &problem = m_problem;
    m_relativeTo = relativeTo;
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
        if (first != kNone) {
            m_alive[id] = first == int(id);
            m_start[id] = 1;
            if (m_alive[id]) {
                const Score *hits = problem.hitRow(entry.pairs.front());
                for (std::size_t e = 0; e < m_stride; ++e)
                    m_base[e] += hits[e];
            }
        }
    }

    if (relativeTo != kNone) {
        const Score own = m_base[static_cast<std::size_t>(relativeTo)];
        for (Score &score : m_base)
            score -= own;
    }

    m_roots.clear();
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
        const int end = problem.pairOffset(slot) + static_cast<int>(problem.candidates(slot).size());
        for (int pair = problem.pairOffset(slot); pair < end; ++pair) {
            if (m_alive[static_cast<std::size_t>(problem.pairEntry(pair))]) {
                candidates.push_back(pair);
                buildPair(slot, pair);
            }
        }
        Score *most = row(m_freeMax, slot);
        Score *least = row(m_freeMin, slot);
        std::copy_n(gainMax(candidates.front()), m_stride, most);
        std::copy_n(gainMin(candidates.front()), m_stride, least);
        for (int pair : candidates) {
            const Score *high = gainMax(pair);
            const Score *low = gainMin(pair);
            for (std::size_t e = 0; e < m_stride; ++e) {
                most[e] = std::max(most[e], high[e]);
                least[e] = std::min(least[e], low[e]);
            }
        }
        const int parent = problem.parentOf(slot);
        if (parent == kNone || !problem.isOpen(parent)) {
            m_roots.push_back(slot);
            m_openTotal += count;
        }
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

    const Score *hits = problem.hitRow(pair);
    const Score own = m_relativeTo == kNone ? 0 : hits[m_relativeTo];
    Score *gained = row(m_gain, pair);
    Score *most = row(m_gainMax, pair);
    Score *least = row(m_gainMin, pair);
    for (std::size_t e = 0; e < m_stride; ++e)
        gained[e] = hits[e] - own;
    if (below != kNone) {
        const Score *gainedBelow = gain(below);
        for (std::size_t e = 0; e < m_stride; ++e)
            gained[e] += gainedBelow[e];
    }
    // Below the slot, the entry's own path earns what gain() says, and every open subtree beside the path
    // (the other children on the way) earns its free bounds; gainMax of the pair below already holds those
    // further down.
    for (std::size_t e = 0; e < m_stride; ++e)
        most[e] = least[e] = hits[e] - own;
    if (below != kNone) {
        const Score *mostBelow = gainMax(below);
        const Score *leastBelow = gainMin(below);
        for (std::size_t e = 0; e < m_stride; ++e) {
            most[e] += mostBelow[e];
            least[e] += leastBelow[e];
        }
    }
    if (otherOpen) {
        const Score *mostOther = freeMax(other);
        const Score *leastOther = freeMin(other);
        for (std::size_t e = 0; e < m_stride; ++e) {
            most[e] += mostOther[e];
            least[e] += leastOther[e];
        }
    }
}

} // namespace analysis
