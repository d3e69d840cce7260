#include "analysis/tally.h"

#include <algorithm>

namespace analysis {

FrontierTally::FrontierTally(const Subproblem &sub)
    : m_sub(sub)
    , m_walkIndex(kSlotCount, kNone)
    , m_walkWinner(kSlotCount, kNone)
    , m_walkStep(kSlotCount, 0)
    , m_walkGains((kSlotCount + 1) * kMaxEntities, 0) {}

bool FrontierTally::list(const Frontier &frontier, const int *ids, int count, std::uint64_t limit) {
    std::uint64_t outcomes = 1;
    for (int i = 0; i < frontier.size(); ++i) {
        outcomes <<= m_sub.openCount(frontier[i].slot);
        if (outcomes > limit)
            return false;
    }
    const Problem &problem = m_sub.problem();
    m_entities = count;
    for (int k = 0; k < count; ++k) {
        m_hits[static_cast<std::size_t>(k)] = problem.entityHits(ids[k]);
        m_players[static_cast<std::size_t>(k)] = problem.entity(ids[k]).players;
    }
    m_gains.clear();
    m_outcomes.clear();
    m_chances.clear();
    m_listStart.assign(1, 0);
    m_fixedGains.fill(0);
    m_fixedOutcomes = 1;
    m_fixedChance = 1;
    for (int i = 0; i < frontier.size(); ++i) {
        const std::size_t start = m_outcomes.size();
        if (m_sub.openCount(frontier[i].slot) == 1)
            listSingleGame(frontier[i]);
        else
            listSubtree(frontier[i]);
        mergeAlike(start);
        if (m_outcomes.size() - start > 1) {
            m_listStart.push_back(m_outcomes.size());
            continue;
        }
        // One outcome for all the entities: no need to go through it.
        for (std::size_t k = 0; k < kMaxEntities; ++k)
            m_fixedGains[k] += m_gains[start * kMaxEntities + k];
        m_fixedOutcomes *= m_outcomes[start];
        m_fixedChance *= m_chances[start];
        m_gains.resize(start * kMaxEntities);
        m_outcomes.resize(start);
        m_chances.resize(start);
    }
    return true;
}

/// A frontier slot whose two teams are known: its two outcomes.
void FrontierTally::listSingleGame(const Frontier::Slot &top) {
    const Problem &problem = m_sub.problem();
    int team[2];
    for (int side = 0; side < 2; ++side)
        team[side] = m_sub.sideEntry(problem.childOf(top.slot, side));
    for (int side = 0; side < 2; ++side) {
        const int winner = team[side];
        const auto pair = static_cast<std::size_t>(
            problem.entry(winner).pairs[static_cast<std::size_t>(m_sub.startStep(winner))]);
        double chance = problem.beats(winner, team[1 - side]);
        if (top.opponent != kNone)
            chance *= problem.beats(top.opponent, winner);
        for (std::size_t k = 0; k < kMaxEntities; ++k)
            m_gains.push_back(k < std::size_t(m_entities) ? m_hits[k][pair] : 0);
        m_outcomes.push_back(1);
        m_chances.push_back(chance);
    }
}

void FrontierTally::listSubtree(const Frontier::Slot &top) {
    m_walkSlots = &m_sub.subtreeSlots(top.slot);
    m_walkOpponent = top.opponent;
    for (std::size_t i = 0; i < m_walkSlots->size(); ++i)
        m_walkIndex[static_cast<std::size_t>((*m_walkSlots)[i])] = static_cast<int>(i);
    std::fill_n(m_walkGains.begin(), kMaxEntities, 0);
    walk(0, 1.0);
}

/// Every outcome of the walked subtree's slots from `index` on, each slot after those feeding it.
void FrontierTally::walk(std::size_t index, double chance) {
    const Problem &problem = m_sub.problem();
    const std::vector<int> &slots = *m_walkSlots;
    const Score *gains = m_walkGains.data() + index * kMaxEntities;
    if (index == slots.size()) {
        if (m_walkOpponent != kNone)
            chance *= problem.beats(m_walkOpponent, m_walkWinner[index - 1]);
        m_gains.insert(m_gains.end(), gains, gains + kMaxEntities);
        m_outcomes.push_back(1);
        m_chances.push_back(chance);
        return;
    }
    const int slot = slots[index];
    int team[2];
    int step[2];
    for (int side = 0; side < 2; ++side) {
        const int child = problem.childOf(slot, side);
        if (m_sub.isOpenNode(child)) {
            const auto fed = static_cast<std::size_t>(m_walkIndex[static_cast<std::size_t>(child)]);
            team[side] = m_walkWinner[fed];
            step[side] = m_walkStep[fed] + 1;
        } else {
            team[side] = m_sub.sideEntry(child);
            step[side] = m_sub.startStep(team[side]);
        }
    }
    Score *next = m_walkGains.data() + (index + 1) * kMaxEntities;
    for (int side = 0; side < 2; ++side) {
        const auto pair =
            static_cast<std::size_t>(problem.entry(team[side]).pairs[static_cast<std::size_t>(step[side])]);
        m_walkWinner[index] = team[side];
        m_walkStep[index] = step[side];
        for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
            next[k] = gains[k] + m_hits[k][pair];
        walk(index + 1, chance * problem.beats(team[side], team[1 - side]));
    }
}

/// Merges the outcomes listed from `start` on that give every entity the same.
void FrontierTally::mergeAlike(std::size_t start) {
    std::size_t kept = start;
    for (std::size_t i = start; i < m_outcomes.size(); ++i) {
        const Score *gains = m_gains.data() + i * kMaxEntities;
        std::size_t same = start;
        while (same < kept && !std::equal(gains, gains + kMaxEntities, m_gains.data() + same * kMaxEntities))
            ++same;
        if (same < kept) {
            m_outcomes[same] += m_outcomes[i];
            m_chances[same] += m_chances[i];
            continue;
        }
        std::copy_n(gains, kMaxEntities, m_gains.begin() + std::ptrdiff_t(kept * kMaxEntities));
        m_outcomes[kept] = m_outcomes[i];
        m_chances[kept] = m_chances[i];
        ++kept;
    }
    m_gains.resize(kept * kMaxEntities);
    m_outcomes.resize(kept);
    m_chances.resize(kept);
}

void FrontierTally::count(const Score *now, double chance, TallyTotals *totals) {
    const std::size_t lists = m_listStart.size() - 1;
    m_prefix.resize((lists + 1) * kMaxEntities);
    m_prefixOutcomes.resize(lists + 1);
    m_prefixChance.resize(lists + 1);
    for (std::size_t k = 0; k < kMaxEntities; ++k)
        m_prefix[k] = (k < std::size_t(m_entities) ? now[k] : 0) + m_fixedGains[k];
    m_prefixOutcomes[0] = m_fixedOutcomes;
    m_prefixChance[0] = m_fixedChance * chance;
    m_totals = totals;
    // The number of entities is fixed at compile time, so that the loops over them unroll.
    using Combine = void (FrontierTally::*)(std::size_t);
    using Evaluate = void (FrontierTally::*)(const Score *, std::uint64_t, double);
    static constexpr Combine combine[] = {nullptr,
                                          &FrontierTally::combineFrom<1>,
                                          &FrontierTally::combineFrom<2>,
                                          &FrontierTally::combineFrom<3>,
                                          &FrontierTally::combineFrom<4>,
                                          &FrontierTally::combineFrom<5>,
                                          &FrontierTally::combineFrom<6>};
    static constexpr Evaluate evaluate[] = {nullptr,
                                            &FrontierTally::evaluate<1>,
                                            &FrontierTally::evaluate<2>,
                                            &FrontierTally::evaluate<3>,
                                            &FrontierTally::evaluate<4>,
                                            &FrontierTally::evaluate<5>,
                                            &FrontierTally::evaluate<6>};
    static_assert(std::size(combine) == kMaxEntities + 1);
    if (lists == 0)
        (this->*evaluate[m_entities])(m_prefix.data(), m_prefixOutcomes[0], m_prefixChance[0]);
    else
        (this->*combine[m_entities])(0);
}

template <int Entities> void FrontierTally::combineFrom(std::size_t list) {
    const Score *before = m_prefix.data() + list * kMaxEntities;
    const std::uint64_t outcomes = m_prefixOutcomes[list];
    const double chance = m_prefixChance[list];
    const std::size_t end = m_listStart[list + 1];
    Score *after = m_prefix.data() + (list + 1) * kMaxEntities;
    if (list + 2 == m_listStart.size()) {
        for (std::size_t i = m_listStart[list]; i < end; ++i) {
            const Score *gains = m_gains.data() + i * kMaxEntities;
            for (int k = 0; k < Entities; ++k)
                after[k] = before[k] + gains[k];
            evaluate<Entities>(after, outcomes * m_outcomes[i], chance * m_chances[i]);
        }
        return;
    }
    for (std::size_t i = m_listStart[list]; i < end; ++i) {
        const Score *gains = m_gains.data() + i * kMaxEntities;
        for (int k = 0; k < Entities; ++k)
            after[k] = before[k] + gains[k];
        m_prefixOutcomes[list + 1] = outcomes * m_outcomes[i];
        m_prefixChance[list + 1] = chance * m_chances[i];
        combineFrom<Entities>(list + 1);
    }
}

template <int Entities>
void FrontierTally::evaluate(const Score *scores, std::uint64_t outcomes, double chance) {
    Score top = scores[0];
    int leader = 0;
    for (int k = 1; k < Entities; ++k) {
        if (scores[k] > top) {
            top = scores[k];
            leader = k;
        }
    }
    int first = 0;
    for (int k = 0; k < Entities; ++k)
        first += scores[k] == top ? m_players[static_cast<std::size_t>(k)] : 0;
    if (first == 1) {
        m_totals[leader].wins += outcomes;
        m_totals[leader].share += chance;
        return;
    }
    const double share = chance / first;
    for (int k = 0; k < Entities; ++k) {
        if (scores[k] != top)
            continue;
        m_totals[k].ties += outcomes;
        m_totals[k].share += share;
    }
}

} // namespace analysis
