// The standings of a large pool: laid out, and laid out and saved as PDF (target: under 2 s for 10,000
// players). Run: build/bench/bench_reports [--benchmark_filter=...]

#include "exportformat.h"
#include "poolgenerator.h"
#include "standingsreport.h"

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// A scored pool of some players, opened from a temporary folder, kept for the whole run.
class ScoredPool {
public:
    explicit ScoredPool(int players)
    {
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        recipe.fullRounds = 3;
        recipe.extraGames = 2;
        poolgen::writePool(poolgen::generatePool(recipe), m_folder.path().toStdString());
        m_players = open(pool::playersTableDef());
        const auto master = open(pool::masterTableDef());
        const auto points = open(pool::pointsTableDef());
        scoring::calcPoints({*m_players, *master, *points}, "All");
    }

    const pool::Table &players() const { return *m_players; }
    QString file(const QString &name) const { return m_folder.filePath(name); }

private:
    std::unique_ptr<pool::Table> open(const pool::TableDef &definition)
    {
        auto table = std::make_unique<pool::Table>(definition);
        table->setFileName(
            QDir(m_folder.path()).filePath(QString::fromStdString(definition.fileName)).toStdString());
        table->open();
        return table;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<pool::Table> m_players;
};

const ScoredPool &poolOf(int players)
{
    static std::map<int, std::unique_ptr<ScoredPool>> pools;
    auto &pool = pools[players];
    if (!pool)
        pool = std::make_unique<ScoredPool>(players);
    return *pool;
}

report::StandingsOptions everyColumn()
{
    report::StandingsOptions options;
    options.showTeamsLeft4 = options.showTeamsLeft2 = options.showTeamsLeft1 = options.showTieBreaker = true;
    return options;
}

void BM_StandingsLayout(benchmark::State &state)
{
    const ScoredPool &pool = poolOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const report::ReportDocument document = report::standingsReport(
            pool.players(), QStringLiteral("2026"), everyColumn(), QDateTime::currentDateTime());
        benchmark::DoNotOptimize(document.pages.size());
        state.counters["pages"] = static_cast<double>(document.pages.size());
    }
}

void BM_StandingsSavedAsPdf(benchmark::State &state)
{
    const ScoredPool &pool = poolOf(static_cast<int>(state.range(0)));
    const QString path = pool.file(QStringLiteral("standings.pdf"));
    for (auto _ : state) {
        const report::ReportDocument document = report::standingsReport(
            pool.players(), QStringLiteral("2026"), everyColumn(), QDateTime::currentDateTime());
        report::saveReport(document, report::ExportFormat::Pdf, path);
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

void BM_StandingsSavedAs(benchmark::State &state)
{
    const auto format = static_cast<report::ExportFormat>(state.range(1));
    const ScoredPool &pool = poolOf(static_cast<int>(state.range(0)));
    const report::ReportDocument document = report::standingsReport(
        pool.players(), QStringLiteral("2026"), everyColumn(), QDateTime::currentDateTime());
    const QString path =
        pool.file(QStringLiteral("standings.") + QLatin1String(report::exportFormatInfo(format).suffix));
    for (auto _ : state)
        report::saveReport(document, format, path);
    state.SetLabel(report::exportFormatInfo(format).caption);
}

} // namespace

BENCHMARK(BM_StandingsLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandingsSavedAsPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandingsSavedAs)
    ->ArgsProduct({{10000},
                   {int(report::ExportFormat::Text), int(report::ExportFormat::Csv),
                    int(report::ExportFormat::Html), int(report::ExportFormat::Excel),
                    int(report::ExportFormat::Rtf)}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
