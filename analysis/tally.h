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
/// that leave them in the same order merged, so that a game none of them picked a team of, or all picked
/// alike, costs nothing), and every combination of the lists is looked at. Each listed outcome keeps the
/// chance that each ready game under it went to its upper team, so that the shares can be split by the ready
/// games' results for the rooting guide.
class FrontierTally {
public:
    static constexpr int kMaxEntities = 6;

    explicit FrontierTally(const Subproblem &sub);

    /// Lists the outcomes of the frontier's subtrees for the entities; false, listing nothing, when they have
    /// more than `limit` outcomes together.
    bool list(const Frontier &frontier, const int *ids, int count, std::uint64_t limit);

    /// Goes through every combination of the listed outcomes from the entities' points `now`; totals[k]
    /// receives entity k's wins, ties and share of the chance, which is scaled by `chance`. The shares won
    /// with each result of a ready game under the frontier are added to readyShare[(game * 2 + side) *
    /// entities + entity].
    void count(const Score *now, double chance, TallyTotals *totals, double *readyShare);

private:
    void listSingleGame(const Frontier::Slot &top);
    void listSubtree(const Frontier::Slot &top);
    void walk(std::size_t index, double chance);
    /// Adds a listed outcome, with the chance of each of the subtree's ready games going to its upper team.
    void add(const Score *gains, double chance, const double *upperWins);
    void mergeAlike(std::size_t start, std::size_t games);
    template <int Entities> void combineFrom(std::size_t list);
    /// One combination: its outcomes and chance go to the entities first, and their shares also to the listed
    /// outcomes it was made of (entryShare, outerShare), when those are given.
    template <int Entities>
    void evaluate(const Score *scores, std::uint64_t outcomes, double chance, double *entryShare,
                  double *outerShare);
    void splitByReadyGames(double *readyShare) const;

    const Subproblem &m_sub;
    int m_entities = 0;
    const int *m_ids = nullptr;
    std::array<const Score *, kMaxEntities> m_hits{};
    std::array<int, kMaxEntities> m_players{};
    // The lists, one after the other: each outcome's gains (kMaxEntities values), outcomes, chance, and the
    // chance its ready games went to their upper teams (at readyAt, one value for each of the list's games).
    std::vector<Score> m_gains;
    std::vector<std::uint64_t> m_outcomes;
    std::vector<double> m_chances;
    std::vector<std::size_t> m_readyAt;
    std::vector<double> m_upperWins;
    struct List {
        std::size_t start;
        std::size_t end;
        int slot;
        bool folded; ///< an only outcome, not gone through but added to every combination
    };
    std::vector<List> m_lists;      ///< every list, in the frontier's order
    std::vector<int> m_goneThrough; ///< the lists of more than one outcome
    // Folded lists' gains, outcomes and chance.
    std::array<Score, kMaxEntities> m_fixedGains{};
    std::uint64_t m_fixedOutcomes = 1;
    double m_fixedChance = 1;
    // The combination being built: points with the lists so far, and their outcomes and chance.
    std::vector<Score> m_prefix;
    std::vector<std::uint64_t> m_prefixOutcomes;
    std::vector<double> m_prefixChance;
    TallyTotals *m_totals = nullptr;
    /// Each listed outcome's shares, kMaxEntities for each.
    std::vector<double> m_entryShare;
    bool m_splitsReadyGames = false;
    // The subtree being walked.
    const std::vector<int> *m_walkSlots = nullptr;
    const std::vector<int> *m_walkGames = nullptr;
    int m_walkOpponent = kNone;
    std::vector<int> m_walkIndex;
    std::vector<int> m_walkWinner;
    std::vector<int> m_walkStep;
    std::vector<Score> m_walkGains; ///< the gains so far, at each depth of the walk
    std::vector<double> m_walkUpperWins;
};

} // namespace analysis
