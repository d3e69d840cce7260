// tarvesta-odds: who can still win the pool in a folder, with what chances, and whom each player should
// cheer for. Reads the pool's files without writing or locking anything, so the program may have it open.
//
//   tarvesta-odds [--json | --csv] [--model seed|even] [--samples N] [--random-seed S] [--threads N]
//                 [--how "LAST, FIRST"]... DIR

#include "analysis/engine.h"
#include "analysis/guide.h"
#include "analysis/poolstate.h"
#include "pool/poolsettings.h"
#include "pool/tableerror.h"
#include "tools/oddsoutput.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

struct Options {
    bool json = false;
    bool csv = false;
    std::string model = "seed";
    std::uint64_t samples = 0;
    std::uint64_t randomSeed = 0;
    bool repeatable = false;
    int threads = 0;
    std::vector<std::string> how;
    std::string folder;
};

/// The largest number of samples the engine draws.
constexpr std::uint64_t kMostSamples = std::uint64_t(1) << 31;

void describe(CLI::App &app, Options &options)
{
    app.description(
        "Who can still win the pool in DIR: every player's points, best and worst place, wins and "
        "win probability over the ways the open games can go, and each player's chances as the "
        "games whose teams are known go one way or the other. Counts every outcome when that takes "
        "at most about 30 seconds, and samples outcomes otherwise.");
    auto *json = app.add_flag("--json", options.json, "Write one JSON object");
    auto *csv = app.add_flag("--csv", options.csv, "Write CSV, one row per player");
    json->excludes(csv);
    app.add_option("--model", options.model,
                   "How likely each team is to win: seed (by past results of seeds) "
                   "or even (every game 50/50)")
        ->check(CLI::IsMember({"seed", "even"}));
    app.add_option("--samples", options.samples, "Sample N outcomes instead of counting them all")
        ->check(CLI::Range(std::uint64_t(1), kMostSamples));
    app.add_option("--random-seed", options.randomSeed, "Make a sampled run repeatable");
    app.add_option("--threads", options.threads, "Worker threads (default: one per core)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--how", options.how,
                   "Show how the player named \"LAST, FIRST\" (or LAST alone) can still win: the games that "
                   "matter in one outcome that puts them first; may be given several times")
        ->excludes(json)
        ->excludes(csv);
    app.add_option("DIR", options.folder, "The pool's folder")->required();
}

/// A bar on standard error while the engine works, when standard error is a terminal.
class ProgressBar {
public:
    ProgressBar()
        : m_shown(isatty(STDERR_FILENO) == 1)
    {
    }
    ~ProgressBar() { clear(); }

    void update(const analysis::Progress &progress)
    {
        if (!m_shown)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (progress.stage == m_stage && now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_stage = progress.stage;
        const int width = 30;
        const int filled = int(progress.fraction * width + 0.5);
        std::fprintf(stderr, "\r[%s%s] %3d%% %-9s", std::string(std::size_t(filled), '#').c_str(),
                     std::string(std::size_t(width - filled), '.').c_str(),
                     int(progress.fraction * 100 + 0.5), stageName(progress.stage));
        m_drawn = true;
    }

    void clear()
    {
        if (m_drawn)
            std::fprintf(stderr, "\r%50s\r", "");
        m_drawn = false;
    }

private:
    static const char *stageName(analysis::Progress::Stage stage)
    {
        switch (stage) {
        case analysis::Progress::Stage::Counting:
            return "counting";
        case analysis::Progress::Stage::Sampling:
            return "sampling";
        case analysis::Progress::Stage::Placing:
            return "places";
        }
        return "";
    }

    bool m_shown;
    bool m_drawn = false;
    analysis::Progress::Stage m_stage = analysis::Progress::Stage::Counting;
    std::chrono::steady_clock::time_point m_last;
};

/// The players each --how names, in the pool's order; a name no player has is an error, before any work.
std::vector<int> playersAskedFor(const Options &options, const analysis::PoolState &state)
{
    std::vector<int> asked;
    for (const std::string &name : options.how) {
        const std::size_t before = asked.size();
        for (std::size_t i = 0; i < state.players.size(); ++i) {
            if (analysis::nameReads(state.players[i].lastName, state.players[i].firstName, name))
                asked.push_back(int(i));
        }
        if (asked.size() == before)
            throw std::runtime_error("--how: no player of the pool is named \"" + name +
                                     "\" (write the name as the table shows it: LAST, FIRST)");
    }
    return asked;
}

std::vector<analysis::HowToWin> howToWin(const analysis::PoolState &state, const analysis::Analysis &result,
                                         const std::vector<int> &asked)
{
    std::vector<analysis::HowToWin> how;
    for (const int player : asked)
        how.push_back(analysis::howToWin(state, result, player));
    return how;
}

int run(const Options &options)
{
    if (!std::filesystem::is_directory(options.folder)) {
        std::cerr << "tarvesta-odds: " << options.folder << " is not a folder\n";
        return 1;
    }
    const analysis::PoolState state = analysis::loadPoolState(options.folder);
    const std::vector<int> asked = playersAskedFor(options, state);
    analysis::Options engine;
    engine.prizes = pool::loadPoolSettings(options.folder).prizes;
    engine.model = *analysis::modelFromName(options.model);
    engine.samples = options.samples;
    if (options.repeatable)
        engine.randomSeed = options.randomSeed;
    engine.threads = options.threads;
    ProgressBar bar;
    const auto result = analysis::analyse(
        state, engine, [&bar](const analysis::Progress &progress) { bar.update(progress); });
    bar.clear();
    if (options.json)
        oddsoutput::writeJson(std::cout, *result);
    else if (options.csv)
        oddsoutput::writeCsv(std::cout, *result);
    else
        oddsoutput::writeTable(std::cout, *result, howToWin(state, *result, asked));
    return std::cout.good() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app("", "tarvesta-odds");
    Options options;
    describe(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    options.repeatable = app.count("--random-seed") > 0;
    try {
        return run(options);
    } catch (const std::exception &error) {
        std::cerr << "tarvesta-odds: " << error.what() << "\n";
        return 1;
    }
}
