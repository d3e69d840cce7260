#pragma once

#include "pool/pool.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

/// The command-line front end: every command is a subcommand over the domain libraries, parsed one way
/// with CLI11 (its own --help and --version), and runs the same under tarvesta-pool and under a tool's own
/// name.
namespace cli {

/// What a command does once its arguments are parsed; returns the exit status: 0 done, 1 failed.
using Run = std::function<int()>;

/// One command. Adding one to tarvesta-pool: a file of its own in tools/commands/ defining the Command,
/// its declaration in tools/commands.h, its row in kCommands (tools/frontend.cpp) and its file in
/// tools/CMakeLists.txt.
struct Command {
    const char *name;    ///< "import"
    const char *usage;   ///< its arguments as the usage lines show them: "[--replace] [--dry-run] FILE DIR"
    const char *summary; ///< one line of tarvesta-pool --help
    /// What the command's --help says under its options (and above them, for a tool of its own).
    const char *description;
    /// Adds the command's options and arguments to a parser and returns what runs it with their values.
    Run (*define)(CLI::App &app);
};

/// The name the running tool calls itself by in its messages ("tarvesta-pool", "tarvesta-odds").
const std::string &programName();
void setProgramName(std::string name);

/// Gives a parser --version, which prints the tool's name and version.
void addVersionFlag(CLI::App &app);

/// A whole number from 0 up, whose --help says nothing of ranges.
const CLI::Validator &wholeNumber();

/// Runs a command, turning an error it throws into its message after the tool's name and exit status 1.
int runReportingErrors(const Run &run);

/// One command under a name of its own (tarvesta-odds, tarvesta-sheetspdf): the same options, output and
/// exit statuses as tarvesta-pool's command of that name; a bad command line exits with status 2.
int runCommandAlone(const Command &command, const char *programName, int argc, char **argv);

/// Opens the pool in a folder for a command (see pool::Pool::open); for writing, an error that keeps it
/// shut says that nothing was written.
void openPool(pool::Pool &pool, const std::string &folder, pool::Access access);

/// Takes a folder's lock for a command that writes into it without opening it as a whole pool.
void lockFolder(pool::Pool &pool, const std::string &folder);

/// Makes the folder a pool is written into, with its parents when missing.
void makeFolder(const std::string &folder);

} // namespace cli
