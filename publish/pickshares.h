#pragma once

#include "publish/poolsnapshot.h"

#include <string>
#include <vector>

namespace publish {

/// How many players picked one team in one slot.
struct TeamShare {
    std::string team; ///< the pick exactly as stored
    int players = 0;
};

/// What the pool picked in one slot: each team picked there, most picked first (then by name), blank picks
/// left out.
struct SlotShares {
    std::vector<TeamShare> teams;
    int blank = 0; ///< players who left the slot blank
};

/// A pick is rare when fewer than this share of the pool made it: fewer than one player in ten.
constexpr int kRareDivisor = 10;

struct PoolPicks {
    /// In canonical slot order.
    std::vector<SlotShares> slotShares;
    /// For each player, in the order of PoolSnapshot::players: how many of their picks are rare.
    std::vector<int> rarePicks;
};

/// Counts the pool's picks slot by slot. A pick is a team by its exact text (so " Upland" and "Upland" count
/// apart, as they score apart), and blank only when nothing but blanks is left of it.
PoolPicks poolPicks(const PoolSnapshot &snapshot);

} // namespace publish
