/*
 * Looks up a row's cells and date marks by column, with an answer for columns the row lacks too.
 */
#include "picks/sheet.h"

#include <algorithm>

namespace picks {

const std::string &SheetRow::cell(int column) const
{
    // Static, so that the reference returned outlives the call.
    static const std::string kEmpty;
    return column >= 0 && static_cast<std::size_t>(column) < cells.size()
               ? cells[static_cast<std::size_t>(column)]
               : kEmpty;
}

bool SheetRow::isDate(int column) const
{
    // Needs dateColumns in ascending order.
    return std::binary_search(dateColumns.begin(), dateColumns.end(), column);
}

} // namespace picks
