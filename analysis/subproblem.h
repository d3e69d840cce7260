#pragma once

#include "analysis/problem.h"

#include <vector>

namespace analysis {

/// The open part of the bracket once some ready games are fixed, with what each entity can still gain in it.
/// The exact count builds one for every combination of the ready games' results; the searches for places and
/// the bounds on points use the one with nothing fixed.
///
/// Rows hold one value per entity. For a pair (slot f, entry w), "w wins f" means w wins every open slot of
/// its path from where it enters up to f: gain() is what that earns each entity, gainMax() and gainMin() the
/// most and least each can earn in all of f's subtree given it, and freeMax() and freeMin() of f the same
/// over every entry that can win f.
class Subproblem {
public:
    explicit Subproblem(const Problem &problem);

    /// readyWinners[i] is the entry that wins problem().readySlots()[i], or kNone to leave that game open.
    /// With an entity to be relative to, every score is the difference to that entity's: the bounds then
    /// tell whom it can finish behind, taking into account what they picked alike.
    void build(const std::vector<int> &readyWinners, int relativeTo = kNone);

    const Problem &problem() const { return m_problem; }
    bool isOpen(int slot) const { return m_open[static_cast<std::size_t>(slot)]; }
    bool isOpenNode(int node) const { return isSlotNode(node) && isOpen(node); }
    /// The pairs (slot, entry) of the entries that can still win an open slot.
    const std::vector<int> &candidatePairs(int slot) const {
        return m_candidates[static_cast<std::size_t>(slot)];
    }
    /// Open slots whose parent is not open: the champion's slot, or slots under a decided one.
    const std::vector<int> &roots() const { return m_roots; }
    /// Open slots in a slot's subtree, itself included.
    int openCount(int slot) const { return m_openCount[static_cast<std::size_t>(slot)]; }
    int openTotal() const { return m_openTotal; }
    /// Slots the pair's entry wins when it wins the pair's slot.
    int steps(int pair) const { return m_steps[static_cast<std::size_t>(pair)]; }
    /// The pair one step down the entry's path, kNone at its first open slot.
    int below(int pair) const { return m_below[static_cast<std::size_t>(pair)]; }
    /// The child of the pair's slot that the entry does not come from.
    int otherChild(int pair) const { return m_other[static_cast<std::size_t>(pair)]; }
    /// The chance that the entry wins its games against the teams already known on its way to the slot.
    double knownOpponentsFactor(int pair) const { return m_knownFactor[static_cast<std::size_t>(pair)]; }
    /// The chance that the entry wins the slot, its path's open subtrees still to be played.
    double winChance(int pair) const { return m_winChance[static_cast<std::size_t>(pair)]; }
    /// The chance that the slot's winner loses to an opponent entry waiting in the parent slot.
    double lossChance(int slot, int opponent) const;

    const Score *baseScores() const { return m_base.data(); }
    const Score *gain(int pair) const { return row(m_gain, pair); }
    const Score *gainMax(int pair) const { return row(m_gainMax, pair); }
    const Score *gainMin(int pair) const { return row(m_gainMin, pair); }
    const Score *freeMax(int slot) const { return row(m_freeMax, slot); }
    const Score *freeMin(int slot) const { return row(m_freeMin, slot); }

    /// The entry a node that is not open brings to its parent's game.
    int sideEntry(int node) const;
    /// Where on its path an entry starts: 1 when it won a fixed ready game, else 0.
    int startStep(int entry) const { return m_start[static_cast<std::size_t>(entry)]; }

private:
    const Score *row(const std::vector<Score> &rows, int index) const {
        return rows.data() + static_cast<std::size_t>(index) * m_stride;
    }
    Score *row(std::vector<Score> &rows, int index) {
        return rows.data() + static_cast<std::size_t>(index) * m_stride;
    }
    void buildPair(int slot, int pair);

    const Problem &m_problem;
    std::size_t m_stride;
    int m_relativeTo = kNone;
    std::vector<int> m_fixed;
    std::vector<bool> m_open;
    std::vector<int> m_start;
    std::vector<bool> m_alive;
    std::vector<std::vector<int>> m_candidates;
    std::vector<int> m_roots;
    std::vector<int> m_openCount;
    int m_openTotal = 0;
    std::vector<int> m_steps;
    std::vector<int> m_below;
    std::vector<int> m_other;
    std::vector<double> m_knownFactor;
    std::vector<double> m_winChance;
    std::vector<Score> m_base;
    std::vector<Score> m_gain;
    std::vector<Score> m_gainMax;
    std::vector<Score> m_gainMin;
    std::vector<Score> m_freeMax;
    std::vector<Score> m_freeMin;
};

} // namespace analysis
