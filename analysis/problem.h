#pragma once

#include "analysis/model.h"
#include "analysis/poolstate.h"
#include "analysis/rowbuffer.h"
#include "scoring/rule.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace analysis {

using Score = std::int64_t;

constexpr int kSlotCount = pool::kSlotCount;
/// Bracket nodes: slots 0..62 in canonical order, then the 64 first-round teams.
constexpr int kNodeCount = kSlotCount + kTeamCount;
constexpr int kNone = -1;

constexpr int teamNode(int team)
{
    return kSlotCount + team;
}

constexpr bool isSlotNode(int node)
{
    return node >= 0 && node < kSlotCount;
}

/// A team that can still win games: a first-round team, or the team a decided slot holds, whose parent slot
/// is open. Teams are told apart by where they enter the open games, not by name: two entries may carry the
/// same name, and a pick hits whichever of them wins its slot.
struct Entry {
    int node = kNone;
    std::string name;
    /// The number of the name among the names that can score; kNone for a name no greater than a blank,
    /// which scores nothing wherever it goes, as a master slot holding it would count as undecided.
    int nameId = kNone;
    int seed = 0;           ///< 1..16, or 0 when the team cannot be traced back to a first-round field
    std::vector<int> path;  ///< the open slots it may win, bottom up
    std::vector<int> pairs; ///< the pair (slot, entry) of each of those slots
};

/// Players whose picks can score exactly alike from here on (same points, same scoring picks in the open
/// slots) always finish with the same points; they are counted as one entity of several players.
struct Entity {
    Score points = 0;
    int players = 0;
    std::vector<int> playerIndexes;
};

/// What the analysis works on, built once from a pool state: the open games as a forest of slots, the teams
/// that can win each, the players grouped into entities, and what each entity scores when a given team wins a
/// given slot.
class Problem {
public:
    /// Throws RunStopped when `stop` is requested while it is built.
    Problem(const PoolState &state, WinModel model, std::stop_token stop = {});

    WinModel model() const { return m_model; }

    // --- bracket ---
    int childOf(int slot, int side) const { return m_children[static_cast<std::size_t>(slot)][side]; }
    int parentOf(int node) const { return m_parent[static_cast<std::size_t>(node)]; }
    int roundOf(int slot) const { return m_round[static_cast<std::size_t>(slot)]; }
    /// What a correct pick earns in a decided slot.
    Score valueOf(int slot) const { return m_value[static_cast<std::size_t>(slot)]; }
    bool isOpen(int slot) const { return m_open[static_cast<std::size_t>(slot)]; }
    /// The entry a node is, for first-round teams and decided slots whose parent is open; kNone otherwise.
    int entryOfNode(int node) const { return m_entryOfNode[static_cast<std::size_t>(node)]; }
    const std::vector<Entry> &entries() const { return m_entries; }
    const Entry &entry(int id) const { return m_entries[static_cast<std::size_t>(id)]; }
    /// Open slots in canonical order, every slot after its feeders.
    const std::vector<int> &openSlots() const { return m_openSlots; }
    /// Open slots whose two teams are known: both feeders are teams or decided slots.
    const std::vector<int> &readySlots() const { return m_readySlots; }
    /// A slot's position in readySlots(), or kNone.
    int readyIndex(int slot) const { return m_readyIndex[static_cast<std::size_t>(slot)]; }
    /// For an entry that plays a ready game first, that game's position in readySlots(); kNone otherwise.
    int firstReadyGame(int entry) const { return m_firstReady[static_cast<std::size_t>(entry)]; }
    /// The side (0 upper, 1 lower) an entry plays its first ready game from.
    int readySide(int entry) const { return m_readySide[static_cast<std::size_t>(entry)]; }
    /// The entries that can win an open slot; pair index = pairOffset(slot) + position in this list.
    const std::vector<int> &candidates(int slot) const
    {
        return m_candidates[static_cast<std::size_t>(slot)];
    }
    int pairOffset(int slot) const { return m_pairOffset[static_cast<std::size_t>(slot)]; }
    int pairCount() const { return m_pairCount; }
    int pairSlot(int pair) const { return m_pairSlot[static_cast<std::size_t>(pair)]; }
    int pairEntry(int pair) const { return m_pairEntry[static_cast<std::size_t>(pair)]; }
    /// Position of the pair's slot on its entry's path.
    int pairStep(int pair) const { return m_pairStep[static_cast<std::size_t>(pair)]; }
    /// Probability that entry a beats entry b under the model.
    double beats(int a, int b) const
    {
        return m_beats[static_cast<std::size_t>(a) * m_entries.size() + static_cast<std::size_t>(b)];
    }

    // --- players ---
    Score playerPoints(int player) const { return m_playerPoints[static_cast<std::size_t>(player)]; }
    int entityOfPlayer(int player) const { return m_playerEntity[static_cast<std::size_t>(player)]; }
    int entityCount() const { return static_cast<int>(m_entities.size()); }
    const Entity &entity(int id) const { return m_entities[static_cast<std::size_t>(id)]; }
    /// What each entity scores when the pair's entry wins the pair's slot, one value per entity.
    const Score *hitRow(int pair) const
    {
        return m_hits.data() + static_cast<std::size_t>(pair) * static_cast<std::size_t>(entityCount());
    }
    /// The pairs for which an entity scores anything, with what it scores.
    struct Scoring {
        int pair;
        Score value;
    };
    const std::vector<Scoring> &scoring(int entity) const
    {
        return m_scoring[static_cast<std::size_t>(entity)];
    }
    /// The same values by entity: what one entity scores for each pair, into `hits` (pairCount() values).
    void hitsOf(int entity, Score *hits) const;

    // --- bonuses that wait for the loser ---
    // Under a rule that pays for whom the winner beats, a pair whose slot's other team is still open (a
    // deferred pair) cannot know its bonus until the other side's winner is decided; its hit row holds the
    // round's points only. A pair whose other team is known holds its bonus in its hit row.
    bool defersBonus() const { return m_defersBonus; }
    bool isDeferred(int pair) const { return m_deferred[static_cast<std::size_t>(pair)] != 0; }
    /// The bonus a correct pick of a deferred pair earns when its entry beats `loser` (0 for other pairs).
    Score bonusAgainst(int pair, int loser) const;
    /// The most and least that bonus can be, over the teams that may come from the other side.
    Score bonusMost(int pair) const { return m_bonusMost[static_cast<std::size_t>(pair)]; }
    Score bonusLeast(int pair) const { return m_bonusLeast[static_cast<std::size_t>(pair)]; }
    /// The number of the name the entity picked in an open slot, when that name can still score there;
    /// kNone otherwise.
    int pickIdAt(int entity, int slot) const
    {
        return m_pickIds[static_cast<std::size_t>(entity) * kSlotCount + static_cast<std::size_t>(slot)];
    }
    /// The number of the name of the pair's entry (Entry::nameId).
    int pairNameId(int pair) const { return m_pairNameId[static_cast<std::size_t>(pair)]; }
    /// Whether the entity picked the pair's entry in the pair's slot (so that it scores there).
    bool picked(int entity, int pair) const
    {
        const int nameId = pairNameId(pair);
        return nameId != kNone && pickIdAt(entity, pairSlot(pair)) == nameId;
    }
    /// The entities that picked a deferred pair's entry in its slot.
    const std::vector<int> &pickers(int pair) const { return m_pickers[static_cast<std::size_t>(pair)]; }
    /// The pair with which an entry wins a slot of its path.
    int pairAt(int slot, int entryId) const;
    /// The child of the pair's slot that its entry does not come from.
    int otherSideOf(int pair) const;
    /// The rule the points follow.
    const scoring::PointsRule &rule() const { return m_rule; }
    /// The bonus of a deferred pair as entity `entity` earns it when the pair's entry beats `loser`.
    Score deferredBonus(int entity, int pair, int loser) const
    {
        return isDeferred(pair) && picked(entity, pair) ? bonusAgainst(pair, loser) : 0;
    }

private:
    void buildBracket(const PoolState &state);
    void buildEntries(const PoolState &state);
    void buildCandidates();
    void buildEntities(const PoolState &state, const std::stop_token &stop);
    void buildProbabilities();
    void buildDeferredBonuses();
    /// What a correct pick of the pair earns as far as is known when it is decided.
    Score knownValueOf(int pair) const;

    WinModel m_model;
    scoring::PointsRule m_rule;
    bool m_defersBonus = false;
    std::array<std::array<int, 2>, kSlotCount> m_children{};
    std::array<int, kNodeCount> m_parent{};
    std::array<int, kSlotCount> m_round{};
    std::array<Score, kSlotCount> m_value{};
    std::array<bool, kSlotCount> m_open{};
    std::array<std::string, kNodeCount> m_nodeName;
    std::array<int, kNodeCount> m_nodeSeed{};
    std::array<int, kNodeCount> m_entryOfNode{};
    std::vector<Entry> m_entries;
    std::vector<int> m_openSlots;
    std::vector<int> m_readySlots;
    std::array<int, kSlotCount> m_readyIndex{};
    std::vector<int> m_firstReady;
    std::vector<int> m_readySide;
    std::array<std::vector<int>, kSlotCount> m_candidates;
    std::array<int, kSlotCount> m_pairOffset{};
    int m_pairCount = 0;
    std::vector<int> m_pairSlot;
    std::vector<int> m_pairEntry;
    std::vector<int> m_pairStep;
    std::vector<int> m_pairNameId;
    std::vector<double> m_beats;

    std::vector<Score> m_playerPoints;
    std::vector<int> m_playerEntity;
    std::vector<Entity> m_entities;
    RowBuffer<Score> m_hits;
    std::vector<std::vector<Scoring>> m_scoring;
    /// [entity][slot]: the number of the name the entity picked there, when it can still score; else kNone.
    std::vector<int> m_pickIds;
    std::vector<char> m_deferred;
    std::vector<Score> m_bonusMost;
    std::vector<Score> m_bonusLeast;
    std::vector<std::vector<int>> m_pickers;
};

/// A slot is decided by the scoring rule: when its text is greater than a single blank.
using scoring::isDecided;

} // namespace analysis
