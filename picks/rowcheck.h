#pragma once

#include "picks/columns.h"
#include "picks/poolteams.h"
#include "picks/sheet.h"
#include "pool/slotmodel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picks {

/// Something wrong with a row, said in plain words.
struct Problem {
    int row = 0;        ///< as the spreadsheet numbers it
    std::string column; ///< the column's header, as the file writes it
    std::string reason; ///< "'Upland' did not play in this game; it can only be 'Oriel' or 'Ravenscar'"

    /// "row 5, B2_R3_04: 'Upland' did not play in this game; ..."
    std::string text() const;
};

/// A player's row as it would be stored: names without surrounding blanks, the tie-breaker (0 when blank)
/// and the picks in canonical slot order, each a team as the teams table spells it or empty (in a row with
/// problems, a pick that names no team holds its text as written).
struct PlayerEntry {
    std::string lastName;
    std::string firstName;
    std::int32_t tieBreaker = 0;
    std::array<std::string, pool::kSlotCount> picks;

    int blankPicks() const;
};

struct CheckedRow {
    int row = 0;
    PlayerEntry entry;
    std::vector<Problem> problems;
};

/// The most characters a name may have (the players table's field size).
constexpr int kNameCharacters = 40;

/// Checks one row against the pool's teams: a last name is required and names are single-line and fit the
/// table; the tie-breaker, when given, is a whole number; each pick names a team, and one that played in
/// its game as the player's own earlier picks (or the first round) have it. Blank picks are allowed.
CheckedRow checkRow(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams);
/// As above, into an entry and a list of problems of the caller's (of a plan's row, without a copy).
void checkRow(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams, PlayerEntry &entry,
              std::vector<Problem> &problems);

/// A text quoted for a message: in single quotes, cut short when long.
std::string quoted(std::string_view text);

} // namespace picks
