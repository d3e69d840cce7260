// Who can still win, as tarvesta-odds works it out: analysis::analyse() with the tool's default options (or
// the one option named) on generated pools read from disk as the tool reads them. Stage times come from the
// progress the run reports, so a figure of one stage is measured inside the whole run.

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
using Clock = std::chrono::steady_clock;

/// A generated pool with `gamesLeft` games open (63 before any game, 47 after sixteen games of round one, 31
/// after round one, 23 after eight games of round two), written once per run and read back as tarvesta-odds
/// reads it.
const analysis::PoolState &generatedPool(int players, int gamesLeft)
{
    static std::map<std::pair<int, int>, analysis::PoolState> pools;
    auto found = pools.find({players, gamesLeft});
    if (found == pools.end()) {
        QTemporaryDir dir;
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        recipe.fullRounds = gamesLeft > 31 ? 0 : 1;
        recipe.extraGames = gamesLeft > 31 ? 63 - gamesLeft : 31 - gamesLeft;
        poolgen::writePool(poolgen::generatePool(recipe), dir.path().toStdString());
        found = pools
                    .emplace(std::make_pair(players, gamesLeft),
                             analysis::loadPoolState(dir.path().toStdString()))
                    .first;
    }
    return found->second;
}

/// When each stage of a run started, from the progress it reports.
class StageClock {
public:
    analysis::ProgressCallback callback()
    {
        return [this](const analysis::Progress &progress) {
            if (m_started.find(progress.stage) == m_started.end())
                m_started[progress.stage] = Clock::now();
        };
    }
    void finish() { m_finished = Clock::now(); }

    /// Seconds from the stage's start to the next stage's (or the end of the run).
    double seconds(analysis::Progress::Stage stage) const
    {
        const auto start = m_started.find(stage);
        if (start == m_started.end())
            return 0;
        Clock::time_point end = m_finished;
        for (const auto &[other, at] : m_started) {
            if (at > start->second && at < end)
                end = at;
        }
        return std::chrono::duration<double>(end - start->second).count();
    }

private:
    std::map<analysis::Progress::Stage, Clock::time_point> m_started;
    Clock::time_point m_finished;
};

/// Places the run did not prove, best and worst together.
int unprovedPlaces(const analysis::Analysis &analysis)
{
    int unproved = 0;
    for (const analysis::PlayerOdds &odds : analysis.players)
        unproved += !odds.bestPlaceExact + !odds.worstPlaceExact;
    return unproved;
}

/// The default run end to end: the method the pool's amount of work chooses, a million samples when it
/// samples. Counters: exact (1 when counted), the seconds of each stage, the places left unproved.
void BM_OddsDefault(benchmark::State &state)
{
    const analysis::PoolState &pool = generatedPool(int(state.range(0)), int(state.range(1)));
    PeakMemory peak(state);
    analysis::Options options;
    options.randomSeed = 2026;
    options.threads = int(state.range(2));
    std::optional<analysis::Analysis> result;
    StageClock stages;
    for (auto _ : state) {
        stages = StageClock();
        result = analysis::analyse(pool, options, stages.callback());
        stages.finish();
    }
    using Stage = analysis::Progress::Stage;
    state.counters["exact"] = result->method == analysis::Method::Exact;
    state.counters["count_s"] = stages.seconds(Stage::Counting);
    state.counters["sample_s"] = stages.seconds(Stage::Sampling);
    state.counters["first_s"] = stages.seconds(Stage::Deciding);
    state.counters["places_s"] = stages.seconds(Stage::Placing);
    state.counters["unproved"] = unprovedPlaces(*result);
    state.counters["places"] = 2 * double(result->players.size());
}
BENCHMARK(BM_OddsDefault)
    ->Args({100, 63, 0})
    ->Args({1000, 63, 0})
    ->Args({1000, 47, 0})
    ->Args({100, 31, 0})
    ->Args({1000, 31, 0})
    ->Args({1000, 23, 0})
    ->ArgNames({"players", "games_left", "threads"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// Ten thousand players before any game: memory on one, two, four and eight threads.
BENCHMARK(BM_OddsDefault)
    ->Args({10000, 63, 1})
    ->Args({10000, 63, 2})
    ->Args({10000, 63, 4})
    ->Args({10000, 63, 8})
    ->ArgNames({"players", "games_left", "threads"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// Who can still finish first, decided for every player by the search: a run with --samples (a thousand, so
/// that the search decides for everyone, as it does in every sampled run); the figure is the search's stage
/// alone, as first_s.
void BM_OddsElimination(benchmark::State &state)
{
    const analysis::PoolState &pool = generatedPool(int(state.range(0)), int(state.range(1)));
    analysis::Options options;
    options.samples = 1000;
    options.randomSeed = 2026;
    double slowest = 0;
    int out = 0;
    for (auto _ : state) {
        StageClock stages;
        const auto result = analysis::analyse(pool, options, stages.callback());
        stages.finish();
        slowest = std::max(slowest, stages.seconds(analysis::Progress::Stage::Deciding));
        out = 0;
        for (const analysis::PlayerOdds &odds : result->players)
            out += odds.eliminated;
    }
    state.counters["first_s"] = slowest;
    state.counters["out"] = out;
}
BENCHMARK(BM_OddsElimination)
    ->Args({1000, 63})
    ->Args({1000, 47})
    ->Args({1000, 31})
    ->ArgNames({"players", "games_left"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// Every figure counted exactly (--exact), under the scoring rule `state.range(2)` (pool::ScoringRule).
void BM_OddsExact(benchmark::State &state)
{
    analysis::PoolState pool = generatedPool(int(state.range(0)), int(state.range(1)));
    pool.rule = static_cast<decltype(pool.rule)>(state.range(2));
    PeakMemory peak(state);
    analysis::Options options;
    options.exact = true;
    std::optional<analysis::Analysis> result;
    StageClock stages;
    for (auto _ : state) {
        stages = StageClock();
        result = analysis::analyse(pool, options, stages.callback());
        stages.finish();
    }
    using Stage = analysis::Progress::Stage;
    state.counters["count_s"] = stages.seconds(Stage::Counting);
    state.counters["first_s"] = stages.seconds(Stage::Deciding);
    state.counters["places_s"] = stages.seconds(Stage::Placing);
    state.counters["unproved"] = unprovedPlaces(*result);
}
BENCHMARK(BM_OddsExact)
    ->Args({100, 31, 0})
    ->Args({1000, 23, 0})
    ->Args({100, 31, 1})
    ->Args({100, 31, 2})
    ->Args({100, 31, 3})
    ->ArgNames({"players", "games_left", "rule"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// How long a run takes to end once asked to stop, `state.range(2)` milliseconds into the default run: the
/// counter stop_ms, the slowest of the repetitions.
void BM_OddsStop(benchmark::State &state)
{
    const analysis::PoolState &pool = generatedPool(int(state.range(0)), int(state.range(1)));
    analysis::Options options;
    double slowest = 0;
    for (auto _ : state) {
        std::stop_source source;
        auto run = std::async(std::launch::async,
                              [&] { return analysis::analyse(pool, options, {}, source.get_token()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(2)));
        const auto asked = Clock::now();
        source.request_stop();
        if (run.get())
            state.SkipWithError("the run did not stop");
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
    }
    state.counters["stop_ms"] = slowest;
}
BENCHMARK(BM_OddsStop)
    ->Args({100, 31, 300})
    ->Args({10000, 63, 300})
    ->Args({10000, 63, 2000})
    ->Args({10000, 63, 8000})
    ->Args({10000, 63, 20000})
    ->ArgNames({"players", "games_left", "after_ms"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
