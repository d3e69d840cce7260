#pragma once

#include "picks/importplan.h"
#include "picks/sheet.h"

#include <string>

namespace pool {
class Pool;
}

/// The picks commands over an open pool, as the program and tarvesta-pool run them.
namespace picks {

/// Checks every row of a sheet against the pool's teams and players (see planImport).
ImportPlan planImport(const Sheet &sheet, const pool::Pool &pool, bool replaceExisting = false);

/// Imports the plan's new and replacing rows into the pool's players and scores every player, in one save
/// of the players table; on any failure the table and its file stay as they were (see applyImport).
ImportResult importPicks(pool::Pool &pool, const ImportPlan &plan);

/// Writes every player's picks to a file in the format of its extension (see exportPicks).
void exportPicks(const std::string &path, const pool::Pool &pool);

/// Writes the entry form of the pool's teams, points per round and year (see writeEntryForm).
void writeEntryForm(const std::string &path, const pool::Pool &pool);

} // namespace picks
