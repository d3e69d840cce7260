// Opening and saving the players table of generated pools of 1,000 and 10,000 players.
//
// Saves write with synchronous=FULL, so the figures are dominated by the disk's flushes; they are measured
// in wall-clock time, with the edits that prepare each save left out.

#include "poolgenerator.h"

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Temporary folders holding generated pools, removed when the program ends.
class PoolFolders {
public:
    ~PoolFolders()
    {
        for (const std::string &folder : m_created) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    /// A new folder holding a pool of `players` players.
    std::string create(int players)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "tarvesta-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_created.push_back(folder);
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        poolgen::writePool(poolgen::generatePool(recipe), folder);
        return folder;
    }

    /// A pool of `players` players that benchmarks only read.
    const std::string &shared(int players)
    {
        auto found = m_shared.find(players);
        if (found == m_shared.end())
            found = m_shared.emplace(players, create(players)).first;
        return found->second;
    }

private:
    std::vector<std::string> m_created;
    std::map<int, std::string> m_shared;
};

PoolFolders &folders()
{
    static PoolFolders instance;
    return instance;
}

std::string playersFile(const std::string &folder)
{
    return pool::poolFilePath(folder, pool::playersTableDef().fileName);
}

std::unique_ptr<pool::Table> openPlayers(const std::string &folder)
{
    auto table = std::make_unique<pool::Table>(pool::playersTableDef());
    table->setFileName(playersFile(folder));
    table->open();
    return table;
}

void changeTieBreaker(pool::Table &table, int row, int value)
{
    table.moveTo(row);
    table.edit();
    table.setNumber("TieBreaker", value);
    table.post();
}

void BM_OpenPlayers(benchmark::State &state)
{
    const std::string &folder = folders().shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto table = openPlayers(folder);
        state.PauseTiming();
        benchmark::DoNotOptimize(table->recordCount());
        table.reset();
        state.ResumeTiming();
    }
}

void BM_SaveEveryRecordChanged(benchmark::State &state)
{
    const auto table = openPlayers(folders().create(static_cast<int>(state.range(0))));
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

void BM_SaveOneRecordChanged(benchmark::State &state)
{
    const auto table = openPlayers(folders().create(static_cast<int>(state.range(0))));
    int value = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        changeTieBreaker(*table, value % table->recordCount(), value);
        state.ResumeTiming();
        table->SaveTable();
    }
}

BENCHMARK(BM_OpenPlayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveEveryRecordChanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOneRecordChanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
