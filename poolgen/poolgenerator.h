#pragma once

#include "pool/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poolgen {

/// What a generated pool holds.
struct PoolRecipe {
    int players = 12;
    /// Master games played: every game of rounds 1..fullRounds, then `extraGames` games of the next round.
    int fullRounds = 2;
    int extraGames = 4;
    std::uint32_t seed = 2026;
    std::string year = "2026";
    std::string showScores = "Y";
    std::vector<std::int32_t> roundPoints{1, 2, 4, 8, 16, 32};
};

/// The records of the five tables, by table name.
struct PoolRecords {
    std::vector<pool::Value> teams;
    std::vector<pool::Value> points;
    std::vector<pool::Value> master;
    std::vector<std::vector<pool::Value>> players;
    std::vector<pool::Value> setup;
};

/// Team names of the 64 first-round fields in their order B1_01..B4_16.
const std::vector<std::string> &sampleTeamNames();

/// A pool whose players' brackets are random but consistent: each pick is one of its slot's two feeders.
PoolRecords generatePool(const PoolRecipe &recipe);

/// Writes the five table files into an existing folder; fails with a pool::PoolError, writing nothing, when
/// any of them exists.
void writePool(const PoolRecords &records, const std::string &folder);

} // namespace poolgen
