// tarvesta-savetrial: kill-during-save trials of one pool table, run by tools/savetrials.sh.
//
//   tarvesta-savetrial TABLE TRIALS SEED FOLDER        TABLE: master | points | teams | players | setup
//
// Writes a generated pool of 1,000 players into the empty FOLDER, then, trial after trial: a child process
// opens the table, changes it as the program would and saves it, and is killed with SIGKILL at a random
// moment of that save; the file is then opened with the program's own loader and must hold exactly the
// table as it was before the trial or exactly the table as the save would have left it (the same change,
// saved undisturbed on a copy). Prints one line per trial and a summary; exits 1 when any trial failed.

#include "pool/pool.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Rows = std::vector<std::vector<pool::Value>>;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 1000;
constexpr int kCalibrationSaves = 5;

const std::map<std::string, const pool::TableDef *> &tableDefs()
{
    static const std::map<std::string, const pool::TableDef *> defs{
        {"master", &pool::masterTableDef()}, {"points", &pool::pointsTableDef()},
        {"teams", &pool::teamsTableDef()},   {"players", &pool::playersTableDef()},
        {"setup", &pool::setupTableDef()},
    };
    return defs;
}

std::unique_ptr<pool::Table> openTable(const pool::TableDef &def, const std::string &folder)
{
    auto table = std::make_unique<pool::Table>(def);
    table->setFileName(pool::Pool::filePath(folder, def));
    table->open();
    return table;
}

/// Every record of the table file as the program's loader reads it, sorted, so that two versions of a table
/// compare whatever the order of their rows.
Rows storedRows(const pool::TableDef &def, const std::string &folder)
{
    const auto table = openTable(def, folder);
    Rows rows;
    for (int row = 0; row < table->recordCount(); ++row) {
        std::vector<pool::Value> values;
        for (int field = 0; field < table->fieldCount(); ++field)
            values.push_back(table->valueAt(row, field));
        rows.push_back(std::move(values));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// --- the changes a trial saves ---

/// Names with letters beyond ASCII now and then, as a pool's names have.
std::string randomName(std::mt19937 &random, int serial)
{
    static const char *const kParts[] = {"Ash", "Łódź", "Würz", "Cedar", "Brook", "Nørre", "Vale", "Ridge"};
    std::uniform_int_distribution<int> part(0, 7);
    return std::string(kParts[part(random)]) + kParts[part(random)] + " " + std::to_string(serial);
}

int randomBetween(std::mt19937 &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

/// File times that differ from those the table's file had when it was opened: the store then no longer
/// trusts the file to be as it left it and rewrites the whole table.
void touch(const std::string &path)
{
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot touch " + path);
}

/// A master game decided afresh and every player scored again, then the players saved, as the program's
/// scoring pass does.
void rescorePlayers(const std::string &folder, std::mt19937 &random, pool::Table &players)
{
    auto master = openTable(pool::masterTableDef(), folder);
    auto points = openTable(pool::pointsTableDef(), folder);
    const auto &slots = pool::canonicalSlots();
    master->edit();
    for (int game = 0; game < 3; ++game)
        master->setText(slots[static_cast<std::size_t>(randomBetween(random, 0, 62))],
                        randomName(random, game));
    master->post();
    scoring::calcPoints({players, *master, *points}, scoring::Scope::All);
    players.SaveTable();
}

void addAndRemovePlayers(std::mt19937 &random, pool::Table &players, int serial)
{
    for (int i = 0; i < 40; ++i) {
        players.moveTo(randomBetween(random, 0, players.recordCount() - 1));
        players.remove();
    }
    for (int i = 0; i < 40; ++i) {
        players.append();
        players.setText(pool::fields::kLastName, randomName(random, serial * 100 + i));
        players.setText(pool::fields::kFirstName, randomName(random, i));
        for (const std::string &slot : pool::canonicalSlots())
            players.setText(slot, randomName(random, randomBetween(random, 1, 16)));
        players.post();
    }
}

void renameEveryPlayer(std::mt19937 &random, pool::Table &players)
{
    for (int row = 0; row < players.recordCount(); ++row) {
        players.moveTo(row);
        players.edit();
        players.setText(pool::fields::kFirstName, randomName(random, row));
        players.post();
    }
}

/// Changes the single record of the master, teams, points or setup table.
void changeSingleRecord(const std::string &tableName, std::mt19937 &random, pool::Table &table, int serial)
{
    table.first();
    table.edit();
    if (tableName == "points") {
        for (int field = 0; field < table.fieldCount(); ++field)
            table.setNumber(field, randomBetween(random, -100, 1000));
    } else if (tableName == "setup") {
        table.setText(pool::fields::kTournamentYear, randomBetween(random, 0, 1)
                                                         ? std::to_string(serial % 10000)
                                                         : "Ł" + std::to_string(serial % 100));
        table.setText(pool::fields::kShowScores, randomBetween(random, 0, 1) ? "Y" : "N");
    } else {
        // Team names and game scores, a few or nearly all of them.
        const int changes = randomBetween(random, 1, table.fieldCount());
        for (int i = 0; i < changes; ++i) {
            const int field = randomBetween(random, 0, table.fieldCount() - 1);
            if (table.field(field).type == pool::FieldType::Integer)
                table.setNumber(field, randomBetween(random, 0, 150));
            else
                table.setText(field, randomBetween(random, 0, 9) ? randomName(random, i) : std::string());
        }
    }
    table.post();
}

/// Opens the table in the folder, changes it as the trial's seed says and saves it; `ready` (if given) is
/// told just before the save begins.
void changeAndSave(const std::string &tableName, const std::string &folder, std::uint32_t seed,
                   const std::function<void()> &ready)
{
    std::mt19937 random(seed);
    const pool::TableDef &def = *tableDefs().at(tableName);
    auto table = openTable(def, folder);
    const int variant = randomBetween(random, 0, 4);
    const bool rewriteWhole = variant == 4;
    if (rewriteWhole)
        touch(table->fileName());
    if (tableName == "players") {
        switch (variant) {
        case 0:
            ready();
            rescorePlayers(folder, random, *table);
            return;
        case 1:
            addAndRemovePlayers(random, *table, static_cast<int>(seed % 100000));
            break;
        case 2:
            table->moveTo(randomBetween(random, 0, table->recordCount() - 1));
            table->edit();
            table->setNumber(pool::fields::kTieBreaker, randomBetween(random, 0, 300));
            table->post();
            break;
        default:
            renameEveryPlayer(random, *table);
            break;
        }
    } else {
        changeSingleRecord(tableName, random, *table, static_cast<int>(seed % 100000));
    }
    ready();
    table->SaveTable();
}

// --- one trial ---

void copyPool(const std::string &from, const std::string &to)
{
    std::filesystem::create_directories(to);
    for (const pool::TableDef *def : pool::poolTableDefs())
        std::filesystem::copy_file(pool::Pool::filePath(from, *def), pool::Pool::filePath(to, *def),
                                   std::filesystem::copy_options::overwrite_existing);
}

struct Outcome {
    bool killed = false;      ///< the kill ended the save, rather than the save ending first
    bool journalLeft = false; ///< the kill left a rollback journal beside the file
    std::string found;        ///< "old", "new" or what went wrong
    double saveMs = 0;        ///< from the moment the child was about to save to its end
};

/// Runs the change in a child process and kills it `delayUs` after it is about to save (never, when
/// negative); then reads the file back.
Outcome runTrial(const std::string &tableName, const std::string &folder, std::uint32_t seed, long delayUs)
{
    const pool::TableDef &def = *tableDefs().at(tableName);
    const Rows before = storedRows(def, folder);
    const std::string scratch = folder + "/expected";
    copyPool(folder, scratch);
    changeAndSave(tableName, scratch, seed, [] {});
    const Rows after = storedRows(def, scratch);
    if (after == before)
        return {false, false, "unchanged", 0}; // a change that changed nothing proves nothing

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("no fork");
    if (child == 0) {
        close(pipeEnds[0]);
        try {
            changeAndSave(tableName, folder, seed, [&] {
                const char byte = 1;
                if (write(pipeEnds[1], &byte, 1) != 1)
                    _exit(3);
            });
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
            _exit(2);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, 60000) != 1 || read(pipeEnds[0], &byte, 1) != 1) {
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(pipeEnds[0]);
        return {false, false, "the child never came to its save", 0};
    }
    const auto start = Clock::now();
    if (delayUs >= 0) {
        usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double saveMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(pipeEnds[0]);

    Outcome outcome;
    outcome.saveMs = saveMs;
    outcome.killed = WIFSIGNALED(status);
    if (!outcome.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        outcome.found = "the child failed without being killed";
        return outcome;
    }
    const std::string file = pool::Pool::filePath(folder, def);
    outcome.journalLeft = std::filesystem::exists(file + "-journal");
    try {
        const Rows found = storedRows(def, folder);
        outcome.found = found == before  ? "old"
                        : found == after ? "new"
                                         : "neither the old nor the new table";
    } catch (const std::exception &error) {
        outcome.found = std::string("the file does not open: ") + error.what();
    }
    return outcome;
}

struct Arguments {
    std::string table;
    int trials = 0;
    std::uint32_t seed = 0;
    std::string folder;
};

std::optional<Arguments> parse(int argc, char **argv)
{
    if (argc != 5 || tableDefs().count(argv[1]) == 0)
        return std::nullopt;
    try {
        return Arguments{argv[1], std::stoi(argv[2]), static_cast<std::uint32_t>(std::stoul(argv[3])),
                         argv[4]};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: tarvesta-savetrial master|points|teams|players|setup TRIALS SEED EMPTY_FOLDER\n";
        return 2;
    }
    const Arguments &a = *arguments;
    try {
        poolgen::writePool(poolgen::generatePool({.players = kPlayers, .seed = a.seed}), a.folder);

        // The save's own length, from undisturbed saves, sets the range of the moments to kill at.
        std::uint32_t nextSeed = a.seed * 7919u;
        // A trial whose change happens to change nothing is drawn again with the next seed.
        const auto trial = [&](long delay) {
            for (;;) {
                Outcome outcome = runTrial(a.table, a.folder, ++nextSeed, delay);
                if (outcome.found != "unchanged")
                    return outcome;
            }
        };
        std::vector<double> lengths;
        for (int i = 0; i < kCalibrationSaves; ++i) {
            const Outcome undisturbed = trial(-1);
            if (undisturbed.found != "new")
                throw std::runtime_error("an undisturbed save left " + undisturbed.found);
            lengths.push_back(undisturbed.saveMs);
        }
        std::sort(lengths.begin(), lengths.end());
        const double saveMs = lengths[lengths.size() / 2];
        std::mt19937 random(a.seed);
        std::uniform_int_distribution<long> delayUs(0, std::max(50L, static_cast<long>(saveMs * 1100)));

        int failures = 0, killed = 0, journals = 0, old = 0, fresh = 0;
        for (int number = 1; number <= a.trials; ++number) {
            const long delay = delayUs(random);
            const Outcome outcome = trial(delay);
            const bool failed = outcome.found != "old" && outcome.found != "new";
            failures += failed ? 1 : 0;
            killed += outcome.killed ? 1 : 0;
            journals += outcome.journalLeft ? 1 : 0;
            old += outcome.found == "old" ? 1 : 0;
            fresh += outcome.found == "new" ? 1 : 0;
            std::cout << "trial " << a.table << " " << number << ": kill after " << delay << " us, "
                      << (outcome.killed ? "killed" : "finished first")
                      << (outcome.journalLeft ? ", journal left" : "") << ", file holds " << outcome.found
                      << (failed ? "  FAILED" : "") << "\n";
        }
        std::cout << "summary " << a.table << " trials=" << a.trials << " killed=" << killed
                  << " journals=" << journals << " old=" << old << " new=" << fresh
                  << " failures=" << failures << " save_ms=" << saveMs << "\n";
        return failures == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        std::cerr << "tarvesta-savetrial: " << error.what() << "\n";
        return 2;
    }
}
