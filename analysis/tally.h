#pragma once

#include "analysis/frontier.h"
#include "analysis/lanes.h"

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
    static constexpr int kMaxEntities = 8;

    /// `paidPlaces` above 1: the shares of places 2 and on are tallied too.
    FrontierTally(const Subproblem &sub, int paidPlaces = 1);

    /// Lists the outcomes of the frontier's subtrees for the entities; false, listing nothing, when they have
    /// more than `limit` outcomes together.
    bool list(const Frontier &frontier, const int *ids, int count, std::uint64_t limit);

    /// After list(): bit k set for each entity k that another entity finishes ahead of in every combination
    /// of the lists, from the points `now`, counted with its players until as many as there are paid places
    /// are surely ahead. Such an entity is paid nothing here; without it the lists merge more outcomes. The
    /// lists' least differences between two entities catch what separate bounds on each miss where the two
    /// picked alike.
    unsigned surelyUnpaid(const Score *now) const;

    /// Goes through every combination of the listed outcomes from the entities' points `now`; totals[k]
    /// receives entity k's wins, ties and share of the chance, which is scaled by `chance`. The shares won
    /// with each result of a ready game under the frontier are added to readyShare[(game * 2 + side) *
    /// entities + entity].
    void count(const Score *now, double chance, TallyTotals *totals, double *readyShare);
    /// After count() with more than one paid place: entity k's share of each paid place.
    const double *placeShares(int k) const
    {
        return m_placeShares.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(m_places);
    }
    /// The combinations count() goes through after list().
    std::uint64_t combinations() const { return m_combinations; }

private:
    void listSingleGame(const Frontier::Slot &top);
    void listSubtree(const Frontier::Slot &top);
    /// Under a rule that pays for whom a winner beats: the bonus the frontier slot's winner settles for the
    /// entry waiting above it, added to each entity's gains.
    void addWaitingBonus(const Frontier::Slot &top, int winner, Score *gains) const;
    void walk(std::size_t index, double chance);
    /// Adds a listed outcome, with the chance of each of the subtree's ready games going to its upper team.
    void add(const Score *gains, double chance, const double *upperWins);
    void mergeAlike(std::size_t start, std::size_t games);
    void orderLists();
    void fillLanes(Score reach);
    void fillLeastLeads();
    /// The entity first alone in every combination of the lists from `position` on, given the points so
    /// far; -1 when there is none.
    template <int Entities> int aheadForGood(const Score *scores, std::size_t position) const;
    void creditAhead(int leader, std::size_t position, std::uint64_t outcomes, double chance);
    template <int Entities, bool Places> void combineFrom(std::size_t list);
    /// One combination: its outcomes and chance go to the entities first (and, with Places, its chance to the
    /// entities in each paid place), and the win shares also to the listed outcomes it was made of
    /// (entryShare, outerShare), when those are given.
    template <int Entities, bool Places>
    void evaluate(const Score *scores, std::uint64_t outcomes, double chance, double *entryShare,
                  double *outerShare);
    template <bool Places> void countWith();
    /// Makes the lanes' starting row from the entities' points `now`; false when some total might not fit in
    /// 32 bits, and the wide loops must count.
    bool startLanes(const Score *now);
    /// combineFrom() for one paid place on the lanes: every figure comes out as there, bit for bit, as the
    /// combinations are gone through in the same order.
    void combineLanes(std::size_t list);
    /// Credits every combination from `list` on to the entity first in all of them, if there is one.
    bool creditIfAhead(std::size_t list, lanes::Vec before, std::uint64_t outcomes, double chance);
    void combineLastTwo(std::size_t list, lanes::Vec before, std::uint64_t outcomes, double chance);
    void evaluateLanes(lanes::Vec scores, std::uint64_t outcomes, double chance, double *entryShare,
                       double *outerShare, unsigned &changed);
    void spreadCredits();
    void splitByReadyGames(double *readyShare) const;

    const Subproblem &m_sub;
    const int m_places;
    std::vector<double> m_placeShares; ///< [entity][place]
    std::uint64_t m_combinations = 1;
    int m_entities = 0;
    const int *m_ids = nullptr;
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
    std::vector<int> m_goneThrough; ///< the lists of more than one outcome, the most telling first
    // For each position in m_goneThrough: the most and least the lists from there on add to each entity
    // (kMaxEntities values), their outcomes and chance; and each list's chance.
    std::vector<Score> m_restMost;
    std::vector<Score> m_restLeast;
    std::vector<std::uint64_t> m_restOutcomes;
    std::vector<double> m_restChance;
    std::vector<double> m_listChance;
    // Folded lists' gains, outcomes and chance.
    std::array<Score, kMaxEntities> m_fixedGains{};
    std::uint64_t m_fixedOutcomes = 1;
    double m_fixedChance = 1;
    // The combination being built: points with the lists so far, and their outcomes and chance.
    std::vector<Score> m_prefix;
    std::vector<std::uint64_t> m_prefixOutcomes;
    std::vector<double> m_prefixChance;
    TallyTotals *m_totals = nullptr;
    /// Each entity's share so far, apart from m_totals so that the loops over them vectorise.
    alignas(16) std::array<double, kMaxEntities> m_share{};
    // The same gains, bounds and prefixes in 32-bit lanes, the entities past m_entities far below the others;
    // m_lanesFit is false when the gains are too large for them.
    std::vector<lanes::Row> m_laneGains;
    std::vector<lanes::Row> m_laneLeast;
    /// [position][entity i], lane j: the least the lists from the position on put entity i ahead of entity j
    /// by.
    std::vector<lanes::Row> m_laneLeastLead;
    std::vector<lanes::Row> m_lanePrefix;
    bool m_lanesFit = false;
    unsigned m_soloEntities = 0; ///< bit k set when entity k is one player
    struct Span {
        std::size_t start;
        std::size_t end;
    };
    std::vector<Span> m_spans; ///< each position's list in m_goneThrough
    /// [position][entity]: the shares creditAhead() credited there, for spreadCredits().
    std::vector<double> m_creditedAt;
    std::vector<std::pair<Score, int>> m_spreads; ///< scratch for orderLists()
    unsigned m_changed = 0; ///< bit k set when entity k's share changed, in combineLanes()
    /// Each listed outcome's shares, kMaxEntities for each.
    std::vector<double> m_entryShare;
    bool m_splitsReadyGames = false;
    // The subtree being walked.
    const std::vector<int> *m_walkSlots = nullptr;
    const std::vector<int> *m_walkGames = nullptr;
    int m_walkOpponent = kNone;
    Frontier::Slot m_walkTop{kNone, kNone};
    std::vector<int> m_walkIndex;
    std::vector<int> m_walkWinner;
    std::vector<int> m_walkStep;
    std::vector<Score> m_walkGains; ///< the gains so far, at each depth of the walk
    std::vector<double> m_walkUpperWins;
};

} // namespace analysis
