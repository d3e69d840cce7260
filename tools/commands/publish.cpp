// publish: the pool page, one self-contained HTML file, written from a pool opened read-only, so the
// program may have the pool open meanwhile. Bad input is one line on the error stream and writes nothing.

#include "analysis/engine.h"
#include "analysis/problem.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "publish/odds.h"
#include "publish/outputpath.h"
#include "publish/page.h"
#include "publish/poolsnapshot.h"
#include "tools/commands.h"
#include "tools/terminalprogress.h"

#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cli {

namespace {

struct PublishOptions {
    std::string page;
    std::string folder;
    std::string odds = "auto";
    std::string model = "seed";
};

/// The organiser's local time, to the minute.
std::string now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

/// The odds as the command asks for them, with a bar on a terminal meanwhile; none for "none".
void workOutOdds(const publish::PoolSnapshot &snapshot, const PublishOptions &options,
                 publish::PageInfo &info)
{
    const publish::OddsChoice choice = *publish::oddsChoiceFromName(options.odds);
    if (choice == publish::OddsChoice::None || snapshot.players.empty())
        return;
    analysis::Options engine = publish::oddsOptions(choice, *analysis::modelFromName(options.model));
    engine.prizes = snapshot.prizes;
    TerminalProgress bar;
    info.odds = analysis::analyse(publish::oddsState(snapshot), engine,
                                  [&bar](const analysis::Progress &progress) { bar.update(progress); });
    bar.clear();
}

std::string oddsSummary(const publish::PoolSnapshot &snapshot, const publish::PageInfo &info)
{
    if (snapshot.players.empty())
        return "There are no players in the pool yet, so there are no odds.";
    if (!info.odds)
        return "The chances were not worked out (--odds none).";
    return "Odds: " + publish::methodLine(*info.odds) + " " + publish::modelLine(info.odds->model);
}

/// The pool as the page shows it; a folder that holds no whole pool is refused with what it lacks, a
/// damaged table file by its name.
publish::PoolSnapshot readPool(const std::string &folder)
{
    try {
        return publish::readPoolFolder(folder);
    } catch (const std::exception &error) {
        throw std::runtime_error(error.what() + std::string(". Nothing was written."));
    }
}

int publishPage(const PublishOptions &options)
{
    const publish::PoolSnapshot snapshot = readPool(options.folder);
    if (const auto problem = publish::ruleProblem(snapshot))
        throw std::runtime_error(*problem + ". Nothing was written.");
    if (const auto problem = publish::pagePathProblem(options.page, options.folder))
        throw std::runtime_error(*problem + ". Nothing was written.");
    publish::PageInfo info;
    workOutOdds(snapshot, options, info);
    info.madeAt = now();
    try {
        pool::writeFileSafely(options.page, publish::poolPage(snapshot, info));
    } catch (const pool::FileWriteError &error) {
        throw std::runtime_error(error.what() + std::string(". Nothing was written."));
    }
    std::cout << "Wrote the pool page of " << snapshot.players.size()
              << (snapshot.players.size() == 1 ? " player" : " players") << " to " << options.page << ".\n"
              << oddsSummary(snapshot, info) << "\n";
    return 0;
}

Run definePublish(CLI::App &app)
{
    auto options = std::make_shared<PublishOptions>();
    app.add_option("--odds", options->odds,
                   "How the chances are found: auto (counted when quick, else sampled), exact, sampled or "
                   "none")
        ->check(CLI::IsMember({"auto", "exact", "sampled", "none"}));
    app.add_option("--model", options->model,
                   "How likely each team is to win: seed (by past results of seeds) or even (every game "
                   "50/50)")
        ->check(CLI::IsMember({"seed", "even"}));
    app.add_option("FILE", options->page, "The page to write, ending in .html")->required();
    app.add_option("DIR", options->folder, "The pool's folder")->required();
    return [options] { return publishPage(*options); };
}

} // namespace

const Command publishCommand{
    "publish", "[--odds auto|exact|sampled|none] [--model seed|even] FILE.html DIR",
    "Write the pool page: one HTML file with the standings, the odds, every bracket and the race",
    "Writes FILE.html, a page every player can open with no network: the standings, who can still win, "
    "whom to cheer for, the master bracket and every player's, what the pool picked and the race round by "
    "round. Reads the pool in DIR without writing or locking anything, so the program may have it open.",
    definePublish};

} // namespace cli
