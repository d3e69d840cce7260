// The standings of a large pool: laid out, and laid out and saved as PDF (and, from a laid-out document, in
// each data format).

#include "bench/benchsupport.h"
#include "reports/exportformat.h"
#include "reports/standingsreport.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

using namespace benchsupport;

// Turns on four optional columns, so every row laid out carries them; the other options keep their
// defaults.
report::StandingsOptions everyColumn()
{
    report::StandingsOptions options;
    options.showTeamsLeft4 = options.showTeamsLeft2 = options.showTeamsLeft1 = options.showTieBreaker = true;
    return options;
}

// Takes the players table as it stands and calculates no points, so the pool has to be scored
// first; ScoredPool sees to that.
report::ReportDocument standingsOf(PoolData &data)
{
    return report::standingsReport(data.playersTbl(), QStringLiteral("2026"), everyColumn(),
                                   QDateTime::currentDateTime());
}

/// A pool of the benchmark's size, scored as the Standings command scores it before laying it out.
struct ScoredPool : OpenPool {
    explicit ScoredPool(const benchmark::State &state)
        : OpenPool(static_cast<int>(state.range(0)))
    {
        // The base class has already opened the tables at this point. Scoring in the constructor
        // keeps the pass out of the timed loops.
        data().CalcPoints(scoring::Scope::All);
    }
};

void BM_Standings_LayOut(benchmark::State &state)
{
    PeakMemory peak(state);
    ScoredPool pool(state);
    for (auto _ : state) {
        // Lives for one iteration, so freeing the document is timed along with laying it out.
        const report::ReportDocument document = standingsOf(pool.data());
        benchmark::DoNotOptimize(document.pages.size());
        state.counters["pages"] = static_cast<double>(document.pages.size());
    }
}
BENCHMARK(BM_Standings_LayOut)
    ->ArgName("players")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_Standings_LayOutAndSaveAsPdf(benchmark::State &state)
{
    PeakMemory peak(state);
    ScoredPool pool(state);
    const QString path = pool.disk().path() + QStringLiteral("/standings.pdf");
    for (auto _ : state)
        report::saveReport(standingsOf(pool.data()), report::ExportFormat::Pdf, path);
    // Read once after the loop: the size of the file the last iteration left, not a sum over
    // iterations.
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_Standings_LayOutAndSaveAsPdf)
    ->ArgName("players")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

/// A laid-out document saved in one of the data formats.
void BM_Standings_SaveAs(benchmark::State &state)
{
    PeakMemory peak(state);
    // The second argument is the enum's own integer value, put there by the int() casts in the
    // registration below.
    const auto format = static_cast<report::ExportFormat>(state.range(1));
    ScoredPool pool(state);
    // Laid out once before the loop, so only the saving is timed.
    const report::ReportDocument document = standingsOf(pool.data());
    const QString path = pool.disk().path() + QStringLiteral("/standings.") +
                         QLatin1String(report::exportFormatInfo(format).suffix);
    for (auto _ : state)
        report::saveReport(document, format, path);
    // The benchmark's name gives the format only as a number; the label adds its caption.
    state.SetLabel(report::exportFormatInfo(format).caption);
}
BENCHMARK(BM_Standings_SaveAs)
    ->ArgsProduct({{10000},
                   {int(report::ExportFormat::Text), int(report::ExportFormat::Csv),
                    int(report::ExportFormat::Html), int(report::ExportFormat::Excel),
                    int(report::ExportFormat::Rtf)}})
    ->ArgNames({"players", "format"})
    ->Unit(benchmark::kMillisecond);

} // namespace
