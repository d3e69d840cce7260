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
/// team lists in their records. Scope "All" scores every player from the first to the last; any other
/// text scores the current player only. The players table is saved at the end of every pass.
void calcPoints(const ScoringTables &tables, std::string_view scope);

} // namespace scoring
