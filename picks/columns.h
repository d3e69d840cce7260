#pragma once

#include "picks/sheet.h"
#include "pool/slotmodel.h"

#include <array>
#include <string>
#include <vector>

namespace picks {

class PoolTeams;

/// Which column of a sheet holds which field, found from the header row.
struct ColumnLayout {
    int headerRow = 0;           ///< as the spreadsheet numbers it
    std::size_t headerIndex = 0; ///< its place in the sheet's rows: the rows after it are the players'
    int lastName = -1;
    int firstName = -1;
    int tieBreaker = -1;
    /// The column of each slot, in canonical order; -1 for a slot without a column (its picks are blank).
    std::array<int, pool::kSlotCount> picks{};
    /// Each column's header as problems name it: the header cell's text, up to a colon for headers that go
    /// on to describe the game, as the entry form's do.
    std::vector<std::string> headers;
    /// The headers of the columns that are not read ("column F" for one without a header that holds text).
    std::vector<std::string> ignored;
    /// The headers of columns that are not read either, but look like a name, a tie-breaker or a pick:
    /// most likely columns meant to be read, whose headers need changing.
    std::vector<std::string> unrecognised;
    /// The fields no column holds, in words ("FirstName", "the pick of Top Left Round 2 #1"): their values
    /// are left blank.
    std::vector<std::string> missing;
    /// What the organiser should know of how the header was found (title rows skipped above it).
    std::vector<std::string> notes;
};

/// Matches the header row against the field names, their common variants and the entry form's headers in
/// any order, comparing their letters and digits only (case, blanks, hyphens, underscores and punctuation
/// aside), and a header's text up to a colon or an opening parenthesis too. With the pool's teams, a
/// first-round game named as people name it ("Round 2: Ashford v Pinecrest", seeds or not) names its pick.
/// The header row is the first row, or the first of the top five rows that has a last-name column when
/// title rows stand above it. A sheet without rows, with a header row but no players, without a
/// last-name column or any pick column, or naming a field twice fails with a PicksError.
ColumnLayout matchColumns(const Sheet &sheet, const PoolTeams *teams = nullptr);

/// How people name a slot whose teams are not known: the start of the entry form's header, "Top Left
/// Round 2 #1"; with its teams known ("Round 2: Ashford v Pinecrest") for a first-round game.
std::string slotName(std::size_t slot, const PoolTeams *teams);

} // namespace picks
