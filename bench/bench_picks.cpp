// Picks in and out: an import from CSV with every check, then (unless only checked) its one save of the
// players table and the scoring pass over all players; a import replacing every player; export as CSV and
// .xlsx. The pool's tables are opened as the tool opens them; the files are read and written on disk.

#include "bench/benchsupport.h"
#include "picks/picksfile.h"
#include "picks/poolcommands.h"
#include "pool/pool.h"

#include <map>
#include <memory>

namespace {

using namespace benchsupport;

/// A pool on disk opened as the tool opens it: for writing, or only to be read.
std::unique_ptr<pool::Pool> openPool(const PoolOnDisk &disk, pool::Access access)
{
    auto opened = std::make_unique<pool::Pool>();
    opened->open(disk.folder(), access);
    return opened;
}

/// The players of the generated pool of each size exported as CSV, once per run.
const std::string &picksCsv(int players)
{
    static std::map<int, std::pair<std::unique_ptr<PoolOnDisk>, std::string>> files;
    auto &[disk, path] = files[players];
    if (!disk) {
        disk = std::make_unique<PoolOnDisk>(players);
        path = disk->folder() + "/picks.csv";
        picks::exportPicks(path, *openPool(*disk, pool::Access::ReadOnly));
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
        auto pool = openPool(*disk, write ? pool::Access::ReadWrite : pool::Access::ReadOnly);
        state.ResumeTiming();
        const picks::ImportPlan plan = picks::planImport(picks::readPicksFile(file), *pool);
        if (plan.counts().newPlayers != players)
            state.SkipWithError("the generated players did not all check");
        if (write)
            picks::importPicks(*pool, plan);
        state.PauseTiming();
        pool.reset();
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
        auto pool = openPool(*disk, pool::Access::ReadWrite);
        state.ResumeTiming();
        const picks::ImportPlan plan = picks::planImport(picks::readPicksFile(file), *pool, true);
        if (picks::importPicks(*pool, plan).replaced != players)
            state.SkipWithError("not every player was replaced");
        state.PauseTiming();
        pool.reset();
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
    const auto pool = openPool(disk, pool::Access::ReadOnly);
    const std::string path = disk.folder() + (state.range(1) != 0 ? "/export.xlsx" : "/export.csv");
    for (auto _ : state)
        picks::exportPicks(path, *pool);
}
BENCHMARK(BM_ExportPicks)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"players", "xlsx"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
