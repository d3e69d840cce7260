#pragma once

#include "analysis/frontier.h"
#include "analysis/tallyblock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace analysis {

/// Per entity, counted for each of its players: outcomes in which the player is first alone, outcomes in
/// which the player shares first place, and the player's share of the probability (each outcome's chance,
/// divided among those first).
struct WinTotals {
    std::vector<std::uint64_t> wins;
    std::vector<std::uint64_t> ties;
    std::vector<double> share;

    void reset(int entities);
};

/// Goes through every outcome of a subproblem's open games depth first, the games of the highest rounds
/// first. A subtree in which one entity (or a group of entities whose points are settled and equal) is
/// certain to finish first is counted whole; entities that cannot reach first place in a subtree are left
/// out of it. Most of the search runs between two entities left, which has a path of its own.
class WinCounter {
public:
    WinCounter(const Subproblem &sub, const std::atomic<bool> &stop);

    /// Adds the counts of every outcome to `totals` (the share scaled by `weight`); false when stopped.
    bool count(WinTotals &totals, double weight);

    /// Nodes visited so far, over every count.
    std::uint64_t nodes() const { return m_nodes; }

private:
    /// Two entities' points and bounds.
    struct Two {
        int id[2];
        Score now[2];
        Score most[2];
        Score least[2];
    };

    /// The most entities whose outcomes below the frontier are tallied instead of searched.
    static constexpr int kMaxTallied = 6;

    /// Outcomes below the frontier that give a few entities the same gains: how many there are and their
    /// chance.
    struct Tally {
        std::array<Score, kMaxTallied> gains;
        std::uint64_t count;
        double chance;
    };

    void visit(int depth, double chance, int open);
    void visitTwo(const Two &two, double chance, int open);
    /// Counts the outcomes below the frontier for a few entities, when the frontier's subtrees have few
    /// enough outcomes together: each subtree's outcomes are listed by the gains they give the entities
    /// (alike ones merged) and every combination of them is looked at. False when there are too many.
    bool tally(const int *ids, const Score *now, int count, double chance);
    void listSubtree(const Frontier::Slot &top);
    void listSingleGame(const Frontier::Slot &top);
    void walkSubtree(std::size_t index, const std::array<Score, kMaxTallied> &gains, double chance);
    /// Goes through the combinations one by one, for points that need 64 bits.
    void combine(std::size_t subtree, const std::array<Score, kMaxTallied> &scores, std::uint64_t count,
                 double chance);
    /// Lays the combinations of the last subtrees out in a block, and tallies it with the vector units for
    /// each combination of the others.
    void combineInBlocks();
    void combineOuter(std::size_t subtree, const std::array<Score, kMaxTallied> &scores, std::uint64_t count,
                      double chance);
    void creditTallied();

    bool stopNow();
    /// Counts the outcomes below the frontier for entities certain to be first together.
    void credit(const int *ids, int count, int open, double chance);

    const Subproblem &m_sub;
    const std::atomic<bool> &m_stop;
    bool m_stopped = false;
    std::uint64_t m_nodes = 0;
    Frontier m_frontier;
    std::vector<ScoreLevel> m_levels;
    WinTotals *m_totals = nullptr;
    double m_weight = 1;

    std::vector<Tally> m_tallies;          ///< every subtree's list, one after the other
    std::vector<std::size_t> m_tallyStart; ///< where each subtree's list starts; one more at the end
    const int *m_talliedIds = nullptr;
    const Score *m_talliedNow = nullptr;
    double m_talliedChance = 0;
    std::array<int, kMaxTallied> m_talliedPlayers{};
    // What the combinations gave each tallied entity, and for two entities how they ended.
    std::array<std::uint64_t, kMaxTallied> m_talliedWins{};
    std::array<std::uint64_t, kMaxTallied> m_talliedTies{};
    std::array<double, kMaxTallied> m_talliedShare{};
    // The block of combinations, twice over: the one being built from the other.
    std::array<std::array<std::vector<std::int32_t>, kMaxTallied>, 2> m_blockGains;
    std::array<std::vector<std::uint64_t>, 2> m_blockOutcomes;
    std::array<std::vector<double>, 2> m_blockChances;
    std::vector<std::int32_t> m_blockTop;
    std::vector<std::int32_t> m_blockFirst;
    std::vector<double> m_blockWeights;
    std::size_t m_blockFrom = 0; ///< which of the two blocks holds the laid-out combinations
    std::size_t m_blockSize = 0;
    std::size_t m_innerSubtree = 0; ///< the first subtree laid out in the block
    std::array<BlockTotals, kMaxTallied> m_blockTotals{};
    // The subtree being walked.
    const std::vector<int> *m_walkSlots = nullptr;
    int m_walkOpponent = kNone;
    int m_tallied = 0;
    std::array<const Score *, kMaxTallied> m_walkHits{};
    std::vector<int> m_walkIndex;
    std::vector<int> m_walkWinner;
    std::vector<int> m_walkStep;
};

} // namespace analysis
