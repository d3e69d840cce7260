// score: the scoring pass over every player, saved, as the program's pass before its reports.

#include "scoring/calcpoints.h"
#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace cli {

namespace {

// Scoring changes the players in memory and the save then stores them, so the pool needs write
// access and the order matters.
int scorePool(const std::string &folder)
{
    pool::Pool pool;
    openPool(pool, folder, pool::Access::ReadWrite);
    scoring::calcPoints(pool, scoring::Scope::All);
    const pool::SaveReport saved = pool.save(pool.players());
    // A failed save is thrown, so the success message below is printed only once the points are
    // stored.
    if (!saved.ok())
        throw std::runtime_error(saved.text());
    const int players = pool.players().recordCount();
    std::cout << "Scored " << players << (players == 1 ? " player" : " players") << " in " << folder
              << " and saved their points.\n";
    return 0;
}

// The string is shared because CLI11 writes to it while parsing, after this function has returned;
// the lambda keeps it alive until scorePool reads it.
Run defineScore(CLI::App &app)
{
    auto folder = std::make_shared<std::string>();
    app.add_option("DIR", *folder, "The pool's folder")->required();
    return [folder] { return scorePool(*folder); };
}

} // namespace

const Command scoreCommand{
    "score", "DIR", "Score every player against the master bracket and save",
    "Stores each player's points, possible points and teams left, as the program does before its reports. "
    "Refused while the program has the pool open.",
    defineScore};

} // namespace cli
