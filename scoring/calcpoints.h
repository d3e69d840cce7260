#pragma once

#include <string_view>

namespace pool {
class Table;
}

namespace scoring {

/// Tables the scoring pass reads and writes.
struct ScoringTables {
    pool::Table &players;
    const pool::Table &master;
    const pool::Table &points;
};

/// Scores players' picks against the master bracket and stores Points, PossiblePoints and the four
/// team lists in their records. Scope "All" scores every player once, walking the names order whichever
/// order the table shows, and leaves the table in the order it showed with the record that was current
/// before the pass current again; any other text scores the current player only. The players table is
/// saved at the end of every pass.
void calcPoints(const ScoringTables &tables, std::string_view scope);

} // namespace scoring
