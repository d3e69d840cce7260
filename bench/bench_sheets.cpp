// Bracket sheets of a large pool: player sheets laid out and, with the report renderer, saved as PDF; and
// the master sheet. At 10,000 players 500 sheets are printed, the first 500 players in name order.

#include "bench/benchsupport.h"
#include "pool/table.h"
#include "reports/bracketreport.h"
#include "reports/exportformat.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

using namespace benchsupport;

/// A pool of the benchmark's size, scored as the Player(s) Bracket command scores it.
struct ScoredPool : OpenPool {
    explicit ScoredPool(const benchmark::State &state)
        : OpenPool(static_cast<int>(state.range(0)))
    {
        // Runs once the base class has opened the tables, and before any timed loop starts.
        data().CalcPoints(scoring::Scope::All);
    }

    // Built afresh on each call. The benchmarks call it inside their loops, so its cost is part of
    // every figure.
    report::BracketTables tables() { return report::bracketTables(data().pool()); }

    /// The first players of the table's order.
    report::BracketSheetOptions sheetsOf(int count)
    {
        const pool::Table &players = data().playersTbl();
        QList<report::PlayerName> names;
        // Stops at the end of the table, so a count above the number of players yields fewer
        // names: 500 asked of 100 players gives 100. Columns 0 and 1 are read by position, in the
        // order PlayerName takes them.
        for (int row = 0; row < count && row < players.recordCount(); ++row)
            names.append({QString::fromStdString(players.textAt(row, 0)),
                          QString::fromStdString(players.textAt(row, 1))});
        return report::BracketSheetOptions::playerSheets(names);
    }
};

void BM_PlayerSheets_LayOut(benchmark::State &state)
{
    PeakMemory peak(state);
    ScoredPool pool(state);
    const int sheets = static_cast<int>(state.range(1));
    // The names are collected before the loop, so reading them is not timed.
    const auto options = pool.sheetsOf(sheets);
    for (auto _ : state) {
        const report::ReportDocument document =
            report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(document.pages.size());
        // One page per sheet is expected: with {10000, 500} any page count but 500 fails the run.
        // SkipWithError does not leave the loop body by itself; the loop ends at its next check.
        if (document.pages.size() != sheets)
            state.SkipWithError("a sheet is missing");
    }
}
BENCHMARK(BM_PlayerSheets_LayOut)
    ->Args({100, 100})
    ->Args({1000, 1000})
    ->Args({10000, 500})
    ->ArgNames({"players", "sheets"})
    ->Unit(benchmark::kMillisecond);

void BM_PlayerSheets_LayOutAndSaveAsPdf(benchmark::State &state)
{
    PeakMemory peak(state);
    ScoredPool pool(state);
    const auto options = pool.sheetsOf(static_cast<int>(state.range(1)));
    const QString path = pool.disk().path() + QStringLiteral("/sheets.pdf");
    for (auto _ : state) {
        report::saveReport(report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime()),
                           report::ExportFormat::Pdf, path);
    }
    // Taken from the file the last iteration left; 3,145,728 bytes would show as 3.
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_PlayerSheets_LayOutAndSaveAsPdf)
    ->Args({100, 100})
    ->Args({1000, 1000})
    ->Args({10000, 500})
    ->ArgNames({"players", "sheets"})
    ->Unit(benchmark::kMillisecond);

void BM_MasterSheet_LayOut(benchmark::State &state)
{
    PeakMemory peak(state);
    ScoredPool pool(state);
    const auto options = report::BracketSheetOptions::masterSheet("Y");
    for (auto _ : state) {
        const report::ReportDocument document =
            report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(document.pages.size());
    }
}
// The argument sets only the size of the pool behind the sheet; the options ask for the master
// sheet whatever its value.
BENCHMARK(BM_MasterSheet_LayOut)->ArgName("players")->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
