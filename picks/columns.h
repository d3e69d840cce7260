#pragma once

#include "picks/sheet.h"
#include "pool/slotmodel.h"

#include <array>
#include <string>
#include <vector>

namespace picks {

/// Which column of a sheet holds which field, found from the header row.
struct ColumnLayout {
    int headerRow = 0;
    int lastName = -1;
    int firstName = -1;
    int tieBreaker = -1;
    /// The column of each slot, in canonical order; -1 for a slot without a column (its picks are blank).
    std::array<int, pool::kSlotCount> picks{};
    /// Each column's header as problems name it: the header cell's text, up to a colon for the entry
    /// form's headers, which go on to describe the game.
    std::vector<std::string> headers;
    /// The headers of the columns that are not read ("column F" for one without a header that holds text).
    std::vector<std::string> ignored;
    /// The fields no column holds: their values are left blank.
    std::vector<std::string> missing;
};

/// Matches the header row (the sheet's first row) against the field names and the entry form's headers,
/// ignoring case and surrounding blanks, in any order. A sheet without rows, with a header row but no
/// players, without a last-name column or naming a field twice fails with a PicksError.
ColumnLayout matchColumns(const Sheet &sheet);

} // namespace picks
