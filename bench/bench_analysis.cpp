// Who can still win: the exact count and the sampling of tarvesta-odds on generated pools, read from disk as
// the tool reads them, and how soon a stop request ends a run.

#include "analysis/engine.h"
#include "analysis/poolstate.h"
#include "bench/benchsupport.h"
#include "poolgen/poolgenerator.h"

#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace {

using namespace benchsupport;

/// A generated pool with the master played through round 1 and `extraGames` games of round 2, written once
/// per run and read back as tarvesta-odds reads it.
const analysis::PoolState &generatedPool(int players, int extraGames)
{
    static std::map<std::pair<int, int>, analysis::PoolState> pools;
    auto found = pools.find({players, extraGames});
    if (found == pools.end()) {
        QTemporaryDir dir;
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        recipe.fullRounds = 1;
        recipe.extraGames = extraGames;
        poolgen::writePool(poolgen::generatePool(recipe), dir.path().toStdString());
        found = pools
                    .emplace(std::make_pair(players, extraGames),
                             analysis::loadPoolState(dir.path().toStdString()))
                    .first;
    }
    return found->second;
}

/// Every figure, counted exactly: k = 31 games left after round 1, 23 after eight games of round 2.
void BM_OddsExact(benchmark::State &state)
{
    analysis::PoolState pool = generatedPool(int(state.range(0)), 31 - int(state.range(1)));
    pool.rule = static_cast<decltype(pool.rule)>(state.range(2));
    PeakMemory peak(state);
    analysis::Options options;
    options.exactTimeLimit = 1e9;
    for (auto _ : state) {
        const auto result = analysis::analyse(pool, options);
        if (!result || result->method != analysis::Method::Exact)
            state.SkipWithError("the count did not run to the end");
    }
}
BENCHMARK(BM_OddsExact)
    ->Args({100, 31, 0})
    ->Args({1000, 23, 0})
    ->Args({100, 31, 1})
    ->Args({100, 31, 3})
    ->ArgNames({"players", "games_left", "rule"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// Every figure from 1,000,000 sampled outcomes after round 1.
void BM_OddsSampled(benchmark::State &state)
{
    const analysis::PoolState &pool = generatedPool(int(state.range(0)), 0);
    PeakMemory peak(state);
    analysis::Options options;
    options.samples = std::uint64_t(state.range(1));
    options.randomSeed = 2026;
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::analyse(pool, options));
}
BENCHMARK(BM_OddsSampled)
    ->Args({100, 1'000'000})
    ->ArgNames({"players", "samples"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// How long a run takes to end once asked to stop, 0.3 s into the exact count on 100 players: the counter
/// stop_ms.
void BM_OddsStop(benchmark::State &state)
{
    const analysis::PoolState &pool = generatedPool(100, 0);
    analysis::Options options;
    options.exactTimeLimit = 1e9;
    double slowest = 0;
    for (auto _ : state) {
        std::stop_source source;
        auto run = std::async(std::launch::async,
                              [&] { return analysis::analyse(pool, options, {}, source.get_token()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto asked = std::chrono::steady_clock::now();
        source.request_stop();
        if (run.get())
            state.SkipWithError("the run did not stop");
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
    }
    state.counters["stop_ms"] = slowest;
}
BENCHMARK(BM_OddsStop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
