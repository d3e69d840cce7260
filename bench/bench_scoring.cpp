// The scoring pass over every player, with the save of the players table that ends it.

#include "bench/benchsupport.h"
#include "pool/table.h"

namespace {

using namespace benchsupport;

/// With "changed" 1 a game result changes before each pass (round 2's first game is undone or replayed),
/// so most players' points and team lists change and are written; with 0 the pass finds nothing changed.
void BM_ScoreAll(benchmark::State &state)
{
    PeakMemory peak(state);
    OpenPool pool(static_cast<int>(state.range(0)));
    const bool changeResult = state.range(1) != 0;
    PoolData &data = pool.data();
    pool::Table &master = data.masterTbl();
    const std::string winner = master.text("B1_R2_01");
    // The generated players were never scored.
    data.CalcPoints(scoring::Scope::All);
    bool played = true;
    for (auto _ : state) {
        if (changeResult) {
            state.PauseTiming();
            played = !played;
            master.edit();
            master.setText("B1_R2_01", played ? winner : std::string());
            master.post();
            state.ResumeTiming();
        }
        data.CalcPoints(scoring::Scope::All);
    }
}
BENCHMARK(BM_ScoreAll)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"players", "changed"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
