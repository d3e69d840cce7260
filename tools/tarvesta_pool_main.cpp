// tarvesta-pool: writes the five table files of a pool into a folder, never replacing a file.
//
//   tarvesta-pool DIR                       the missing files, empty
//   tarvesta-pool --sample DIR              a sample pool: 64 teams, 12 scored players, a master bracket
//                                           played into round 3
//   tarvesta-pool --players N [--rounds R] [--extra-games G] [--seed S] DIR
//                                           a generated pool of N players, the master played through
//                                           R whole rounds and G games of the next

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
    bool generate = false;
    poolgen::PoolRecipe recipe;
    std::string folder;
};

void printUsage()
{
    std::cerr
        << "usage: tarvesta-pool [--sample | --players N [--rounds R] [--extra-games G] [--seed S]] DIR\n";
}

std::optional<int> numberArgument(const char *text)
{
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Options> parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto needsNumber = [&](int &target) {
            const auto number = i + 1 < argc ? numberArgument(argv[++i]) : std::nullopt;
            if (number)
                target = *number;
            return number.has_value();
        };
        int seed = 0;
        if (argument == "--sample") {
            options.generate = true;
        } else if (argument == "--players") {
            options.generate = true;
            if (!needsNumber(options.recipe.players))
                return std::nullopt;
        } else if (argument == "--rounds") {
            if (!needsNumber(options.recipe.fullRounds))
                return std::nullopt;
        } else if (argument == "--extra-games") {
            if (!needsNumber(options.recipe.extraGames))
                return std::nullopt;
        } else if (argument == "--seed") {
            if (!needsNumber(seed))
                return std::nullopt;
            options.recipe.seed = static_cast<std::uint32_t>(seed);
        } else if (!argument.empty() && argument.front() == '-') {
            return std::nullopt;
        } else if (options.folder.empty()) {
            options.folder = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.empty())
        return std::nullopt;
    return options;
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

int writeGenerated(const Options &options)
{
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
    const std::vector<std::string> created = pool::createMissingPoolFiles(options.folder);
    for (const std::string &path : created)
        std::cout << "created " << path << "\n";
    if (created.empty())
        std::cout << "all five pool files exist in " << options.folder << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = parse(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }
    try {
        return options->generate ? writeGenerated(*options) : writeEmpty(*options);
    } catch (const std::exception &error) {
        std::cerr << "tarvesta-pool: " << error.what() << "\n";
        return 1;
    }
}
