// odds (tarvesta-odds): who can still win the pool in a folder, with what chances, and whom each player
// should cheer for. Reads the pool's files without writing or locking anything, so the program may have it
// open.

#include "analysis/engine.h"
#include "analysis/guide.h"
#include "analysis/poolstate.h"
#include "pool/poolsettings.h"
#include "tools/commands.h"
#include "tools/oddsoutput.h"
#include "tools/terminalprogress.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace {

struct OddsOptions {
    bool json = false;
    bool csv = false;
    std::string model = "seed";
    std::uint64_t samples = 0;
    bool exact = false;
    std::uint64_t randomSeed = 0;
    CLI::Option *randomSeedOption = nullptr;
    int threads = 0;
    std::vector<std::string> how;
    std::string folder;
};

/// The largest number of samples the engine draws.
constexpr std::uint64_t kMostSamples = std::uint64_t(1) << 31;

/// Set by Ctrl+C while the tool works. A signal handler may do no more than set a flag, so a watcher thread
/// turns it into a stop request.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int)
{
    interrupted = 1;
}

/// How often the watcher looks at the flag.
constexpr auto kInterruptPoll = std::chrono::milliseconds(10);

/// While this lives, Ctrl+C stops the run within a tenth of a second, in whatever part of it, instead of
/// killing the tool mid-line; a tool started with Ctrl+C ignored (in the background of a script) keeps
/// ignoring it.
class InterruptStops {
public:
    explicit InterruptStops(std::stop_source &stop)
        : m_previous(std::signal(SIGINT, onInterrupt))
    {
        if (m_previous == SIG_IGN)
            std::signal(SIGINT, SIG_IGN);
        interrupted = 0;
        m_watcher = std::jthread([&stop](std::stop_token done) {
            while (!done.stop_requested()) {
                if (interrupted != 0) {
                    stop.request_stop();
                    return;
                }
                std::this_thread::sleep_for(kInterruptPoll);
            }
        });
    }
    ~InterruptStops()
    {
        m_watcher = {};
        std::signal(SIGINT, m_previous);
    }
    InterruptStops(const InterruptStops &) = delete;
    InterruptStops &operator=(const InterruptStops &) = delete;

private:
    void (*m_previous)(int);
    std::jthread m_watcher;
};

/// Reads the pool on a thread of its own and waits for it while no stop is requested: the read of a large
/// pool takes a good part of a second, and since it writes nothing, a stop need not wait for it. Empty when
/// stopped; throws what the read threw.
std::optional<analysis::PoolState> loadUnlessStopped(const std::string &folder, const std::stop_token &stop)
{
    auto read = std::make_shared<std::packaged_task<analysis::PoolState()>>(
        [folder] { return analysis::loadPoolState(folder); });
    std::future<analysis::PoolState> state = read->get_future();
    std::thread([read] { (*read)(); }).detach();
    while (state.wait_for(kInterruptPoll) != std::future_status::ready) {
        if (stop.stop_requested())
            return std::nullopt;
    }
    return state.get();
}

void sayStopped()
{
    std::cerr << programName() << ": stopped (Ctrl+C) before the end; nothing was written" << std::endl;
}

[[noreturn]] void exitStopped()
{
    sayStopped();
    // A read left unfinished may still be running: leave without the exit handlers it could meet.
    std::_Exit(130);
}

/// The players each --how names, in the pool's order; a name no player has is an error, before any work.
std::vector<int> playersAskedFor(const OddsOptions &options, const analysis::PoolState &state)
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

int writeOdds(const OddsOptions &options)
{
    std::stop_source stop;
    const InterruptStops interrupt(stop);
    const std::optional<analysis::PoolState> loaded = loadUnlessStopped(options.folder, stop.get_token());
    if (!loaded)
        exitStopped();
    const analysis::PoolState &state = *loaded;
    const std::vector<int> asked = playersAskedFor(options, state);
    analysis::Options engine;
    engine.prizes = pool::loadPoolSettings(options.folder).prizes;
    engine.model = *analysis::modelFromName(options.model);
    engine.samples = options.samples;
    engine.exact = options.exact;
    if (options.randomSeedOption->count() > 0)
        engine.randomSeed = options.randomSeed;
    engine.threads = options.threads;
    TerminalProgress bar;
    const auto onProgress = [&](const analysis::Progress &progress) { bar.update(progress); };
    const std::optional<analysis::Analysis> result =
        analysis::analyse(state, engine, onProgress, stop.get_token());
    bar.clear();
    if (!result) {
        sayStopped();
        return 130;
    }
    if (options.json)
        oddsoutput::writeJson(std::cout, *result, state.rule);
    else if (options.csv)
        oddsoutput::writeCsv(std::cout, *result, state.rule);
    else {
        if (state.rule != pool::ScoringRule::Round)
            std::cout << "Points by the " << pool::scoringRuleName(state.rule) << " rule.\n";
        oddsoutput::writeTable(std::cout, *result, howToWin(state, *result, asked));
    }
    return std::cout.good() ? 0 : 1;
}

Run defineOdds(CLI::App &app)
{
    auto options = std::make_shared<OddsOptions>();
    auto *json = app.add_flag("--json", options->json, "Write one JSON object");
    auto *csv = app.add_flag("--csv", options->csv, "Write CSV, one row per player");
    json->excludes(csv);
    app.add_option("--model", options->model,
                   "How likely each team is to win: seed (by past results of seeds) "
                   "or even (every game 50/50)")
        ->check(CLI::IsMember({"seed", "even"}));
    auto *samples =
        app.add_option("--samples", options->samples, "Sample N outcomes instead of counting them all")
            ->check(CLI::Range(std::uint64_t(1), kMostSamples));
    app.add_flag("--exact", options->exact, "Count every outcome, however long that takes")
        ->excludes(samples);
    options->randomSeedOption =
        app.add_option("--random-seed", options->randomSeed, "Make a sampled run repeatable");
    app.add_option("--threads", options->threads, "Worker threads (default: one per core)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--how", options->how,
                   "Show how the player named \"LAST, FIRST\" (or LAST alone) can still win: the games that "
                   "matter in one outcome that puts them first; may be given several times")
        ->excludes(json)
        ->excludes(csv);
    app.add_option("DIR", options->folder, "The pool's folder")->required();
    return [options] { return writeOdds(*options); };
}

} // namespace

const Command oddsCommand{
    "odds",
    "[--json | --csv] [--model seed|even] [--exact | --samples N] [--random-seed S] [--threads N] "
    "[--how \"LAST, FIRST\"]... DIR",
    "Who can still win, with what chances, and whom each player should cheer for",
    "Who can still win the pool in DIR: every player's points, best and worst place, wins and win "
    "probability over the ways the open games can go, and each player's chances as the games whose teams "
    "are known go one way or the other. Counts every outcome when the count is small enough (sized on a "
    "fixed part of it, so the choice is the same on any machine), and samples outcomes otherwise; who is "
    "out, and an outcome for each player who is not, are always worked out exactly.",
    defineOdds};

} // namespace cli
