#pragma once

#include "pool/slotmodel.h"

#include <array>
#include <string>

/// The bracket as a tree of nodes and the seed of every team in it. A team keeps the seed of the
/// first-round field it started from (B<region>_<seed>) in every slot it reaches; one tracing serves the
/// scoring pass, the outcome analysis and the bonus rules.
namespace scoring {

constexpr int kTeamCount = pool::kRegionCount * pool::kSeedsPerRegion;
/// Nodes: the 63 slots in canonical order, then the 64 first-round teams in the order of
/// pool::firstRoundFields().
constexpr int kNodeCount = pool::kSlotCount + kTeamCount;
constexpr int kNoNode = -1;

constexpr int teamNodeOf(int team)
{
    return pool::kSlotCount + team;
}

/// The two nodes feeding each slot, the upper one first.
const std::array<std::array<int, 2>, pool::kSlotCount> &slotChildren();

using FirstRoundTeams = std::array<std::string, kTeamCount>;
using MasterSlots = std::array<std::string, pool::kSlotCount>;

/// Who holds each node and with which seed, as far as it can be traced.
struct TracedBracket {
    /// The name a node holds: a first-round team's name, a decided slot's master text, empty when open.
    std::array<std::string, kNodeCount> name;
    /// True for first-round teams and decided slots.
    std::array<bool, kNodeCount> known{};
    /// 1..16, or 0 when the team cannot be traced: a blank first-round name, a name that two first-round
    /// fields share, an open slot, or a decided slot whose team neither feeder holds.
    std::array<int, kNodeCount> seed{};
    /// For a decided slot, the seed of the team its winner beat: that of the other feeder, 0 when it
    /// cannot be traced (an open feeder, say).
    std::array<int, pool::kSlotCount> loserSeed{};
};

/// Traces the master bracket's teams back to their first-round fields. A decided slot's team is the
/// feeder holding the same name, the upper one first.
TracedBracket traceBracket(const FirstRoundTeams &teams, const MasterSlots &master);

} // namespace scoring
