#include "picks/sheet.h"

namespace picks {

const std::string &SheetRow::cell(int column) const
{
    static const std::string kEmpty;
    return column >= 0 && static_cast<std::size_t>(column) < cells.size()
               ? cells[static_cast<std::size_t>(column)]
               : kEmpty;
}

} // namespace picks
