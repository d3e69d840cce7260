#pragma once

#include "pool/slotmodel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pool {
class Pool;
class Table;
} // namespace pool

namespace analysis {

/// Round values are kept for rounds 2..7: R2, R3, R4, R5, R6 and Champion.
constexpr int kRoundValueCount = pool::kChampionRound - 1;
constexpr int kTeamCount = pool::kRegionCount * pool::kSeedsPerRegion;

/// One player's entry: names and the 63 picks in canonical slot order, each exactly as stored (an absent
/// value is the empty text).
struct PlayerBracket {
    std::string lastName;
    std::string firstName;
    std::array<std::string, pool::kSlotCount> picks;
};

/// Everything the outcome analysis reads of a pool, as plain values: the first-round teams in the order of
/// pool::firstRoundFields() (B1_01 .. B4_16, the two digits being the seed), the master slots in canonical
/// slot order, the round values and the players in the order their table holds them.
struct PoolState {
    std::array<std::string, kTeamCount> teams;
    std::array<std::string, pool::kSlotCount> master;
    std::array<std::int32_t, kRoundValueCount> roundValues{};
    std::vector<PlayerBracket> players;
};

/// The state of an open pool's tables as they stand in memory, players in the players table's row order.
PoolState poolState(const pool::Pool &pool);

/// Reads the pool in a folder read-only (pool::Access::ReadOnly: nothing written, created or locked, so the
/// program may have the pool open meanwhile), players in the order the file holds them. Fails with a
/// pool::PoolError for a folder that holds no whole pool, and a pool::TableError naming a file at fault.
PoolState loadPoolState(const std::string &folder);

/// The state of tables the program holds open, as they stand in memory (players in the tables' row order).
PoolState poolStateFromTables(const pool::Table &master, const pool::Table &points, const pool::Table &teams,
                              const pool::Table &players);

} // namespace analysis
