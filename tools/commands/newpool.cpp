// new, sample and generate: pools written into a folder, never replacing a file.

#include "pool/poolfiles.h"
#include "scoring/calcpoints.h"
#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace cli {

// Adds only the files that are missing, so a second run on the same folder creates nothing and
// still returns 0.
int writeEmptyPool(const std::string &folder)
{
    // The folder must exist before its lock can be taken, and the lock is held before any pool
    // file is created.
    makeFolder(folder);
    pool::Pool pool;
    lockFolder(pool, folder);
    const std::vector<std::string> created = pool::createMissingPoolFiles(folder);
    for (const std::string &path : created)
        std::cout << "created " << path << "\n";
    if (created.empty())
        std::cout << "all five pool files exist in " << folder << "\n";
    return 0;
}

// Generates and writes the pool, then opens it like any other to score it. Errors are thrown, and
// runReportingErrors turns them into status 1.
int writeGeneratedPool(const poolgen::PoolRecipe &recipe, const std::string &folder)
{
    makeFolder(folder);
    pool::Pool pool;
    lockFolder(pool, folder);
    poolgen::writePool(poolgen::generatePool(recipe), folder);
    // The players are scored, so that the pool opens with their points in place.
    pool.open(folder, pool::Access::ReadWrite);
    // Scoring changes the players in the opened pool, so that table has to be saved afterwards for
    // the points to reach the folder.
    scoring::calcPoints(pool, scoring::Scope::All);
    const pool::SaveReport saved = pool.save(pool.players());
    // save reports failure in its result instead of leaving it to an exception, so it is turned
    // into one here.
    if (!saved.ok())
        throw std::runtime_error(saved.text());
    std::cout << "wrote a pool of " << recipe.players << " players into " << folder << "\n";
    return 0;
}

namespace {

Run defineNew(CLI::App &app)
{
    // The parser fills this string only after the function has returned. Shared ownership keeps it
    // alive for the parser's reference and for the returned lambda.
    auto folder = std::make_shared<std::string>();
    app.add_option("DIR", *folder, "The pool's folder, made with its parents when missing")->required();
    return [folder] { return writeEmptyPool(*folder); };
}

Run defineSample(CLI::App &app)
{
    auto folder = std::make_shared<std::string>();
    app.add_option("DIR", *folder, "The pool's folder, made with its parents when missing")->required();
    // A default recipe makes the sample; the only thing the user chooses is the folder.
    return [folder] { return writeGeneratedPool(poolgen::PoolRecipe{}, *folder); };
}

Run defineGenerate(CLI::App &app)
{
    auto recipe = std::make_shared<poolgen::PoolRecipe>();
    auto folder = std::make_shared<std::string>();
    app.add_option("--players", recipe->players, "Players, each with a random but consistent bracket")
        ->required()
        ->type_name("N")
        ->check(wholeNumber());
    // The recipe's own defaults apply when this option and the two after it are left out, and
    // capture_default_str shows them in the help.
    app.add_option("--rounds", recipe->fullRounds, "Whole rounds of the master bracket already played")
        ->type_name("R")
        ->check(wholeNumber())
        ->capture_default_str();
    app.add_option("--extra-games", recipe->extraGames, "Games of the next round played too")
        ->type_name("G")
        ->check(wholeNumber())
        ->capture_default_str();
    app.add_option("--seed", recipe->seed, "The random seed of the picks and results")
        ->type_name("S")
        ->check(wholeNumber())
        ->capture_default_str();
    app.add_option("DIR", *folder, "The pool's folder, made with its parents when missing")->required();
    // Captures the pointers, not the values, because parsing has not happened yet when this lambda
    // is made.
    return [recipe, folder] { return writeGeneratedPool(*recipe, *folder); };
}

} // namespace

const Command newCommand{"new", "DIR", "Write an empty pool: the pool files a folder lacks",
                         "Never replaces a file; a folder holding all five files is left as it is.",
                         defineNew};

const Command sampleCommand{
    "sample", "DIR", "Write a sample pool: 64 teams, 12 scored players, the master played into round 3",
    "Writes nothing when any of the five pool files exists in DIR.", defineSample};

const Command generateCommand{
    "generate", "--players N [--rounds R] [--extra-games G] [--seed S] DIR",
    "Write a generated pool of N scored players",
    "The master bracket is played through R whole rounds and G games of the next. Writes nothing when any "
    "of the five pool files exists in DIR.",
    defineGenerate};

} // namespace cli
