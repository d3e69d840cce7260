#pragma once

#include "analysis/poolstate.h"

#include <cstdint>
#include <string>
#include <vector>

/// Small pool states for the analysis tests, built in memory.
namespace poolstates {

/// 64 teams named after region and seed ("B2 s07"), a master bracket played to the end by a fixed random
/// draw, round values 1, 2, 4, 8, 16, 32, and `players` players with random but consistent brackets.
analysis::PoolState played(int players, std::uint32_t seed = 7);

/// Empties the master slots of the given rounds (2..7), or the named slots.
void openRounds(analysis::PoolState &state, int fromRound, int toRound = 7);
void openSlots(analysis::PoolState &state, const std::vector<std::string> &slots);
/// Empties the last `games` master slots in the order games are played: the earlier rounds first, canonical
/// order within a round.
void openLastGames(analysis::PoolState &state, int games);

std::size_t slotIndex(const std::string &slot);

/// The named state of the correctness table; names() lists them.
analysis::PoolState named(const std::string &name);
std::vector<std::string> names();

} // namespace poolstates
