// Opening and saving the players table on its own.
//
// Saves write with synchronous=FULL, so their figures include the disk's flushes; they are measured in
// wall-clock time, with the edits that prepare each save left out.

#include "bench/benchsupport.h"
#include "pool/table.h"
#include "pool/tabledefs.h"

#include <memory>

namespace {

using namespace benchsupport;

std::unique_ptr<pool::Table> openPlayers(const PoolOnDisk &disk)
{
    auto table = std::make_unique<pool::Table>(pool::playersTableDef());
    table->setFileName(disk.file(table->definition()));
    table->open();
    return table;
}

void changeTieBreaker(pool::Table &table, int row, int value)
{
    table.moveTo(row);
    table.edit();
    table.setNumber(pool::fields::kTieBreaker, value);
    table.post();
}

void BM_PlayersTable_Open(benchmark::State &state)
{
    PeakMemory peak(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto table = openPlayers(disk);
        state.PauseTiming();
        benchmark::DoNotOptimize(table->recordCount());
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayersTable_Open)
    ->ArgName("players")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Every record's tie-breaker changed: one column of every row written.
void BM_PlayersTable_SaveEveryRecordChanged(benchmark::State &state)
{
    PeakMemory peak(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    const auto table = openPlayers(disk);
    int value = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (int row = 0; row < table->recordCount(); ++row)
            changeTieBreaker(*table, row, value);
        state.ResumeTiming();
        table->SaveTable();
    }
}
BENCHMARK(BM_PlayersTable_SaveEveryRecordChanged)
    ->ArgName("players")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlayersTable_SaveOneRecordChanged(benchmark::State &state)
{
    PeakMemory peak(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    const auto table = openPlayers(disk);
    int value = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        changeTieBreaker(*table, value % table->recordCount(), value);
        state.ResumeTiming();
        table->SaveTable();
    }
}
BENCHMARK(BM_PlayersTable_SaveOneRecordChanged)
    ->ArgName("players")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A save with nothing changed, as the board makes several of on each action.
void BM_PlayersTable_SaveNothingChanged(benchmark::State &state)
{
    PeakMemory peak(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    const auto table = openPlayers(disk);
    for (auto _ : state)
        table->SaveTable();
}
BENCHMARK(BM_PlayersTable_SaveNothingChanged)
    ->ArgName("players")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
