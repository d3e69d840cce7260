// tarvesta-pool: writes the five table files of a pool into a folder, never replacing a file, and takes
// players' picks in and out of a pool's folder.
//
//   tarvesta-pool DIR                       the missing files, empty
//   tarvesta-pool --sample DIR              a sample pool: 64 teams, 12 scored players, a master bracket
//                                           played into round 3
//   tarvesta-pool --players N [--rounds R] [--extra-games G] [--seed S] DIR
//                                           a generated pool of N players, the master played through
//                                           R whole rounds and G games of the next
//   tarvesta-pool import [--replace] [--dry-run] FILE DIR
//                                           players' picks from a CSV, tab-separated or .xlsx file, checked,
//                                           added in one save and scored; nothing is written when a row has
//                                           an error
//   tarvesta-pool export FILE DIR           every player's names, tie-breaker and picks: .csv, .txt, .xlsx
//   tarvesta-pool entry-form FILE DIR       an .xlsx workbook a player fills in
//   tarvesta-pool prizes [--fee AMOUNT] [--shares P1,P2,... | --amounts A1,A2,... | --none] DIR
//                                           shows or sets what the pool pays
//   tarvesta-pool publish [--odds auto|exact|sampled|none] [--model seed|even] FILE.html DIR
//                                           the pool page, written without touching the pool

#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "pool/folderlock.h"
#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"
#include "tools/prizescommand.h"
#include "tools/publishcommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

struct Options {
    bool generate = false;
    poolgen::PoolRecipe recipe;
    std::string folder;
};

/// A command on players' picks: its file and pool folder.
struct PicksCommand {
    std::string file;
    std::string folder;
    bool replace = false;
    bool dryRun = false;
};

void printUsage()
{
    std::cerr
        << "usage: tarvesta-pool [--sample | --players N [--rounds R] [--extra-games G] [--seed S]] "
           "DIR\n"
           "       tarvesta-pool import [--replace] [--dry-run] FILE DIR\n"
           "       tarvesta-pool export FILE DIR\n"
           "       tarvesta-pool entry-form FILE DIR\n"
           "       tarvesta-pool prizes [--fee AMOUNT] [--shares P1,P2,... | --amounts A1,A2,... | --none] "
           "DIR\n"
           "       tarvesta-pool publish [--odds auto|exact|sampled|none] [--model seed|even] FILE.html "
           "DIR\n";
}

CLI::App *addPicksCommand(CLI::App &app, const char *name, const char *description, PicksCommand &command)
{
    CLI::App *sub = app.add_subcommand(name, description);
    sub->add_option("FILE", command.file, "the picks file")->required();
    sub->add_option("DIR", command.folder, "the pool's folder")->required();
    return sub;
}

/// Scores the generated players so that the pool opens with their points in place.
void scorePlayers(const std::string &folder)
{
    pool::Table master(pool::masterTableDef());
    pool::Table points(pool::pointsTableDef());
    pool::Table players(pool::playersTableDef());
    for (pool::Table *table : {&master, &points, &players}) {
        table->setFileName(pool::poolFilePath(folder, table->definition().fileName));
        table->open();
    }
    scoring::calcPoints({players, master, points}, "All");
}

/// The folder a pool is written into, made with its parents when missing.
void makeFolder(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + folder + ": " + error.message());
}

int writeGenerated(const Options &options)
{
    makeFolder(options.folder);
    for (const pool::TableDef *def : pool::poolTableDefs()) {
        const std::string path = pool::poolFilePath(options.folder, def->fileName);
        if (pool::tablefile::exists(path)) {
            std::cerr << "tarvesta-pool: " << path << " exists; nothing was written\n";
            return 1;
        }
    }
    poolgen::writePool(poolgen::generatePool(options.recipe), options.folder);
    scorePlayers(options.folder);
    std::cout << "wrote a pool of " << options.recipe.players << " players into " << options.folder << "\n";
    return 0;
}

int writeEmpty(const Options &options)
{
    makeFolder(options.folder);
    const std::vector<std::string> created = pool::createMissingPoolFiles(options.folder);
    for (const std::string &path : created)
        std::cout << "created " << path << "\n";
    if (created.empty())
        std::cout << "all five pool files exist in " << options.folder << "\n";
    return 0;
}

// --- picks ---

std::unique_ptr<pool::Table> openTable(const pool::TableDef &def, const std::string &folder)
{
    auto table = std::make_unique<pool::Table>(def);
    table->setFileName(pool::poolFilePath(folder, def.fileName));
    table->open();
    return table;
}

/// Takes the pool's lock, so that the program cannot open the pool while the tool writes; false, having
/// said so, while the program has it open.
bool lockPool(pool::FolderLock &lock, const std::string &folder)
{
    switch (lock.acquire(folder)) {
    case pool::FolderLock::Outcome::Taken:
        return true;
    case pool::FolderLock::Outcome::HeldElsewhere:
        std::cerr << "tarvesta-pool: the pool in " << folder << " is open in Tarvesta (it holds "
                  << pool::FolderLock::kFileName << "); close it there and try again. Nothing was written.\n";
        return false;
    case pool::FolderLock::Outcome::Failed:
        break;
    }
    std::cerr << "tarvesta-pool: " << lock.failure() << ". Nothing was written.\n";
    return false;
}

std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &item : texts)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

void reportPlan(const PicksCommand &command, const picks::ImportPlan &plan)
{
    for (const picks::Problem &problem : plan.problems())
        std::cerr << command.file << ": " << problem.text() << "\n";
    const picks::PlanCounts &counts = plan.counts();
    std::cout << command.file << ": " << counts.rows << (counts.rows == 1 ? " row: " : " rows: ")
              << picks::describeCounts(counts) << "\n";
    if (!plan.ignoredColumns().empty())
        std::cout << "ignored columns: " << joined(plan.ignoredColumns()) << "\n";
    const std::vector<std::string> &missing = plan.missingColumns();
    if (missing.size() > 6)
        std::cout << "not in the file, left blank: " << missing.size() << " fields ("
                  << joined({missing.begin(), missing.begin() + 4}) << ", ...)\n";
    else if (!missing.empty())
        std::cout << "not in the file, left blank: " << joined(missing) << "\n";
    if (counts.skipped > 0)
        std::cout << counts.skipped << (counts.skipped == 1 ? " row names a player" : " rows name players")
                  << " already in the pool; --replace replaces them\n";
}

int importPicks(const PicksCommand &command)
{
    pool::FolderLock lock;
    if (!command.dryRun && !lockPool(lock, command.folder))
        return 1;
    const auto teams = openTable(pool::teamsTableDef(), command.folder);
    const auto players = openTable(pool::playersTableDef(), command.folder);
    const auto master = openTable(pool::masterTableDef(), command.folder);
    const auto points = openTable(pool::pointsTableDef(), command.folder);
    std::optional<picks::ImportPlan> plan;
    try {
        plan = picks::planImport(picks::readPicksFile(command.file), *teams, *players, command.replace);
    } catch (const picks::PicksError &error) {
        std::cerr << command.file << ": " << error.what() << "\nNothing was written.\n";
        return 1;
    }
    reportPlan(command, *plan);
    if (plan->hasErrors()) {
        std::cerr << "Nothing was written: " << plan->counts().errors
                  << (plan->counts().errors == 1 ? " row has errors.\n" : " rows have errors.\n");
        return 1;
    }
    if (command.dryRun) {
        std::cout << "Checked only; nothing was written.\n";
        return 0;
    }
    if (plan->counts().imported() == 0) {
        std::cout << "Nothing to import.\n";
        return 0;
    }
    const picks::ImportResult result = picks::applyImport(*plan, {*players, *master, *points});
    std::cout << "Imported " << result.added << " new and " << result.replaced << " replaced players into "
              << command.folder << " and scored every player.\n";
    return 0;
}

int exportPicks(const PicksCommand &command)
{
    pool::FolderLock lock;
    if (!lockPool(lock, command.folder))
        return 1;
    const auto players = openTable(pool::playersTableDef(), command.folder);
    picks::exportPicks(command.file, *players);
    std::cout << "Wrote the picks of " << players->recordCount() << " players to " << command.file << ".\n";
    return 0;
}

int writeEntryForm(const PicksCommand &command)
{
    if (picks::formatOfFileName(command.file) != picks::PicksFormat::Xlsx) {
        std::cerr << "tarvesta-pool: the entry form is an .xlsx workbook: name the file .xlsx\n";
        return 1;
    }
    pool::FolderLock lock;
    if (!lockPool(lock, command.folder))
        return 1;
    const auto teams = openTable(pool::teamsTableDef(), command.folder);
    const auto points = openTable(pool::pointsTableDef(), command.folder);
    const auto setup = openTable(pool::setupTableDef(), command.folder);
    picks::writeEntryForm(command.file, *teams, *points, *setup);
    std::cout << "Wrote the entry form to " << command.file << ".\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app("Writes the pool files of a folder, and takes players' picks in and out of a pool.");
    Options options;
    std::uint32_t seed = options.recipe.seed;
    const CLI::Range number(0, std::numeric_limits<int>::max());
    app.add_flag("--sample", options.generate, "a sample pool of 12 scored players");
    CLI::Option *players = app.add_option("--players", options.recipe.players, "a generated pool");
    players->check(number);
    app.add_option("--rounds", options.recipe.fullRounds,
                   "with --players: whole rounds already played (default 2)")
        ->check(number);
    app.add_option("--extra-games", options.recipe.extraGames,
                   "with --players: games of the next round played too (default 4)")
        ->check(number);
    app.add_option("--seed", seed, "with --players: the random seed of the picks and results")->check(number);
    app.add_option("DIR", options.folder, "the pool's folder");

    PicksCommand command;
    CLI::App *import = addPicksCommand(app, "import", "check players' picks in a file and add them", command);
    import->add_flag("--replace", command.replace, "replace players with the same last and first name");
    import->add_flag("--dry-run", command.dryRun, "check only; write nothing");
    CLI::App *exportCommand = addPicksCommand(app, "export", "write every player's picks to a file", command);
    CLI::App *entryForm = addPicksCommand(app, "entry-form", "write an .xlsx entry form", command);
    prizescommand::Request prizesRequest;
    CLI::App *prizes = app.add_subcommand("prizes", "show or set what the pool pays");
    prizes->add_option("--fee", prizesRequest.fee, "what each player pays in, such as 10 or 12.50");
    auto *shares =
        prizes->add_option("--shares", prizesRequest.shares, "percent of the pot for places 1, 2, ...");
    auto *amounts =
        prizes->add_option("--amounts", prizesRequest.amounts, "fixed amounts for places 1, 2, ...");
    auto *none = prizes->add_flag("--none", prizesRequest.none, "no prize table: the winner takes all");
    shares->excludes(amounts);
    none->excludes(shares)->excludes(amounts)->excludes(prizes->get_option("--fee"));
    prizes->add_option("DIR", prizesRequest.folder, "the pool's folder")->required();
    publishcommand::PublishCommand publishing;
    CLI::App *publish = publishcommand::addPublishCommand(app, publishing);
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &help) {
        return app.exit(help);
    } catch (const CLI::ParseError &error) {
        std::cerr << "tarvesta-pool: " << error.what() << "\n";
        printUsage();
        return 2;
    }
    const bool picksCommand = import->parsed() || exportCommand->parsed() || entryForm->parsed() ||
                              prizes->parsed() || publish->parsed();
    options.generate = options.generate || players->count() > 0;
    options.recipe.seed = seed;
    if (picksCommand ? options.generate || !options.folder.empty() : options.folder.empty()) {
        printUsage();
        return 2;
    }
    if (prizes->parsed())
        return prizescommand::run(prizesRequest, std::cout, std::cerr);
    try {
        if (import->parsed())
            return importPicks(command);
        if (exportCommand->parsed())
            return exportPicks(command);
        if (entryForm->parsed())
            return writeEntryForm(command);
        if (publish->parsed())
            return publishcommand::publish(publishing);
        return options.generate ? writeGenerated(options) : writeEmpty(options);
    } catch (const std::exception &error) {
        std::cerr << "tarvesta-pool: " << error.what() << "\n";
        return 1;
    }
}
