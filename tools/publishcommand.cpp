/*
 * Turns a pool folder into one HTML page and reports the result on the terminal.
 * addPublishCommand() binds the command line to a PublishCommand; publish() then checks both
 * paths, reads a snapshot, works out the odds, builds the page and writes it. The same snapshot
 * feeds the odds, the page and the closing summary.
 */
#include "tools/publishcommand.h"

#include "analysis/engine.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "publish/odds.h"
#include "publish/outputpath.h"
#include "publish/page.h"
#include "publish/poolsnapshot.h"
#include "tools/terminalprogress.h"

#include <CLI/CLI.hpp>
#include <ctime>
#include <iostream>

namespace publishcommand {

namespace {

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
std::optional<analysis::Analysis> workOutOdds(const publish::PoolSnapshot &snapshot,
                                              const PublishCommand &command)
{
    // Both names are dereferenced without a test, so they must be ones the lookups know. The
    // IsMember checks in addPublishCommand() limit what can be typed; a new name has to be added
    // there and in the lookup.
    const publish::OddsChoice choice = *publish::oddsChoiceFromName(command.odds);
    if (choice == publish::OddsChoice::None || snapshot.players.empty())
        return std::nullopt;
    analysis::Options options = publish::oddsOptions(choice, *analysis::modelFromName(command.model));
    // The prize table comes from the pool's settings, read separately from the snapshot.
    options.prizes = pool::loadPoolSettings(command.folder).prizes;
    TerminalProgress bar;
    auto odds = analysis::analyse(publish::oddsState(snapshot), options,
                                  [&bar](const analysis::Progress &progress) { bar.update(progress); });
    // Wiped here so that later messages start on an empty line; if the analysis throws, the bar's
    // destructor does it instead.
    bar.clear();
    return odds;
}

std::string oddsSummary(const publish::PoolSnapshot &snapshot, const std::optional<analysis::Analysis> &odds)
{
    // Tested first because an empty pool has no odds either, and the next message would then
    // wrongly blame --odds none.
    if (snapshot.players.empty())
        return "There are no players in the pool yet, so there are no odds.";
    if (!odds)
        return "The chances were not worked out (--odds none).";
    return "Odds: " + publish::methodLine(*odds) + " " + publish::modelLine(odds->model);
}

} // namespace

// The options write straight into command, so it must outlive the parsing. A field whose option is
// not typed keeps its default, auto or seed.
CLI::App *addPublishCommand(CLI::App &app, PublishCommand &command)
{
    CLI::App *sub = app.add_subcommand(
        "publish",
        "write the pool page: one HTML file with the standings, the odds, every bracket and the race");
    sub->add_option(
           "--odds", command.odds,
           "how the chances are found: auto (counted when quick, else sampled), exact, sampled or none")
        ->check(CLI::IsMember({"auto", "exact", "sampled", "none"}));
    sub->add_option("--model", command.model, "how likely each team is to win: seed or even")
        ->check(CLI::IsMember({"seed", "even"}));
    sub->add_option("FILE", command.page, "the page to write, ending in .html")->required();
    sub->add_option("DIR", command.folder, "the pool's folder")->required();
    return sub;
}

int publish(const PublishCommand &command)
{
    std::optional<std::string> problem = publish::poolFolderProblem(command.folder);
    // The page path is checked only once the folder has passed, so at most one problem is
    // reported.
    if (!problem)
        problem = publish::pagePathProblem(command.page, command.folder);
    if (problem) {
        std::cerr << "tarvesta-pool publish: " << *problem << ". Nothing was written.\n";
        return 1;
    }
    const publish::PoolSnapshot snapshot = publish::readPoolFolder(command.folder);
    publish::PageInfo info;
    info.odds = workOutOdds(snapshot, command);
    info.madeAt = now();
    try {
        // The page is built completely before the writer is called, so a failure while building it
        // leaves the target file untouched.
        pool::writeFileSafely(command.page, publish::poolPage(snapshot, info));
    } catch (const pool::FileWriteError &error) {
        std::cerr << "tarvesta-pool publish: " << error.what() << ". Nothing was written.\n";
        return 1;
    }
    std::cout << "Wrote the pool page of " << snapshot.players.size()
              << (snapshot.players.size() == 1 ? " player" : " players") << " to " << command.page << ".\n"
              << oddsSummary(snapshot, info.odds) << "\n";
    return 0;
}

} // namespace publishcommand
