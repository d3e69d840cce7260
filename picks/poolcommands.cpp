/*
 * Hands each picks command on to the overload that works on single tables, taking those tables
 * from the open pool.
 */
#include "picks/poolcommands.h"

#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "pool/pool.h"

namespace picks {

ImportPlan planImport(const Sheet &sheet, const pool::Pool &pool, bool replaceExisting)
{
    return planImport(sheet, pool.teams(), pool.players(), replaceExisting);
}

ImportResult importPicks(pool::Pool &pool, const ImportPlan &plan)
{
    // The braces build the ScoringTables, whose members are filled in this order: players, master,
    // points.
    return applyImport(plan, {pool.players(), pool.master(), pool.points()});
}

void exportPicks(const std::string &path, const pool::Pool &pool)
{
    exportPicks(path, pool.players());
}

void writeEntryForm(const std::string &path, const pool::Pool &pool)
{
    writeEntryForm(path, pool.teams(), pool.points(), pool.setup());
}

} // namespace picks
