#pragma once

#include "analysis/frontier.h"

#include <array>
#include <cstdint>
#include <vector>

namespace analysis {

/// What the outcomes tallied give one entity.
struct TallyTotals {
    std::uint64_t wins = 0;
    std::uint64_t ties = 0;
    double share = 0; ///< each of its players' share of the chance
};

/// Counts every outcome under a search's frontier for the few entities that can still finish first, when
/// there are few enough: each open subtree's outcomes are listed by what they give the entities (outcomes
/// that give all of them the same merged, so a game none of them picked a team of costs nothing), and every
/// combination of the lists is looked at.
class FrontierTally {
public:
    static constexpr int kMaxEntities = 6;

    explicit FrontierTally(const Subproblem &sub);

    /// Lists the outcomes of the frontier's subtrees for the entities; false, listing nothing, when they have
    /// more than `limit` outcomes together.
    bool list(const Frontier &frontier, const int *ids, int count, std::uint64_t limit);

    /// Goes through every combination of the listed outcomes from the entities' points `now`; totals[k]
    /// receives entity k's wins, ties and share of the chance, which is scaled by `chance`.
    void count(const Score *now, double chance, TallyTotals *totals);

private:
    void listSingleGame(const Frontier::Slot &top);
    void listSubtree(const Frontier::Slot &top);
    void walk(std::size_t index, double chance);
    void mergeAlike(std::size_t start);
    /// Goes through the combinations of the lists from `list` on, for `Entities` entities.
    template <int Entities> void combineFrom(std::size_t list);
    template <int Entities> void evaluate(const Score *scores, std::uint64_t outcomes, double chance);

    const Subproblem &m_sub;
    int m_entities = 0;
    std::array<const Score *, kMaxEntities> m_hits{};
    std::array<int, kMaxEntities> m_players{};
    // The lists, one after the other: each outcome's gains (kMaxEntities values), outcomes and chance.
    std::vector<Score> m_gains;
    std::vector<std::uint64_t> m_outcomes;
    std::vector<double> m_chances;
    std::vector<std::size_t> m_listStart; ///< one more than there are lists
    // Lists of one outcome are folded into these.
    std::array<Score, kMaxEntities> m_fixedGains{};
    std::uint64_t m_fixedOutcomes = 1;
    double m_fixedChance = 1;
    // The combination being built: points with the lists so far, and their outcomes and chance.
    std::vector<Score> m_prefix;
    std::vector<std::uint64_t> m_prefixOutcomes;
    std::vector<double> m_prefixChance;
    TallyTotals *m_totals = nullptr;
    // The subtree being walked.
    const std::vector<int> *m_walkSlots = nullptr;
    int m_walkOpponent = kNone;
    std::vector<int> m_walkIndex;
    std::vector<int> m_walkWinner;
    std::vector<int> m_walkStep;
    std::vector<Score> m_walkGains; ///< the gains so far, at each depth of the walk
};

} // namespace analysis
