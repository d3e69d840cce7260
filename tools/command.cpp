/*
 * Supplies what the command-line tools share: the name they use in messages, argument checks,
 * error reporting and the steps that prepare a pool folder. A tool with a name of its own goes
 * through runCommandAlone, which sets that name, lets the command define its options, parses them
 * and then runs it. Errors thrown on the way out of a command end as one line on stderr and status
 * 1.
 */
#include "tools/command.h"

#include <climits>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#ifndef TARVESTA_VERSION
#define TARVESTA_VERSION "unknown"
#endif

namespace cli {

namespace {

std::string &storedProgramName()
{
    // Created on first use, so it is ready even for a call made during static initialisation.
    static std::string name = "tarvesta-pool";
    return name;
}

constexpr const char *kNothingWritten = ". Nothing was written.";

} // namespace

const std::string &programName()
{
    return storedProgramName();
}

void setProgramName(std::string name)
{
    storedProgramName() = std::move(name);
}

void addVersionFlag(CLI::App &app)
{
    app.set_version_flag("--version", programName() + " " + TARVESTA_VERSION, "Print the version and exit");
}

const CLI::Validator &wholeNumber()
{
    static const CLI::Validator validator(
        [](std::string &input) -> std::string {
            const bool digits = !input.empty() && input.find_first_not_of("0123456789") == std::string::npos;
            if (!digits)
                return "'" + input + "' is not a whole number of 0 or more";
            // The length is tested first so that std::stoll cannot overflow: ten digits always
            // fit. 2147483647 passes and 2147483648 is too large.
            if (input.size() > 10 || std::stoll(input) > INT_MAX)
                return input + " is too large";
            return {};
        },
        "");
    return validator;
}

int runReportingErrors(const Run &run)
{
    try {
        return run();
    } catch (const std::exception &error) {
        std::cerr << programName() << ": " << error.what() << "\n";
        return 1;
    }
}

int runCommandAlone(const Command &command, const char *name, int argc, char **argv)
{
    // Comes first because the parser and its version text copy the name when they are built.
    setProgramName(name);
    pool::removeHeldLockFilesOnSignals();
    CLI::App app(command.description, programName());
    addVersionFlag(app);
    const Run run = command.define(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // CLI11 also throws for --help and --version, whose exit code is 0; every real parse error
        // becomes 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return runReportingErrors(run);
}

void openPool(pool::Pool &pool, const std::string &folder, pool::Access access)
{
    try {
        pool.open(folder, access);
    } catch (const pool::PoolError &error) {
        if (access == pool::Access::ReadOnly)
            throw;
        throw std::runtime_error(error.what() + std::string(kNothingWritten));
    }
}

void lockFolder(pool::Pool &pool, const std::string &folder)
{
    try {
        pool.takeLock(folder);
    } catch (const pool::PoolError &error) {
        throw std::runtime_error(error.what() + std::string(kNothingWritten));
    }
}

void makeFolder(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + folder + ": " + error.message());
}

} // namespace cli
