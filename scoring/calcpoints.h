#pragma once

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
};

/// Which players a scoring pass scores.
enum class Scope {
    All,     ///< every player once
    Current, ///< the players table's current record only
};

/// Scores players' picks against the master bracket and stores Points, PossiblePoints and the four team
/// lists in their records, posted. A pass over all walks the names order whichever order the table shows,
/// and leaves the table in the order it showed with the record that was current before the pass current
/// again. The pass only computes: saving the players table is the caller's step.
void calcPoints(const ScoringTables &tables, Scope scope);

/// The same pass over a pool's open players, master and points tables.
void calcPoints(pool::Pool &pool, Scope scope);

} // namespace scoring
