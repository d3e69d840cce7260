#pragma once

#include "analysis/subproblem.h"

#include <array>
#include <vector>

namespace analysis {

/// The open slots a search has still to decide whose parents it has decided (or that have none): each with
/// the entry waiting for its winner in the parent's game (kNone at a root). With KeepsChance, it keeps the
/// chance that the games under it go the way the search needs: that each slot's winner, whoever it is, loses
/// to the entry waiting; the searches for places, which need no chances, go without.
template <bool KeepsChance> class BasicFrontier {
public:
    struct Slot {
        int slot;
        int opponent;
    };

    void reset(const Subproblem &sub)
    {
        m_size = 0;
        m_chance = 1;
        m_member.fill(false);
        for (int root : sub.roots())
            push({root, kNone});
    }

    bool empty() const { return m_size == 0; }
    int size() const { return m_size; }
    const Slot &operator[](int i) const { return m_slots[static_cast<std::size_t>(i)]; }
    double chance() const { return m_chance; }
    /// True for a slot in the frontier; opponentOf() is then the entry waiting for its winner.
    bool holds(int slot) const { return m_member[static_cast<std::size_t>(slot)]; }
    int opponentOf(int slot) const { return m_opponent[static_cast<std::size_t>(slot)]; }

    /// Takes out the slot to decide next: the one of the highest round, whose game is worth most, so that the
    /// bounds on points tighten early. Give it back with restore(), with the chance as it was.
    Slot take(const Subproblem &sub, int &position)
    {
        const Problem &problem = sub.problem();
        position = 0;
        int round = problem.roundOf(m_slots[0].slot);
        for (int i = 1; i < m_size; ++i) {
            const int other = problem.roundOf(m_slots[static_cast<std::size_t>(i)].slot);
            if (other > round) {
                position = i;
                round = other;
            }
        }
        const Slot taken = m_slots[static_cast<std::size_t>(position)];
        m_slots[static_cast<std::size_t>(position)] = m_slots[static_cast<std::size_t>(--m_size)];
        m_member[static_cast<std::size_t>(taken.slot)] = false;
        if constexpr (KeepsChance) {
            if (taken.opponent != kNone)
                m_chance /= sub.lossChance(taken.slot, taken.opponent);
        }
        return taken;
    }

    void restore(Slot slot, int position, double chance)
    {
        push(slot);
        std::swap(m_slots[static_cast<std::size_t>(position)], m_slots[static_cast<std::size_t>(m_size - 1)]);
        m_chance = chance;
    }

    /// Adds the open subtrees beside the pair's entry on its way up to the pair's slot, each now waiting for
    /// that entry; returns how many were added, for drop().
    int open(const Subproblem &sub, int pair)
    {
        const int entryId = sub.problem().pairEntry(pair);
        const int count = sub.siblingCount(pair);
        const int *siblings = sub.siblings(pair);
        for (int i = 0; i < count; ++i) {
            push({siblings[i], entryId});
            if constexpr (KeepsChance)
                m_chance *= sub.lossChance(siblings[i], entryId);
        }
        return count;
    }

    void drop(int count, double chance)
    {
        for (int i = 0; i < count; ++i)
            m_member[static_cast<std::size_t>(m_slots[static_cast<std::size_t>(--m_size)].slot)] = false;
        m_chance = chance;
    }

private:
    void push(Slot slot)
    {
        m_slots[static_cast<std::size_t>(m_size++)] = slot;
        m_member[static_cast<std::size_t>(slot.slot)] = true;
        m_opponent[static_cast<std::size_t>(slot.slot)] = slot.opponent;
    }

    std::array<bool, kSlotCount> m_member{};
    std::array<int, kSlotCount> m_opponent{};
    std::array<Slot, kSlotCount> m_slots{};
    int m_size = 0;
    double m_chance = 1;
};

using Frontier = BasicFrontier<true>;
using SearchFrontier = BasicFrontier<false>;

/// Scores of some entities at a node of a search: the points so far and the bounds on the final points.
struct ScoreLevel {
    std::vector<int> ids;
    std::vector<Score> now;
    std::vector<Score> most;
    std::vector<Score> least;
    int size = 0;

    /// Room for `count` entities; a level grows only as far as a search fills it, so that deep levels, which
    /// hold few entities, take little memory.
    void reserve(int count)
    {
        const auto n = static_cast<std::size_t>(count);
        if (ids.size() >= n)
            return;
        ids.resize(n);
        now.resize(n);
        most.resize(n);
        least.resize(n);
    }

    /// This level's entities after the pair's entry wins the pair's slot, into `next`; `opponent` is the
    /// entry waiting for it in the parent slot (kNone at a root).
    void advance(const Subproblem &sub, int pair, int opponent, ScoreLevel &next) const
    {
        next.reserve(size);
        const int at = Subproblem::gainAt(pair);
        for (int i = 0; i < size; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const Score *values = sub.block(ids[k]) + at;
            next.ids[k] = ids[k];
            next.now[k] = now[k] + values[0];
            next.most[k] = most[k] + values[1];
            next.least[k] = least[k] + values[2];
        }
        next.size = size;
        if (const int waiting = sub.waitingPair(pair, opponent); waiting != kNone)
            next.settleBonus(sub.problem(), waiting, sub.problem().pairEntry(pair));
    }

    /// The bonus of the waiting pair, now that its entry beats `loser`, replaces its range in the bounds of
    /// the entities that picked it.
    void settleBonus(const Problem &problem, int waiting, int loser)
    {
        const Score bonus = problem.bonusAgainst(waiting, loser);
        const Score mostChange = bonus - problem.bonusMost(waiting);
        const Score leastChange = bonus - problem.bonusLeast(waiting);
        for (int i = 0; i < size; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (!problem.picked(ids[k], waiting))
                continue;
            now[k] += bonus;
            most[k] += mostChange;
            least[k] += leastChange;
        }
    }

    /// Every entity (but `leaveOut`) at the start of a search: its points and, for the bounds, the free
    /// bounds of every root slot added.
    void start(const Subproblem &sub, int leaveOut = kNone)
    {
        reserve(static_cast<int>(sub.entities().size()));
        size = 0;
        for (int e : sub.entities()) {
            if (e == leaveOut)
                continue;
            const auto k = static_cast<std::size_t>(size++);
            const Score *values = sub.block(e);
            ids[k] = e;
            now[k] = most[k] = least[k] = sub.baseScores()[e];
            for (int slot : sub.roots()) {
                most[k] += values[sub.freeMaxAt(slot)];
                least[k] += values[sub.freeMinAt(slot)];
            }
        }
    }
};

} // namespace analysis
