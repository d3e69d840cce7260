#pragma once

#include "analysis/subproblem.h"

#include <vector>

namespace analysis {

/// The open slots a search has still to decide whose parents it has decided (or that have none): each with
/// the entry waiting for its winner in the parent's game, kNone at a root.
class Frontier {
public:
    struct Slot {
        int slot;
        int opponent;
    };

    void reset(const Subproblem &sub) {
        m_slots.clear();
        for (int root : sub.roots())
            m_slots.push_back({root, kNone});
    }

    bool empty() const { return m_slots.empty(); }
    const std::vector<Slot> &slots() const { return m_slots; }

    /// Takes out the slot to decide next: the one of the highest round, whose game is worth most, so that the
    /// bounds on points tighten early. Give it back with restore().
    Slot take(const Problem &problem, std::size_t &position) {
        position = 0;
        for (std::size_t i = 1; i < m_slots.size(); ++i) {
            if (problem.roundOf(m_slots[i].slot) > problem.roundOf(m_slots[position].slot))
                position = i;
        }
        const Slot taken = m_slots[position];
        m_slots[position] = m_slots.back();
        m_slots.pop_back();
        return taken;
    }

    void restore(Slot slot, std::size_t position) {
        m_slots.push_back(slot);
        std::swap(m_slots[position], m_slots.back());
    }

    /// Adds the open subtrees beside the pair's entry on its way up to the pair's slot, each now waiting for
    /// that entry; returns how many were added, for drop().
    int open(const Subproblem &sub, int pair) {
        int added = 0;
        const int entryId = sub.problem().pairEntry(pair);
        for (int step = pair; step != kNone; step = sub.below(step)) {
            const int other = sub.otherChild(step);
            if (sub.isOpenNode(other)) {
                m_slots.push_back({other, entryId});
                ++added;
            }
        }
        return added;
    }

    void drop(int count) { m_slots.resize(m_slots.size() - static_cast<std::size_t>(count)); }

    /// The chance of the games still open under the frontier, given what waits for their winners.
    double openChance(const Subproblem &sub) const {
        double chance = 1;
        for (const Slot &slot : m_slots) {
            if (slot.opponent != kNone)
                chance *= sub.lossChance(slot.slot, slot.opponent);
        }
        return chance;
    }

private:
    std::vector<Slot> m_slots;
};

/// Scores of some entities at a node of a search: the points so far and the bounds on the final points.
struct ScoreLevel {
    std::vector<int> ids;
    std::vector<Score> now;
    std::vector<Score> most;
    std::vector<Score> least;
    int size = 0;

    void reserve(int count) {
        const auto n = static_cast<std::size_t>(count);
        ids.resize(n);
        now.resize(n);
        most.resize(n);
        least.resize(n);
    }

    /// This level's entities after `pair` wins `slot`, into `next`.
    void advance(const Subproblem &sub, int slot, int pair, ScoreLevel &next) const {
        const Score *gain = sub.gain(pair);
        const Score *gainMax = sub.gainMax(pair);
        const Score *gainMin = sub.gainMin(pair);
        const Score *freeMax = sub.freeMax(slot);
        const Score *freeMin = sub.freeMin(slot);
        for (int i = 0; i < size; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const auto e = static_cast<std::size_t>(ids[k]);
            next.ids[k] = ids[k];
            next.now[k] = now[k] + gain[e];
            next.most[k] = most[k] + gainMax[e] - freeMax[e];
            next.least[k] = least[k] + gainMin[e] - freeMin[e];
        }
        next.size = size;
    }
};

} // namespace analysis
