#pragma once

#include "picks/bracket.h"
#include "picks/poolteams.h"

#include <array>
#include <string>

namespace pool {
class Table;
}

namespace picks {

/// What an entry form shows besides the pick columns.
struct EntryFormContent {
    std::string year;                 ///< the tournament's year, for the title
    std::array<int, 6> roundPoints{}; ///< points for a correct pick in rounds 2..6 and the champion
};

/// The header of a slot's column on the entry form: where the game is and who plays in it,
/// "Top Left Round 2 #1: winner of (1) Ashford v (16) Pinecrest". The import reads the part before the
/// colon, so a form stays importable when a team's name changes.
std::string readableHeader(const BracketSlot &slot, const PoolTeams &teams);

/// Writes an .xlsx workbook that a player fills in: on its first sheet, "Entry", a header row and one row
/// for the player (names, tie-breaker and the 63 picks, each pick cell a drop-down of the teams that can
/// reach its slot); a sheet "Teams" listing the teams in bracket order with their regions and seeds, which
/// the drop-downs draw on; and a sheet "How to fill in" with the points per round. The filled form imports
/// as it is. Fails with a PicksError, leaving a file of that name as it was; so does a pool without teams.
void writeEntryForm(const std::string &path, const PoolTeams &teams, const EntryFormContent &content);

/// As above, with the teams, points and year of the open teams, points and setup tables.
void writeEntryForm(const std::string &path, const pool::Table &teams, const pool::Table &points,
                    const pool::Table &setup);

} // namespace picks
