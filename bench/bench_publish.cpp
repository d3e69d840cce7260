// The pool page as tarvesta-pool publish writes it: the pool read from its files, the page made and written
// through the safe writer. With "odds" 1 the page holds who can still win and whom to cheer for, worked out
// once before the runs, since the page's own work is what is timed here; page_MB is the page's size. "rule"
// is the pool's scoring rule: 0 round, 1 seed-bonus, 2 upset-bonus, 3 seed-multiplier.

#include "analysis/engine.h"
#include "benchsupport.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "publish/odds.h"
#include "publish/page.h"
#include "publish/poolsnapshot.h"

namespace {

using namespace benchsupport;

void BM_PublishPage(benchmark::State &state)
{
    PeakMemory peak(state);
    const int players = static_cast<int>(state.range(0));
    const bool withOdds = state.range(1) != 0;
    const PoolOnDisk disk(players);
    pool::savePoolSettings(disk.folder(), {static_cast<pool::ScoringRule>(state.range(2)), std::nullopt});
    const std::string page = disk.folder() + "/pool.html";
    publish::PageInfo info;
    info.madeAt = "2027-03-20 21:15";
    if (withOdds)
        info.odds =
            analysis::analyse(publish::oddsState(publish::readPoolFolder(disk.folder())),
                              publish::oddsOptions(publish::OddsChoice::Auto, analysis::WinModel::Seed));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const publish::PoolSnapshot snapshot = publish::readPoolFolder(disk.folder());
        const std::string html = publish::poolPage(snapshot, info);
        pool::writeFileSafely(page, html);
        bytes = html.size();
    }
    state.counters["page_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PublishPage)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0}})
    ->ArgsProduct({{10000}, {0}, {1, 2, 3}})
    ->ArgNames({"players", "odds", "rule"})
    ->Unit(benchmark::kMillisecond);

} // namespace
