#pragma once

#include "pool/poolsettings.h"

namespace pool {
class Pool;
class Table;
} // namespace pool

namespace scoring {

/// Tables the scoring pass reads and writes.
struct ScoringTables {
    pool::Table &players;
    const pool::Table &master;
    const pool::Table &points;
    /// The first-round teams, whose seeds the bonus rules read; none: every seed counts as 0.
    const pool::Table *teams = nullptr;
    pool::ScoringRule rule = pool::ScoringRule::Round;
};

/// The tables of an open pool with the scoring rule of its settings file (Round when it has none).
ScoringTables scoringTables(pool::Pool &pool);

/// Which players a scoring pass scores.
enum class Scope {
    All,     ///< every player once
    Current, ///< the players table's current record only
};

/// Scores players' picks against the master bracket and stores Points, PossiblePoints and the four team
/// lists in their records, posted. Under the Round rule PossiblePoints adds the points of every open pick
/// whose team is not out; under the bonus rules it is the most the player can reach over the outcomes
/// still possible. Rules whose totals the stored figures cannot hold are refused with a
/// ScoringRangeError before any record changes. A pass over all walks the names order whichever order the
/// table shows, and leaves the table in the order it showed with the record that was current before the pass
/// current again. The pass only computes: saving the players table is the caller's step.
void calcPoints(const ScoringTables &tables, Scope scope);

/// The same pass over a pool's open tables, by the rule of its settings file.
void calcPoints(pool::Pool &pool, Scope scope);

} // namespace scoring
