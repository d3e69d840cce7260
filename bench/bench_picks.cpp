// Picks in and out: an import from CSV with every check, then (unless only checked) its one save of the
// players table and the scoring pass over all players; a import replacing every player; export as CSV and
// .xlsx. The pool's tables are opened as the tool opens them; the files are read and written on disk.

#include "benchsupport.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "pool/table.h"
#include "pool/tabledefs.h"

#include <map>
#include <memory>

namespace {

using namespace benchsupport;

/// The tables an import uses, open on a pool on disk.
struct ImportTables {
    explicit ImportTables(const PoolOnDisk &disk)
    {
        for (pool::Table *table : {&teams, &players, &master, &points}) {
            table->setFileName(disk.file(table->definition()));
            table->open();
        }
    }

    scoring::ScoringTables scoring() { return {players, master, points}; }

    pool::Table teams{pool::teamsTableDef()};
    pool::Table players{pool::playersTableDef()};
    pool::Table master{pool::masterTableDef()};
    pool::Table points{pool::pointsTableDef()};
};

/// The players of the generated pool of each size exported as CSV, once per run.
const std::string &picksCsv(int players)
{
    static std::map<int, std::pair<std::unique_ptr<PoolOnDisk>, std::string>> files;
    auto &[disk, path] = files[players];
    if (!disk) {
        disk = std::make_unique<PoolOnDisk>(players);
        path = disk->folder() + "/picks.csv";
        pool::Table table(pool::playersTableDef());
        table.setFileName(disk->file(table.definition()));
        table.open();
        picks::exportPicks(path, table);
    }
    return path;
}

/// With "write" 0 the file is only read and checked (as `import --dry-run`); with 1 the plan is applied to
/// an empty pool: the save and the scoring pass.
void BM_ImportCsv(benchmark::State &state)
{
    PeakMemory peak(state);
    const int players = static_cast<int>(state.range(0));
    const bool write = state.range(1) != 0;
    const std::string &file = picksCsv(players);
    for (auto _ : state) {
        state.PauseTiming();
        auto disk = std::make_unique<PoolOnDisk>(0);
        auto tables = std::make_unique<ImportTables>(*disk);
        state.ResumeTiming();
        const picks::ImportPlan plan =
            picks::planImport(picks::readPicksFile(file), tables->teams, tables->players);
        if (plan.counts().newPlayers != players)
            state.SkipWithError("the generated players did not all check");
        if (write)
            picks::applyImport(plan, tables->scoring());
        state.PauseTiming();
        tables.reset();
        disk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCsv)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"players", "write"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The same players imported again with "Replace players with the same name": every record edited.
void BM_ImportCsvReplacing(benchmark::State &state)
{
    PeakMemory peak(state);
    const int players = static_cast<int>(state.range(0));
    const std::string &file = picksCsv(players);
    for (auto _ : state) {
        state.PauseTiming();
        auto disk = std::make_unique<PoolOnDisk>(players);
        auto tables = std::make_unique<ImportTables>(*disk);
        state.ResumeTiming();
        const picks::ImportPlan plan =
            picks::planImport(picks::readPicksFile(file), tables->teams, tables->players, true);
        if (picks::applyImport(plan, tables->scoring()).replaced != players)
            state.SkipWithError("not every player was replaced");
        state.PauseTiming();
        tables.reset();
        disk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCsvReplacing)
    ->Arg(10000)
    ->ArgName("players")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Every player's row written to a file; "xlsx" 0 writes CSV, 1 an .xlsx workbook.
void BM_ExportPicks(benchmark::State &state)
{
    PeakMemory peak(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    ImportTables tables(disk);
    const std::string path = disk.folder() + (state.range(1) != 0 ? "/export.xlsx" : "/export.csv");
    for (auto _ : state)
        picks::exportPicks(path, tables.players);
}
BENCHMARK(BM_ExportPicks)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"players", "xlsx"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
