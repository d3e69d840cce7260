// How the Players dialog copes with a large pool: opening it and scrolling its grid read the players table
// directly, so neither should grow slow with thousands of players. How the picks import preview copes with a
// file whose every pick is wrong.

#include "bench/benchsupport.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "ui/dbgrid.h"
#include "ui/picksimportfrm.h"
#include "ui/playersfrm.h"
#include "ui/pooldata.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>

#include <stdexcept>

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

/// A picks file of `rows` players, each of whose 63 picks names no team: 63 problems a row.
std::string everyPickWrong(const PoolOnDisk &disk, int rows)
{
    picks::TextRows lines{{"LastName", "FirstName", "TieBreaker"}};
    for (const std::string &slot : pool::canonicalSlots())
        lines.front().push_back(slot);
    for (int row = 0; row < rows; ++row) {
        std::vector<std::string> line{"Wrong " + std::to_string(row), "", "100"};
        line.resize(lines.front().size(), "Nowhere");
        lines.push_back(std::move(line));
    }
    const std::string path = disk.folder() + "/wrong.csv";
    QFile file(QString::fromStdString(path));
    const std::string text = picks::delimitedText(lines, ',');
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write " + path);
    return path;
}

/// The import preview of a file whose every pick is wrong, as Import Picks shows it once the file is chosen:
/// the file read and checked against the pool, the preview opened on every row and its problems, painted.
void BM_PicksImportPreview_EveryPickWrong(benchmark::State &state)
{
    PeakMemory peak(state);
    OpenPool pool(0);
    const std::string path = everyPickWrong(pool.disk(), static_cast<int>(state.range(0)));
    std::size_t problems = 0;
    for (auto _ : state) {
        picks::ImportPlan plan =
            picks::planImport(picks::readPicksFile(path), pool.data().teamsTbl(), pool.data().playersTbl());
        TPicksImportFrm preview(plan, QStringLiteral("wrong.csv"));
        preview.show();
        showOnScreen(&preview);
        problems = 0;
        for (const picks::PlanRow &row : plan.rows())
            problems += row.problems.size();
    }
    if (problems != std::size_t(state.range(0)) * pool::kSlotCount)
        state.SkipWithError("not every pick was found wrong");
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_PicksImportPreview_EveryPickWrong)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("rows")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
