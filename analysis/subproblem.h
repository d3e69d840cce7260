#pragma once

#include "analysis/problem.h"
#include "analysis/rowbuffer.h"

#include <array>
#include <stop_token>
#include <vector>

namespace analysis {

/// The open part of the bracket with what each entity can still gain in it, worked out once for a search:
/// the exact count builds one, with the chances the rooting guide needs; the searches for places read its
/// structure and work out their own bounds by pair.
///
/// For a pair (slot f, entry w), "w wins f" means w wins every open slot of its path from where it enters up
/// to f. Each entity has a block of values, kept together because a search reads those of a few entities
/// at a time: for every pair what w winning f earns it (gain), how much that lowers the most it can earn in
/// f's subtree (mostDrop, never positive) and raises the least (leastRise, never negative); and for every
/// open slot the most and least it can earn in that slot's subtree (freeMax, freeMin).
class Subproblem {
public:
    explicit Subproblem(const Problem &problem);

    /// Every entity's block.
    void build();
    /// For counting: only the entities that may finish within the first `places` places get their blocks, the
    /// others being certainly behind that many players whatever happens; and the chances of the ready games'
    /// results are worked out. Once built, a subproblem is only read, so that workers may share it.
    /// Throws RunStopped when `stop` is requested meanwhile.
    void buildForWins(int places = 1, const std::stop_token &stop = {});
    /// The entities whose blocks are built, in order.
    const std::vector<int> &entities() const { return m_entities; }

    const Problem &problem() const { return m_problem; }
    bool isOpen(int slot) const { return m_problem.isOpen(slot); }
    bool isOpenNode(int node) const { return isSlotNode(node) && isOpen(node); }
    /// The pairs (slot, entry) of the entries that can win an open slot.
    const std::vector<int> &candidatePairs(int slot) const
    {
        return m_candidates[static_cast<std::size_t>(slot)];
    }
    /// Open slots whose parent is not open: the champion's slot, or slots under a decided one.
    const std::vector<int> &roots() const { return m_roots; }
    /// Open slots in a slot's subtree, itself included.
    int openCount(int slot) const { return m_openCount[static_cast<std::size_t>(slot)]; }
    /// Those slots, each after the slots feeding it.
    const std::vector<int> &subtreeSlots(int slot) const { return m_subtree[static_cast<std::size_t>(slot)]; }
    /// The ready games in a slot's subtree, by their position in Problem::readySlots().
    const std::vector<int> &subtreeReadyGames(int slot) const
    {
        return m_subtreeReady[static_cast<std::size_t>(slot)];
    }
    int openTotal() const { return m_openTotal; }
    /// Slots the pair's entry wins when it wins the pair's slot.
    int steps(int pair) const { return m_steps[static_cast<std::size_t>(pair)]; }
    /// The pair one step down the entry's path, kNone at its first open slot.
    int below(int pair) const { return m_below[static_cast<std::size_t>(pair)]; }
    /// The open subtrees beside the entry's path up to the pair's slot, which its win leaves to be played.
    static constexpr int kMaxSiblings = pool::kChampionRound - 1;
    int siblingCount(int pair) const { return m_siblingCount[static_cast<std::size_t>(pair)]; }
    const int *siblings(int pair) const
    {
        return m_siblings.data() + static_cast<std::size_t>(pair) * kMaxSiblings;
    }
    /// The chance that the entry wins its games against the teams already known on its way to the slot.
    double knownOpponentsFactor(int pair) const { return m_knownFactor[static_cast<std::size_t>(pair)]; }
    /// The chance that the slot's winner, whoever it is, loses to an opponent entry waiting in the parent
    /// slot.
    double lossChance(int slot, int opponent) const;
    /// For each ready game, the chance that its upper team wins it, given that the games under an open slot
    /// are weighed as they are when the slot's winner is to lose to `opponent` (kNone: not weighed, for a
    /// root). Only for the ready games under the slot, and after buildForWins().
    const double *upperWinsChances(int slot, int opponent) const;

    const Score *baseScores() const { return m_base.data(); }
    const Score *block(int entity) const
    {
        return m_blocks.data() + static_cast<std::size_t>(entity) * m_blockSize;
    }
    /// Values in a block.
    std::size_t blockSize() const { return m_blockSize; }
    /// Works out one entity's block into `block` (blockSize() values), whether or not this subproblem builds
    /// blocks of its own.
    void blockOf(int entity, Score *block) const;
    /// The most and least an entity can finish with: its points and the free bounds of every root.
    Score mostOf(const Score *block, int entity) const;
    Score leastOf(const Score *block, int entity) const;
    /// Under a rule that pays for whom a winner beats: the pair of the opponent waiting in the parent slot of
    /// the pair's slot, whose bonus the pair's entry decides by losing to it; kNone without an opponent or
    /// such a rule. A deferred pair's bonus enters an entity's bounds as its whole range when the pair is
    /// decided, and its points when this pair settles it.
    int waitingPair(int pair, int opponent) const { return waitingAbove(m_problem.pairSlot(pair), opponent); }
    /// The same for whichever entry wins `slot`.
    int waitingAbove(int slot, int opponent) const
    {
        if (opponent == kNone || !m_problem.defersBonus())
            return kNone;
        return m_problem.pairAt(m_problem.parentOf(slot), opponent);
    }
    /// Offsets into an entity's block.
    static int gainAt(int pair) { return pair * 3; }
    static int mostDropAt(int pair) { return pair * 3 + 1; }
    static int leastRiseAt(int pair) { return pair * 3 + 2; }
    int freeMaxAt(int slot) const { return m_freeOffset + slot * 2; }
    int freeMinAt(int slot) const { return m_freeOffset + slot * 2 + 1; }

    /// What working out the bounds does for one candidate pair of an open slot, feeders' slots first.
    struct BuildStep {
        int pair;
        int slot;
        int below;  ///< the pair below on the entry's path, or kNone
        int beside; ///< the open slot beside the entry's path at this slot, or kNone
        bool first; ///< the slot's first candidate
    };
    const std::vector<BuildStep> &buildSteps() const { return m_buildSteps; }

private:
    void buildSlots();
    void buildPair(int pair);
    void buildBlock(int entity);
    void buildLossChances();
    void buildReadyChances();
    void buildUpperWins();
    /// The entities that may finish within the first `places` places, by bounds from the pairs each scores
    /// for.
    void findContenders(int places);

    const Problem &m_problem;
    std::vector<std::vector<int>> m_candidates;
    std::vector<int> m_roots;
    std::vector<int> m_openCount;
    std::vector<std::vector<int>> m_subtree;
    std::vector<std::vector<int>> m_subtreeReady;
    int m_openTotal = 0;
    std::vector<BuildStep> m_buildSteps;
    std::vector<int> m_steps;
    std::vector<int> m_below;
    std::vector<int> m_other; ///< the child of the pair's slot that the entry does not come from
    std::vector<int> m_siblingCount;
    std::vector<int> m_siblings;
    std::vector<double> m_knownFactor;
    std::vector<double>
        m_against; ///< the chance that the pair's entry beats whoever comes from the other side
    std::vector<double> m_winChance;
    std::vector<double> m_lossChance; ///< [slot][opponent]
    /// For each pair and ready game, the chance that the pair's entry wins the pair's slot and the ready
    /// game's upper team wins that game.
    std::vector<double> m_jointChance;
    /// upperWinsChances() of [slot][opponent + 1], an offset into m_upperWins.
    std::vector<int> m_upperWinsAt;
    std::vector<double> m_upperWins;
    std::vector<Score> m_base;
    std::size_t m_blockSize;
    int m_freeOffset;
    std::vector<int> m_entities;
    RowBuffer<Score> m_blocks;
};

} // namespace analysis
