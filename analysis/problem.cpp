/*
 * Turns a pool state into numbered tables, so that later work can use small integers and rows of
 * scores instead of team names. The constructor runs the build steps in sequence, and each fills
 * members that later steps read: bracket links first, then entries, then (slot, entry) pairs, then
 * grouped players with their scores. Pair numbers tie the tables together, since hit rows, bonus
 * ranges and pickers are all indexed by them. A bonus that depends on a loser not yet known is
 * left out of the hit rows and kept as a range beside them.
 */
#include "analysis/problem.h"

#include "analysis/stopped.h"
#include "pool/slotmodel.h"
#include "scoring/rule.h"
#include "scoring/seeds.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace analysis {

namespace {

scoring::PointsRule pointsRuleOf(const PoolState &state)
{
    scoring::PointsRule::RoundValues roundValues{};
    std::copy(state.roundValues.begin(), state.roundValues.end(), roundValues.begin());
    return scoring::PointsRule(roundValues, state.rule);
}

} // namespace

// The initialisers rely on the declaration order in the class: m_rule must exist before
// m_defersBonus asks it whether points depend on the loser. Only buildEntities looks at the stop
// token.
Problem::Problem(const PoolState &state, WinModel model, std::stop_token stop)
    : m_model(model)
    , m_rule(pointsRuleOf(state))
    , m_defersBonus(m_rule.dependsOnLoser())
{
    buildBracket(state);
    buildEntries(state);
    buildCandidates();
    buildEntities(state, stop);
    buildProbabilities();
    buildDeferredBonuses();
}

void Problem::buildBracket(const PoolState &state)
{
    // A node that is no slot's child keeps kNone, which is what ends the upward walks over
    // parents.
    m_parent.fill(kNone);
    const auto &slots = pool::canonicalSlots();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string &name = slots[static_cast<std::size_t>(slot)];
        const auto index = static_cast<std::size_t>(slot);
        m_round[index] = pool::roundOfSlotField(name);
        m_open[index] = !isDecided(state.master[index]);
        m_children[index] = scoring::slotChildren()[index];
        for (int child : m_children[index])
            m_parent[static_cast<std::size_t>(child)] = slot;
    }
}

// Needs the parents and open flags from buildBracket. Leaves the pair numbers of each entry blank,
// since they exist only once buildCandidates has run.
void Problem::buildEntries(const PoolState &state)
{
    // Teams and seeds as the scoring pass traces them, so that a decided game is worth the same here.
    const scoring::TracedBracket traced = scoring::traceBracket(state.teams, state.master);
    const std::array<bool, kNodeCount> &known = traced.known;
    m_nodeName = traced.name;
    m_nodeSeed = traced.seed;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        // A decided game's worth; an open one's waits for its winner.
        m_value[index] =
            m_rule.pointsOf(scoring::Game{m_round[index], traced.seed[index], traced.loserSeed[index]});
    }

    std::map<std::string, int> nameIds;
    m_entryOfNode.fill(kNone);
    for (int node = 0; node < kNodeCount; ++node) {
        const int parent = m_parent[static_cast<std::size_t>(node)];
        // What remains is a known team feeding an open slot. buildCandidates looks up the entry of
        // each child that is not an open slot without checking for kNone, so these nodes must all
        // get one.
        if (!known[static_cast<std::size_t>(node)] || parent == kNone || !isOpen(parent))
            continue;
        Entry entry;
        entry.node = node;
        entry.name = m_nodeName[static_cast<std::size_t>(node)];
        entry.seed = m_nodeSeed[static_cast<std::size_t>(node)];
        // The size is read before the insertion, so new names count up from 0 and a repeated name
        // keeps its first number: A, B, A gives 0, 1, 0.
        if (isDecided(entry.name))
            entry.nameId = nameIds.emplace(entry.name, static_cast<int>(nameIds.size())).first->second;
        // The walk stops at the first decided slot, because a game above it no longer depends on
        // this entry.
        for (int slot = parent; slot != kNone && isOpen(slot); slot = parentOf(slot))
            entry.path.push_back(slot);
        entry.pairs.assign(entry.path.size(), kNone);
        // Taken before the push, so the current size is the index the entry is about to get.
        m_entryOfNode[static_cast<std::size_t>(node)] = static_cast<int>(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
}

// Works only because slots come after their feeders: the candidate list of an open child is
// complete when its parent copies it. With nothing decided, each first-round slot has 2 candidates
// and each slot above them 4, so every round adds 64 pairs, 384 over six rounds.
void Problem::buildCandidates()
{
    m_readyIndex.fill(kNone);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!isOpen(slot))
            continue;
        m_openSlots.push_back(slot);
        auto &candidates = m_candidates[static_cast<std::size_t>(slot)];
        bool ready = true;
        for (int child : m_children[static_cast<std::size_t>(slot)]) {
            if (isSlotNode(child) && isOpen(child)) {
                const auto &below = m_candidates[static_cast<std::size_t>(child)];
                candidates.insert(candidates.end(), below.begin(), below.end());
                ready = false;
            } else {
                candidates.push_back(entryOfNode(child));
            }
        }
        if (ready) {
            m_readyIndex[static_cast<std::size_t>(slot)] = static_cast<int>(m_readySlots.size());
            m_readySlots.push_back(slot);
        }
        // Pairs of one slot are numbered without gaps, in candidate order, so offset plus position
        // finds a pair. A slot with offset 10 and 4 candidates owns pairs 10 to 13.
        m_pairOffset[static_cast<std::size_t>(slot)] = m_pairCount;
        for (int entryId : candidates) {
            Entry &entry = m_entries[static_cast<std::size_t>(entryId)];
            // The slot is on the path of each candidate, since candidates only rise through open
            // slots, just as the path does.
            const auto step = std::find(entry.path.begin(), entry.path.end(), slot) - entry.path.begin();
            entry.pairs[static_cast<std::size_t>(step)] = m_pairCount;
            m_pairSlot.push_back(slot);
            m_pairEntry.push_back(entryId);
            m_pairStep.push_back(static_cast<int>(step));
            m_pairNameId.push_back(entry.nameId);
            ++m_pairCount;
        }
    }
    // An entry whose first opponent is still open keeps kNone here, and its side of 0 then means
    // nothing.
    m_firstReady.assign(m_entries.size(), kNone);
    m_readySide.assign(m_entries.size(), 0);
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        const Entry &entry = m_entries[id];
        const int first = entry.path.empty() ? kNone : entry.path.front();
        if (first == kNone || readyIndex(first) == kNone)
            continue;
        m_firstReady[id] = readyIndex(first);
        m_readySide[id] = childOf(first, 0) == entry.node ? 0 : 1;
    }
}

// Needs the pairs, and the slot values of decided games. Players are first reduced to points so
// far plus a list of scoring picks, equal ones are merged, and the score tables are then built per
// entity rather than per player.
void Problem::buildEntities(const PoolState &state, const std::stop_token &stop)
{
    // The picks that can still score: in each open slot, the name of one of its candidates. A pick hits
    // there by the scoring rule when it is exactly the winner's name and that name is decided, which is
    // what a name's number stands for.
    std::map<std::string, int> scorableNames;
    for (const Entry &entry : m_entries) {
        if (entry.nameId != kNone)
            scorableNames.emplace(entry.name, entry.nameId);
    }
    const auto candidateNames = [this](int slot) {
        std::vector<int> names;
        for (int entryId : candidates(slot))
            names.push_back(entry(entryId).nameId);
        return names;
    };
    // Indexed by position in m_openSlots, not by slot number, as are the pick lists below.
    std::vector<std::vector<int>> namesOfSlot;
    for (int slot : m_openSlots)
        namesOfSlot.push_back(candidateNames(slot));

    std::map<std::pair<Score, std::vector<int>>, int> entityOfKey;
    std::vector<std::vector<int>> entityPicks;
    for (std::size_t player = 0; player < state.players.size(); ++player) {
        if (player % 1024 == 0)
            throwIfStopped(stop);
        const auto &picks = state.players[player].picks;
        Score points = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            // Open slots add nothing here, since a hit needs a decided winner.
            if (scoring::isHit(picks[index], state.master[index]))
                points += m_value[index];
        }
        std::vector<int> scoring;
        for (std::size_t i = 0; i < m_openSlots.size(); ++i) {
            const auto found = scorableNames.find(picks[static_cast<std::size_t>(m_openSlots[i])]);
            // Being alive somewhere is not enough: a team that cannot reach this slot becomes
            // kNone. Players who differ only in such dead picks therefore end up with the same
            // key.
            const bool canScore = found != scorableNames.end() &&
                                  std::find(namesOfSlot[i].begin(), namesOfSlot[i].end(), found->second) !=
                                      namesOfSlot[i].end();
            scoring.push_back(canScore ? found->second : kNone);
        }
        // The new number is used only if the key is new. Players with 10 points and picks {3, -1},
        // the same again, and 12 points with {3, -1} get entities 0, 0 and 1.
        const auto [it, added] = entityOfKey.emplace(std::make_pair(points, scoring), int(m_entities.size()));
        if (added) {
            m_entities.push_back(Entity{points, 0, {}});
            entityPicks.push_back(scoring);
        }
        Entity &entity = m_entities[static_cast<std::size_t>(it->second)];
        ++entity.players;
        entity.playerIndexes.push_back(static_cast<int>(player));
        m_playerPoints.push_back(points);
        m_playerEntity.push_back(it->second);
    }

    const auto entities = static_cast<std::size_t>(entityCount());
    // One block of kSlotCount values per entity, addressed by real slot number; decided slots stay
    // kNone.
    m_pickIds.assign(entities * kSlotCount, kNone);
    for (std::size_t e = 0; e < entities; ++e) {
        for (std::size_t i = 0; i < m_openSlots.size(); ++i)
            m_pickIds[e * kSlotCount + static_cast<std::size_t>(m_openSlots[i])] = entityPicks[e][i];
    }
    m_hits.allocate(static_cast<std::size_t>(m_pairCount) * entities);
    for (std::size_t i = 0; i < m_openSlots.size(); ++i) {
        throwIfStopped(stop);
        const int slot = m_openSlots[i];
        for (int pair = pairOffset(slot); pair < pairOffset(slot) + int(candidates(slot).size()); ++pair) {
            const int nameId = entry(pairEntry(pair)).nameId;
            Score *row = m_hits.data() + static_cast<std::size_t>(pair) * entities;
            const Score value = knownValueOf(pair);
            // Names are compared, not entries, so if two candidates share a name the pick scores
            // in both of their rows. The kNone test keeps a blank-named entry from matching picks
            // that are kNone themselves.
            for (std::size_t e = 0; e < entities; ++e)
                row[e] = nameId != kNone && entityPicks[e][i] == nameId ? value : 0;
        }
    }
    // The same values turned round, by entity and without zeros, so a correct pick worth 0 points
    // is not listed. Pairs come in ascending order.
    m_scoring.resize(entities);
    for (int pair = 0; pair < m_pairCount; ++pair) {
        throwIfStopped(stop);
        const Score *row = hitRow(pair);
        for (std::size_t e = 0; e < entities; ++e) {
            if (row[e] != 0)
                m_scoring[e].push_back({pair, row[e]});
        }
    }
}

// Finds the child the entry came through, which is the previous slot on its path or, at step 0,
// its own node, and returns the other one. With path {5, 40} and step 1 it came through 5, so if
// the children of 40 are 5 and 6 the answer is 6.
int Problem::otherSideOf(int pair) const
{
    const int slot = pairSlot(pair);
    const Entry &team = entry(pairEntry(pair));
    const int step = pairStep(pair);
    const int fromChild = step > 0 ? team.path[static_cast<std::size_t>(step - 1)] : team.node;
    return childOf(slot, 0) == fromChild ? childOf(slot, 1) : childOf(slot, 0);
}

Score Problem::knownValueOf(int pair) const
{
    const int round = roundOf(pairSlot(pair));
    const int seed = entry(pairEntry(pair)).seed;
    // The loser's seed is passed as 0 because this rule does not depend on it.
    if (!m_defersBonus)
        return m_rule.pointsOf(scoring::Game{round, seed, 0});
    const int other = otherSideOf(pair);
    // The opponent is still open, so only the round's points are certain; bonusAgainst supplies
    // the difference once the loser is known.
    if (isSlotNode(other) && isOpen(other))
        return m_rule.roundValue(round);
    return m_rule.pointsOf(scoring::Game{round, seed, entry(entryOfNode(other)).seed});
}

// The slot must be on the entry's path, because the position found is used as an index without a
// check.
int Problem::pairAt(int slot, int entryId) const
{
    const Entry &team = entry(entryId);
    const auto step = std::find(team.path.begin(), team.path.end(), slot) - team.path.begin();
    return team.pairs[static_cast<std::size_t>(step)];
}

Score Problem::bonusAgainst(int pair, int loser) const
{
    if (!isDeferred(pair))
        return 0;
    const int round = roundOf(pairSlot(pair));
    // The full points less the part already in the hit row, so the two add up without counting the
    // round twice: 7 points in a round worth 4 leave a bonus of 3.
    return m_rule.pointsOf(scoring::Game{round, entry(pairEntry(pair)).seed, entry(loser).seed}) -
           m_rule.roundValue(round);
}

// Runs last, as it needs the candidates and each entity's picks. The per-pair tables are sized
// even when no bonus waits, so that their accessors can be called under either kind of rule.
void Problem::buildDeferredBonuses()
{
    const auto pairs = static_cast<std::size_t>(m_pairCount);
    m_deferred.assign(pairs, 0);
    m_bonusMost.assign(pairs, 0);
    m_bonusLeast.assign(pairs, 0);
    m_pickers.assign(pairs, {});
    if (!m_defersBonus)
        return;
    for (int pair = 0; pair < m_pairCount; ++pair) {
        const auto index = static_cast<std::size_t>(pair);
        const int other = otherSideOf(pair);
        if (!isSlotNode(other) || !isOpen(other))
            continue;
        // Must be set before the loop below, since bonusAgainst returns 0 for a pair not marked as
        // deferred.
        m_deferred[index] = 1;
        bool first = true;
        for (int loser : candidates(other)) {
            const Score bonus = bonusAgainst(pair, loser);
            // The first loser sets both ends of the range. Starting from the stored 0 would give
            // bonuses of 3 and 5 a least of 0 instead of 3.
            m_bonusMost[index] = first ? bonus : std::max(m_bonusMost[index], bonus);
            m_bonusLeast[index] = first ? bonus : std::min(m_bonusLeast[index], bonus);
            first = false;
        }
        for (int e = 0; e < entityCount(); ++e) {
            if (picked(e, pair))
                m_pickers[index].push_back(e);
        }
    }
}

void Problem::hitsOf(int entity, Score *hits) const
{
    // The stored list skips zeros, so the whole buffer is cleared first; the caller must provide
    // room for m_pairCount values.
    std::fill_n(hits, m_pairCount, 0);
    for (const Scoring &scoring : m_scoring[static_cast<std::size_t>(entity)])
        hits[scoring.pair] = scoring.value;
}

// Fills a full square table, row a and column b, including entries that can never meet, so a
// lookup needs no check. Only the seeds enter the model, so entries with equal seeds get equal
// chances.
void Problem::buildProbabilities()
{
    const std::size_t count = m_entries.size();
    m_beats.resize(count * count);
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count; ++b)
            m_beats[a * count + b] = winProbability(m_model, m_entries[a].seed, m_entries[b].seed);
    }
}

} // namespace analysis
