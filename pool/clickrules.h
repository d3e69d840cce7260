#pragma once

#include <string_view>

namespace pool {

class Table;

/// What a click on a bracket cell came to.
enum class ClickResult {
    Done,          ///< the bracket changed and its table was posted
    Ignored,       ///< nothing to do; no table was touched
    ChangeRefused, ///< the cell's next slot is filled, so its team cannot move on
    ClearRefused,  ///< the cell's next slot is filled, so the cell cannot be emptied
};

/// The tables a click works on: the teams table behind the first-round cells, and the bracket being
/// edited, which is the master table or the players table at the shown player's record.
struct ClickTables {
    const Table &teams;
    Table &bracket;
};

/// Left click: moves the team a cell shows into the cell's next slot. Refused when that slot is filled,
/// so a bracket only ever holds teams that came from one of a slot's two feeders.
ClickResult advancePick(const ClickTables &tables, std::string_view cell);

/// Right click: empties a cell's slot while its next slot is empty. A bracket that keeps game scores (the
/// master) also gets the emptied slot's score set to 0.
ClickResult clearPick(const ClickTables &tables, std::string_view cell);

} // namespace pool
