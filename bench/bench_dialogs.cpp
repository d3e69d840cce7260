// How the Players dialog copes with a large pool: opening it and scrolling its grid read the players table
// directly, so neither should grow slow with thousands of players.

#include "dbgrid.h"
#include "playersfrm.h"
#include "pooldata.h"
#include "poolgenerator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPlayers = 5000;

/// A pool of kPlayers players written to a temporary folder and opened as the main window opens it.
struct LargePool {
    LargePool() {
        poolgen::PoolRecipe recipe;
        recipe.players = kPlayers;
        poolgen::writePool(poolgen::generatePool(recipe), folder.path().toStdString());
        for (pool::Table *table : data.tablesInOpeningOrder()) {
            table->setFileName(
                (folder.path() + QLatin1Char('/') + QString::fromStdString(table->definition().fileName))
                    .toStdString());
            table->open();
            table->setLogChanges(false);
        }
    }

    QTemporaryDir folder;
    PoolData data;
};

PoolData &largePool() {
    static LargePool pool;
    return pool.data;
}

void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

/// Painted and every pending event handled, as the user would see it.
void showOnScreen(QWidget *window) {
    window->repaint();
    QCoreApplication::processEvents();
}

} // namespace

static void BM_PlayersDialogOpens(benchmark::State &state) {
    PoolData &pool = largePool();
    for (auto _ : state) {
        TPlayersFrm dialog(pool, nullptr);
        dialog.show();
        showOnScreen(&dialog);
    }
    state.counters["players"] = pool.playersTbl().recordCount();
}
BENCHMARK(BM_PlayersDialogOpens)->Unit(benchmark::kMillisecond);

/// Ctrl+End from the first row: the grid jumps to the last player and the table follows.
static void BM_PlayersGridScrollsToTheEnd(benchmark::State &state) {
    PoolData &pool = largePool();
    TPlayersFrm dialog(pool, nullptr);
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
    if (pool.playersTbl().currentRow() != kPlayers - 1)
        state.SkipWithError("the table did not follow the grid to its last row");
}
BENCHMARK(BM_PlayersGridScrollsToTheEnd)->Unit(benchmark::kMillisecond);

/// Page Down from the first row to the last, one painted page at a time.
static void BM_PlayersGridPagesToTheEnd(benchmark::State &state) {
    PoolData &pool = largePool();
    TPlayersFrm dialog(pool, nullptr);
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
        while (pool.playersTbl().currentRow() < kPlayers - 1) {
            press(grid, Qt::Key_PageDown);
            showOnScreen(&dialog);
            ++pages;
        }
    }
    state.SetItemsProcessed(pages);
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayersGridPagesToTheEnd)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
