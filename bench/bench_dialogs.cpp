// How the Players dialog copes with a large pool: opening it and scrolling its grid read the players table
// directly, so neither should grow slow with thousands of players.

#include "bench/benchsupport.h"
#include "pool/table.h"
#include "ui/dbgrid.h"
#include "ui/playersfrm.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

using namespace benchsupport;

constexpr int kPlayers = 5000;

void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

/// Painted and every pending event handled, as the user would see it.
void showOnScreen(QWidget *window)
{
    window->repaint();
    settle();
}

void BM_PlayersDialog_Opens(benchmark::State &state)
{
    PeakMemory peak(state);
    OpenPool pool(kPlayers);
    for (auto _ : state) {
        TPlayersFrm dialog(pool.data(), nullptr);
        dialog.show();
        showOnScreen(&dialog);
    }
    state.counters["players"] = pool.data().playersTbl().recordCount();
}
BENCHMARK(BM_PlayersDialog_Opens)->Unit(benchmark::kMillisecond);

/// Ctrl+End from the first row: the grid jumps to the last player and the table follows.
void BM_PlayersDialog_GridScrollsToTheEnd(benchmark::State &state)
{
    PeakMemory peak(state);
    OpenPool pool(kPlayers);
    const pool::Table &players = pool.data().playersTbl();
    TPlayersFrm dialog(pool.data(), nullptr);
    dialog.show();
    showOnScreen(&dialog);
    DbGrid *grid = dialog.grid();
    grid->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        press(grid, Qt::Key_Home, Qt::ControlModifier);
        showOnScreen(&dialog);
        state.ResumeTiming();
        press(grid, Qt::Key_End, Qt::ControlModifier);
        showOnScreen(&dialog);
    }
    if (players.currentRow() != kPlayers - 1)
        state.SkipWithError("the table did not follow the grid to its last row");
}
BENCHMARK(BM_PlayersDialog_GridScrollsToTheEnd)->Unit(benchmark::kMillisecond);

/// Page Down from the first row to the last, one painted page at a time.
void BM_PlayersDialog_GridPagesToTheEnd(benchmark::State &state)
{
    PeakMemory peak(state);
    OpenPool pool(kPlayers);
    const pool::Table &players = pool.data().playersTbl();
    TPlayersFrm dialog(pool.data(), nullptr);
    dialog.show();
    showOnScreen(&dialog);
    DbGrid *grid = dialog.grid();
    grid->setFocus();
    std::int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        press(grid, Qt::Key_Home, Qt::ControlModifier);
        showOnScreen(&dialog);
        state.ResumeTiming();
        while (players.currentRow() < kPlayers - 1) {
            press(grid, Qt::Key_PageDown);
            showOnScreen(&dialog);
            ++pages;
        }
    }
    state.SetItemsProcessed(pages);
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayersDialog_GridPagesToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
