#include "analysis/problem.h"

#include "pool/slotmodel.h"
#include "scoring/rule.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace analysis {

namespace {

int slotIndex(std::string_view field)
{
    const auto &slots = pool::canonicalSlots();
    const auto found = std::find(slots.begin(), slots.end(), field);
    return found == slots.end() ? kNone : static_cast<int>(found - slots.begin());
}

int teamIndex(std::string_view field)
{
    const auto &fields = pool::firstRoundFields();
    const auto found = std::find(fields.begin(), fields.end(), field);
    return found == fields.end() ? kNone : static_cast<int>(found - fields.begin());
}

/// The node a feeder cell stands for: a first-round cell is its team, any other cell its slot.
int nodeOfCell(const std::string &cell)
{
    const auto field = pool::cellToField(cell);
    if (!field)
        throw std::logic_error("no field for cell " + cell);
    if (pool::roundOfCell(cell) == 1)
        return teamNode(teamIndex(field->field));
    return slotIndex(field->field);
}

} // namespace

Problem::Problem(const PoolState &state, WinModel model)
    : m_model(model)
{
    buildBracket(state);
    buildEntries(state);
    buildCandidates();
    buildEntities(state);
    buildProbabilities();
}

void Problem::buildBracket(const PoolState &state)
{
    scoring::PointsRule::RoundValues roundValues{};
    std::copy(state.roundValues.begin(), state.roundValues.end(), roundValues.begin());
    const scoring::PointsRule rule(roundValues);
    m_parent.fill(kNone);
    const auto &slots = pool::canonicalSlots();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string &name = slots[static_cast<std::size_t>(slot)];
        const auto index = static_cast<std::size_t>(slot);
        m_round[index] = pool::roundOfSlotField(name);
        m_value[index] = rule.pointsOf(scoring::Game{m_round[index]});
        m_open[index] = !isDecided(state.master[index]);
        const auto feeders = *pool::feeders(name);
        for (int side = 0; side < 2; ++side) {
            const int child = nodeOfCell(feeders[static_cast<std::size_t>(side)]);
            m_children[index][static_cast<std::size_t>(side)] = child;
            m_parent[static_cast<std::size_t>(child)] = slot;
        }
    }
}

void Problem::buildEntries(const PoolState &state)
{
    std::array<bool, kNodeCount> known{};
    for (int team = 0; team < kTeamCount; ++team) {
        const auto node = static_cast<std::size_t>(teamNode(team));
        m_nodeName[node] = state.teams[static_cast<std::size_t>(team)];
        m_nodeSeed[node] = team % pool::kSeedsPerRegion + 1;
        known[node] = true;
    }
    // A decided slot's team is traced back through the feeder holding the same name (the upper one first).
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (m_open[index])
            continue;
        m_nodeName[index] = state.master[index];
        known[index] = true;
        for (int child : m_children[index]) {
            const auto c = static_cast<std::size_t>(child);
            if (known[c] && m_nodeName[c] == m_nodeName[index]) {
                m_nodeSeed[index] = m_nodeSeed[c];
                break;
            }
        }
    }

    std::map<std::string, int> nameIds;
    m_entryOfNode.fill(kNone);
    for (int node = 0; node < kNodeCount; ++node) {
        const int parent = m_parent[static_cast<std::size_t>(node)];
        if (!known[static_cast<std::size_t>(node)] || parent == kNone || !isOpen(parent))
            continue;
        Entry entry;
        entry.node = node;
        entry.name = m_nodeName[static_cast<std::size_t>(node)];
        entry.seed = m_nodeSeed[static_cast<std::size_t>(node)];
        if (isDecided(entry.name))
            entry.nameId = nameIds.emplace(entry.name, static_cast<int>(nameIds.size())).first->second;
        for (int slot = parent; slot != kNone && isOpen(slot); slot = parentOf(slot))
            entry.path.push_back(slot);
        entry.pairs.assign(entry.path.size(), kNone);
        m_entryOfNode[static_cast<std::size_t>(node)] = static_cast<int>(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
}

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
        m_pairOffset[static_cast<std::size_t>(slot)] = m_pairCount;
        for (int entryId : candidates) {
            Entry &entry = m_entries[static_cast<std::size_t>(entryId)];
            const auto step = std::find(entry.path.begin(), entry.path.end(), slot) - entry.path.begin();
            entry.pairs[static_cast<std::size_t>(step)] = m_pairCount;
            m_pairSlot.push_back(slot);
            m_pairEntry.push_back(entryId);
            m_pairStep.push_back(static_cast<int>(step));
            ++m_pairCount;
        }
    }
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

void Problem::buildEntities(const PoolState &state)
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
    std::vector<std::vector<int>> namesOfSlot;
    for (int slot : m_openSlots)
        namesOfSlot.push_back(candidateNames(slot));

    std::map<std::pair<Score, std::vector<int>>, int> entityOfKey;
    std::vector<std::vector<int>> entityPicks;
    for (std::size_t player = 0; player < state.players.size(); ++player) {
        const auto &picks = state.players[player].picks;
        Score points = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            if (scoring::isHit(picks[index], state.master[index]))
                points += m_value[index];
        }
        std::vector<int> scoring;
        for (std::size_t i = 0; i < m_openSlots.size(); ++i) {
            const auto found = scorableNames.find(picks[static_cast<std::size_t>(m_openSlots[i])]);
            const bool canScore = found != scorableNames.end() &&
                                  std::find(namesOfSlot[i].begin(), namesOfSlot[i].end(), found->second) !=
                                      namesOfSlot[i].end();
            scoring.push_back(canScore ? found->second : kNone);
        }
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
    m_hits.assign(static_cast<std::size_t>(m_pairCount) * entities, 0);
    for (std::size_t i = 0; i < m_openSlots.size(); ++i) {
        const int slot = m_openSlots[i];
        for (int pair = pairOffset(slot); pair < pairOffset(slot) + int(candidates(slot).size()); ++pair) {
            const int nameId = entry(pairEntry(pair)).nameId;
            Score *row = m_hits.data() + static_cast<std::size_t>(pair) * entities;
            for (std::size_t e = 0; e < entities; ++e) {
                if (nameId != kNone && entityPicks[e][i] == nameId)
                    row[e] = valueOf(slot);
            }
        }
    }
    m_entityHits.resize(m_hits.size());
    for (std::size_t pair = 0; pair < static_cast<std::size_t>(m_pairCount); ++pair) {
        for (std::size_t e = 0; e < entities; ++e)
            m_entityHits[e * static_cast<std::size_t>(m_pairCount) + pair] = m_hits[pair * entities + e];
    }
    m_scoring.resize(entities);
    for (std::size_t e = 0; e < entities; ++e) {
        for (int pair = 0; pair < m_pairCount; ++pair) {
            if (const Score value = entityHits(int(e))[pair]; value != 0)
                m_scoring[e].push_back({pair, value});
        }
    }
}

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
