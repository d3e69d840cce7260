/*
 * Turns the slot model into a tree of node numbers and carries each team's seed up it from the
 * first round. The tree is built once and shared; tracing then visits the slots in canonical
 * order, copying seed and opponent's seed from the feeders. This relies on feeders coming before
 * the slots they feed.
 */
#include "scoring/seeds.h"

#include "scoring/rule.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace scoring {

namespace {

int slotIndex(std::string_view field)
{
    const auto &slots = pool::canonicalSlots();
    const auto found = std::find(slots.begin(), slots.end(), field);
    return found == slots.end() ? kNoNode : static_cast<int>(found - slots.begin());
}

int teamIndex(std::string_view field)
{
    const auto &fields = pool::firstRoundFields();
    const auto found = std::find(fields.begin(), fields.end(), field);
    return found == fields.end() ? kNoNode : static_cast<int>(found - fields.begin());
}

/// The node a feeder cell stands for: a first-round cell is its team, any other cell its slot.
int nodeOfCell(const std::string &cell)
{
    const auto field = pool::cellToField(cell);
    if (!field)
        throw std::logic_error("no field for cell " + cell);
    if (pool::roundOfCell(cell) == 1)
        return teamNodeOf(teamIndex(field->field));
    return slotIndex(field->field);
}

std::array<std::array<int, 2>, pool::kSlotCount> buildChildren()
{
    std::array<std::array<int, 2>, pool::kSlotCount> children{};
    const auto &slots = pool::canonicalSlots();
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const auto cells = *pool::feeders(slots[slot]);
        for (std::size_t side = 0; side < 2; ++side)
            children[slot][side] = nodeOfCell(cells[side]);
    }
    return children;
}

} // namespace

const std::array<std::array<int, 2>, pool::kSlotCount> &slotChildren()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto children = buildChildren();
    return children;
}

TracedBracket traceBracket(const FirstRoundTeams &teams, const MasterSlots &master)
{
    TracedBracket traced;
    // The keys view the strings in teams, which outlive the map. The counts show which names occur
    // in more than one field and so cannot be told apart higher up.
    std::map<std::string_view, int> fieldsOfName;
    for (const std::string &team : teams)
        ++fieldsOfName[team];
    for (int team = 0; team < kTeamCount; ++team) {
        const auto node = static_cast<std::size_t>(teamNodeOf(team));
        const std::string &name = teams[static_cast<std::size_t>(team)];
        traced.name[node] = name;
        traced.known[node] = true;
        const bool traceable = isDecided(name) && fieldsOfName[name] == 1;
        // Fields run region by region, so with 16 seeds per region team 17 gets 17 % 16 + 1 = 2.
        traced.seed[node] = traceable ? team % pool::kSeedsPerRegion + 1 : 0;
    }
    const auto &children = slotChildren();
    for (std::size_t slot = 0; slot < master.size(); ++slot) {
        if (!isDecided(master[slot]))
            continue;
        traced.name[slot] = master[slot];
        traced.known[slot] = true;
        for (std::size_t side = 0; side < 2; ++side) {
            const auto child = static_cast<std::size_t>(children[slot][side]);
            // Stops at the first feeder with the name, so the upper one wins when both hold it. If
            // a 12 seed beat a 5 seed, the slot gets seed 12 and loserSeed 5. With no match both
            // stay 0.
            if (traced.known[child] && traced.name[child] == master[slot]) {
                const auto other = static_cast<std::size_t>(children[slot][1 - side]);
                traced.seed[slot] = traced.seed[child];
                traced.loserSeed[slot] = traced.known[other] ? traced.seed[other] : 0;
                break;
            }
        }
    }
    return traced;
}

} // namespace scoring
