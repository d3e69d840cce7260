#pragma once

#include "analysis/poolstate.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "scoring/rule.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pool {
class Pool;
}

/// The pool page: one self-contained HTML file that every player can open, made from a pool's tables.
namespace publish {

/// Slots of rounds 2..6 carry a game score; the champion's does not.
constexpr int kScoredSlotCount = pool::kSlotCount - 1;

/// One player's entry as the page shows it: names, tie-breaker and the 63 picks in canonical slot order,
/// each exactly as stored (an absent value is the empty text).
struct PlayerEntry {
    std::string lastName;
    std::string firstName;
    std::int32_t tieBreaker = 0;
    std::array<std::string, pool::kSlotCount> picks;
};

/// Everything the page reads of a pool, as plain values, so that it is made the same way from the files
/// and from the tables the program holds open.
struct PoolSnapshot {
    std::string tournamentYear;
    /// The setup's ShowScores: game scores are shown unless it is exactly "N", as on the printed master
    /// sheet.
    std::string showScores;
    /// First-round teams in the order of pool::firstRoundFields() and their first-round game scores.
    std::array<std::string, analysis::kTeamCount> teams;
    std::array<std::int32_t, analysis::kTeamCount> teamScores{};
    /// The master's slots in canonical order, the game scores of the slots of rounds 2..6 and the points of
    /// the final entered as the actual tie-breaker.
    std::array<std::string, pool::kSlotCount> master;
    std::array<std::int32_t, kScoredSlotCount> masterScores{};
    std::int32_t masterTieBreaker = 0;
    /// Points for a right pick in rounds 2..7 (R2 .. R6, Champion).
    std::array<std::int32_t, analysis::kRoundValueCount> roundValues{};
    /// In the order the players table holds them.
    std::vector<PlayerEntry> players;
    /// How a correct pick is worth its points: the rule of the pool's settings file.
    pool::ScoringRule rule = pool::ScoringRule::Round;
    /// The prize table of the same file, for the odds; none when the winner takes all.
    std::optional<pool::PrizeTable> prizes;
};

/// Reads the pool in a folder, opened read-only (see pool::Pool::open): nothing is written, created or
/// locked, so the program may have the pool open meanwhile. Fails with a pool::PoolError naming the folder
/// or the files it lacks, a pool::TableError naming the file at fault, or a pool::PoolSettingsError for a
/// settings file that cannot be read.
PoolSnapshot readPoolFolder(const std::string &folder);

/// The pool's tables as they stand in memory (an edit not yet posted as it stands, a player being added
/// left out), players in the tables' row order, with the rule and prize table of the settings file in its
/// folder.
PoolSnapshot snapshotOf(const pool::Pool &pool);

/// The rule every figure of the page is scored by: the pool's own, with its points per round.
scoring::PointsRule pointsRule(const PoolSnapshot &snapshot);

/// Why the page cannot be made for the pool's rule, or nothing: the scoring pass refuses a rule whose
/// totals the players' figures cannot hold, and the page shows no figure it cannot stand behind either.
std::optional<std::string> ruleProblem(const PoolSnapshot &snapshot);

/// What the outcome analysis reads of the snapshot.
analysis::PoolState oddsState(const PoolSnapshot &snapshot);

} // namespace publish
