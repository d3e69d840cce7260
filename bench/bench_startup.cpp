// Start-up and shutdown of the main window on large pools.

#include "bench/benchsupport.h"
#include "ui/mainfrm.h"

#include <QTest>

#include <memory>

namespace {

using namespace benchsupport;

/// From nothing to the board on screen: the five tables opened, the window built, shown, exposed and
/// painted. Closing it and tearing it down are left out.
void BM_StartUp(benchmark::State &state)
{
    PeakMemory peak(state);
    const FailOnMessages messages(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    const DataFolder folder(disk);
    for (auto _ : state) {
        auto window = std::make_unique<TMainFrm>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            state.SkipWithError("the main window was never exposed");
        settle();
        state.PauseTiming();
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)
    ->ArgName("players")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Closing the main window as the user does: the master and players saved, every table closed.
void BM_ShutDown(benchmark::State &state)
{
    PeakMemory peak(state);
    const FailOnMessages messages(state);
    const PoolOnDisk disk(static_cast<int>(state.range(0)));
    const DataFolder folder(disk);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TMainFrm>();
        window->show();
        settle();
        state.ResumeTiming();
        if (!window->close())
            state.SkipWithError("the main window did not close");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShutDown)->ArgName("players")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
