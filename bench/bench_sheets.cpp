// Bracket sheets for a large pool: laying out 500 player sheets and, with the report renderer, saving
// them as PDF.

#include "reports/bracketreport.h"

#include "poolgenerator.h"

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"

#if __has_include("reports/exporters.h")
#include "reports/exporters.h"
#define TARVESTA_HAS_PDF_EXPORT 1
#endif

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPlayers = 500;

/// A scored pool of 500 players, written to a temporary folder and opened as the program opens it.
class LargePool {
public:
    LargePool()
    {
        poolgen::PoolRecipe recipe;
        recipe.players = kPlayers;
        recipe.fullRounds = 3;
        poolgen::writePool(poolgen::generatePool(recipe), m_dir.path().toStdString());
        for (pool::Table *table : {&m_teams, &m_points, &m_master, &m_players, &m_setup}) {
            table->setFileName(pool::poolFilePath(m_dir.path().toStdString(), table->definition().fileName));
            table->open();
        }
        scoring::calcPoints({m_players, m_master, m_points}, "All");
        for (int row = 0; row < m_players.rowCount(); ++row) {
            m_everyone.append({QString::fromStdString(m_players.textAt(row, 0)),
                               QString::fromStdString(m_players.textAt(row, 1))});
        }
    }

    report::BracketTables tables() const { return {m_teams, m_master, m_players, m_setup}; }
    const QList<report::PlayerName> &everyone() const { return m_everyone; }

private:
    QTemporaryDir m_dir;
    pool::Table m_teams{pool::teamsTableDef()};
    pool::Table m_points{pool::pointsTableDef()};
    pool::Table m_master{pool::masterTableDef()};
    pool::Table m_players{pool::playersTableDef()};
    pool::Table m_setup{pool::setupTableDef()};
    QList<report::PlayerName> m_everyone;
};

const LargePool &largePool()
{
    static const LargePool instance;
    return instance;
}

void BM_LayOut500PlayerSheets(benchmark::State &state)
{
    const LargePool &pool = largePool();
    const auto options = report::BracketSheetOptions::playerSheets(pool.everyone());
    for (auto _ : state) {
        report::ReportDocument document =
            report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(document.pages.size());
        if (document.pages.size() != kPlayers)
            state.SkipWithError("a sheet is missing");
    }
}
BENCHMARK(BM_LayOut500PlayerSheets)->Unit(benchmark::kMillisecond);

void BM_LayOutMasterSheet(benchmark::State &state)
{
    const LargePool &pool = largePool();
    const auto options = report::BracketSheetOptions::masterSheet("Y");
    for (auto _ : state) {
        report::ReportDocument document =
            report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(document.pages.size());
    }
}
BENCHMARK(BM_LayOutMasterSheet)->Unit(benchmark::kMillisecond);

#ifdef TARVESTA_HAS_PDF_EXPORT
void BM_Save500PlayerSheetsAsPdf(benchmark::State &state)
{
    const LargePool &pool = largePool();
    const auto options = report::BracketSheetOptions::playerSheets(pool.everyone());
    for (auto _ : state) {
        const QByteArray pdf =
            report::toPdf(report::bracketSheets(pool.tables(), options, QDateTime::currentDateTime()));
        benchmark::DoNotOptimize(pdf.size());
        state.counters["MiB"] = double(pdf.size()) / (1024 * 1024);
    }
}
BENCHMARK(BM_Save500PlayerSheetsAsPdf)->Unit(benchmark::kSecond)->Iterations(1);
#endif

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
