#include "analysis/engine.h"

#include "analysis/gamejudge.h"
#include "analysis/outcome.h"
#include "analysis/outcomerows.h"
#include "analysis/problem.h"
#include "analysis/rivalsearch.h"
#include "analysis/sampler.h"
#include "analysis/stopped.h"
#include "analysis/subproblem.h"
#include "analysis/wincounter.h"
#include "analysis/workers.h"
#include "pool/slotmodel.h"
#include "scoring/openbracket.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace analysis {

namespace {

/// The exact count is split into about this many tasks, taken in a fixed scrambled order so that the first
/// few are a fair sample of the whole.
constexpr std::size_t kTasks = 2048;
/// The automatic choice counts tasks, in that order and on one thread, until they have cost this much work
/// (WinCounter::work(), a few nanoseconds a unit here)...
constexpr std::uint64_t kProbeWork = 60'000'000;
/// ... and counts every outcome when the tasks done so far, scaled to all of them, promise at most this much
/// (about ten seconds of two workers here).
constexpr double kExactWork = 6.0e9;
constexpr std::uint64_t kMostSamples = std::uint64_t(1) << 31;
/// The searches for the best and worst places go in rounds. In the first, each gets kFirstPlaceWork /
/// entities^2 nodes, at most kMostFirstNodes (below kFewestPlaceNodes no search is started, and a place is
/// given from one outcome and the bounds). Each further round searches the places still unproved again with
/// eight times the nodes, as long as their nodes together stay within kMorePlaceWork / entities: a few hard
/// places get the work that the many easy ones did not need. All of it depends only on the pool, so the
/// places come out the same on any machine.
constexpr double kFirstPlaceWork = 3.0e9;
constexpr std::uint64_t kFewestPlaceNodes = 64;
constexpr std::uint64_t kMostFirstNodes = 100'000;
constexpr double kMorePlaceWork = 2.0e9;
constexpr std::uint64_t kRoundGrowth = 8;
/// The searches' rows of all workers together stay within this many bytes.
constexpr std::size_t kSearchMemory = std::size_t(160) << 20;

/// The places a pool pays and, when it shows money, what each place pays.
struct Payout {
    int places = 1;
    bool money = false;
    std::vector<double> amounts; ///< cents per place, when money is shown
};

Payout payoutOf(const std::optional<pool::PrizeTable> &prizes, std::size_t players)
{
    Payout payout;
    if (!prizes)
        return payout;
    payout.places = std::max<int>(1, static_cast<int>(prizes->places.size()));
    const bool shares = prizes->kind == pool::PrizeTable::Kind::Shares;
    payout.money = shares ? prizes->entryFee > 0 : true;
    if (!payout.money)
        return payout;
    const double pot = double(prizes->entryFee) * double(players);
    payout.amounts.assign(std::size_t(payout.places), 0.0);
    for (std::size_t place = 0; place < prizes->places.size(); ++place) {
        const auto value = double(prizes->places[place]);
        payout.amounts[place] = shares ? pot * value / 10000.0 : value;
    }
    return payout;
}

/// The mean of per-sample values summed in kShareOne units, and its standard error.
struct Estimate {
    double mean = 0;
    double error = 0;
};

Estimate estimate(std::uint64_t sum, std::uint64_t squares, std::uint64_t samples)
{
    const double n = double(samples);
    const double one = double(kShareOne);
    Estimate result;
    result.mean = double(sum) / one / n;
    const double meanSquare = double(squares) / one / n;
    const double variance = n > 1 ? std::max(0.0, meanSquare - result.mean * result.mean) * n / (n - 1) : 0.0;
    result.error = std::sqrt(variance / n);
    return result;
}

/// What the searches found for one entity.
struct EntitySearch {
    std::optional<Outcome> first;       ///< an outcome that puts it first, if any does
    std::vector<ScenarioGame> scenario; ///< that outcome, game by game
    AboveRange fewestAbove;
    AboveRange mostAbove;
};

class Run {
public:
    Run(const PoolState &state, const Options &options, const ProgressCallback &progress,
        std::stop_token stop)
        : m_state(state)
        , m_options(options)
        , m_progress(progress)
        , m_stopToken(std::move(stop))
        , m_problem(state, options.model, m_stopToken)
        , m_payout(payoutOf(options.prizes, state.players.size()))
        , m_threads(workerCount(options.threads))
    {
    }

    std::optional<Analysis> run();

private:
    enum class Choice { Count, Sample, Automatic };

    bool stopRequested() const { return m_stopToken.stop_requested(); }
    void report(Progress::Stage stage, double fraction) const
    {
        if (m_progress)
            m_progress(Progress{stage, std::clamp(fraction, 0.0, 1.0)});
    }
    int readyCount() const { return static_cast<int>(m_problem.readySlots().size()); }
    Choice choice() const;

    /// Counts every outcome; with `probe`, first sizes the count on its first tasks and gives up (setting
    /// `tooLong`) when it would take more work than the automatic choice allows.
    std::optional<WinTotals> countExactly(bool probe, bool &tooLong);
    std::optional<SampleTotals> sample(std::uint64_t samples, std::uint64_t randomSeed);
    /// Who can finish first, with an outcome for each who can; `known` (from an exact count) skips the
    /// entities known to be out.
    bool decideFirst(std::vector<EntitySearch> &found, const std::vector<bool> *known);
    bool findPlaces(std::vector<EntitySearch> &found);
    /// Searches the places of the entities `which` with a budget each (`again`: only the places not proved
    /// yet), reporting progress from `from` to `to`.
    bool searchPlaces(std::vector<EntitySearch> &found, const std::vector<int> &which, std::uint64_t budget,
                      bool again, double from, double to);
    bool placeFromBounds(std::vector<EntitySearch> &found);
    int searchWorkers() const;

    Analysis skeleton(Method method) const;
    void boundEntities(std::vector<Score> &most, std::vector<Score> &least) const;
    std::vector<Score> mostPointsOfEntities() const;
    void fillExact(Analysis &analysis, const WinTotals &exact) const;
    void fillSampled(Analysis &analysis, const SampleTotals &sampled) const;
    void fillSearches(Analysis &analysis, const std::vector<EntitySearch> &found) const;
    std::vector<ScenarioGame> scenarioOf(const Outcome &outcome, int entity, GameJudge &judge) const;
    /// The outcome rows, with the sampler's blocks when sampling.
    const OutcomeRows &rows(bool blocks)
    {
        if (!m_rows)
            m_rows.emplace(m_problem, blocks, m_stopToken);
        return *m_rows;
    }

    const PoolState &m_state;
    const Options &m_options;
    const ProgressCallback &m_progress;
    std::stop_token m_stopToken;
    Problem m_problem;
    Payout m_payout;
    int m_threads;
    std::optional<OutcomeRows> m_rows;
    std::atomic<bool> m_stop{false};
};

Run::Choice Run::choice() const
{
    if (m_options.exact)
        return Choice::Count;
    return m_options.samples > 0 ? Choice::Sample : Choice::Automatic;
}

std::optional<WinTotals> Run::countExactly(bool probe, bool &tooLong)
{
    tooLong = false;
    Subproblem wins(m_problem);
    wins.buildForWins(m_payout.places, m_stopToken);
    const std::vector<WinCounter::Task> tasks = WinCounter::tasks(wins, kTasks);
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(2026));
    WinTotals totals;
    totals.reset(m_problem.entityCount(), readyCount(), m_payout.places);
    std::mutex totalsLock;
    std::atomic<std::size_t> done{0};
    const auto tick = [&] {
        report(Progress::Stage::Counting, double(done.load()) / double(tasks.size()));
        if (stopRequested())
            m_stop = true;
    };

    // The probe: tasks in order on one worker until they have cost kProbeWork, or until the work they have
    // cost promises more than kExactWork whatever the task under way still takes. What it counts is kept.
    if (probe) {
        std::uint64_t spent = 0;
        bool stopped = false;
        runWorkers(
            1,
            [&](int) {
                WinCounter counter(wins, m_payout.places, m_stop);
                while (done < tasks.size()) {
                    const double promising = kExactWork * double(done + 1) / double(tasks.size());
                    const double limit = std::min(double(kProbeWork), promising) - double(spent);
                    const auto result =
                        counter.count(tasks[order[done]], limit > 0 ? static_cast<std::uint64_t>(limit) : 0);
                    spent += counter.work();
                    if (result == WinCounter::Result::Stopped)
                        stopped = true;
                    if (result != WinCounter::Result::Done)
                        return;
                    counter.flush(totals);
                    ++done;
                }
            },
            tick, m_stop);
        if (stopped || m_stop)
            return std::nullopt;
        if (done < tasks.size()) {
            // The task under way counts as done: a fair share of the whole takes at least what it took.
            const double promised = double(spent) * double(tasks.size()) / double(done + 1);
            if (promised > kExactWork) {
                tooLong = true;
                return std::nullopt;
            }
        }
    }

    std::atomic<std::size_t> nextTask{done.load()};
    const auto work = [&](int) {
        WinCounter counter(wins, m_payout.places, m_stop);
        for (std::size_t t; !m_stop && (t = nextTask++) < tasks.size();) {
            if (counter.count(tasks[order[t]]) != WinCounter::Result::Done)
                return;
            const std::lock_guard lock(totalsLock);
            counter.flush(totals);
            ++done;
        }
    };
    runWorkers(m_threads, work, tick, m_stop);
    if (m_stop)
        return std::nullopt;
    return totals;
}

std::optional<SampleTotals> Run::sample(std::uint64_t samples, std::uint64_t randomSeed)
{
    PaidPlaces paid;
    paid.places = m_payout.places;
    if (m_payout.money) {
        double total = 0;
        for (const double amount : m_payout.amounts)
            total += amount;
        for (const double amount : m_payout.amounts)
            paid.prizeFractions.push_back(total > 0 ? amount / total : 0.0);
    }
    const std::uint64_t chunks = (samples + Sampler::kChunkSize - 1) / Sampler::kChunkSize;
    std::atomic<std::uint64_t> nextChunk{0};
    std::atomic<std::uint64_t> done{0};
    std::vector<SampleTotals> totals(static_cast<std::size_t>(m_threads));
    const OutcomeRows &plan = rows(true);
    const auto work = [&](int worker) {
        SampleTotals &mine = totals[static_cast<std::size_t>(worker)];
        mine.reset(m_problem.entityCount(), readyCount(), m_payout.places);
        Sampler sampler(plan, paid, m_stop);
        for (std::uint64_t chunk; !m_stop && (chunk = nextChunk++) < chunks;) {
            const std::uint64_t count = std::min(Sampler::kChunkSize, samples - chunk * Sampler::kChunkSize);
            if (!sampler.drawChunk(randomSeed, chunk, count, mine))
                return;
            done += count;
        }
    };
    const auto tick = [&] {
        report(Progress::Stage::Sampling, double(done.load()) / double(samples));
        if (stopRequested())
            m_stop = true;
    };
    runWorkers(m_threads, work, tick, m_stop);
    if (m_stop)
        return std::nullopt;
    for (std::size_t i = 1; i < totals.size(); ++i)
        totals.front().add(totals[i]);
    return std::move(totals.front());
}

int Run::searchWorkers() const
{
    const std::size_t each = std::max<std::size_t>(1, RivalSearch::memoryFor(m_problem));
    return std::clamp(static_cast<int>(kSearchMemory / each), 1, m_threads);
}

bool Run::decideFirst(std::vector<EntitySearch> &found, const std::vector<bool> *known)
{
    const int entities = m_problem.entityCount();
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const OutcomeRows &outcomeRows = rows(false);
    const auto work = [&](int) {
        RivalSearch search(m_problem, outcomeRows, m_stop);
        GameJudge judge(m_problem, outcomeRows);
        for (int e; !m_stop && (e = next++) < entities;) {
            EntitySearch &entity = found[static_cast<std::size_t>(e)];
            if (!known || (*known)[static_cast<std::size_t>(e)])
                entity.first = search.firstPlace(e);
            if (search.stopped())
                return;
            if (entity.first)
                entity.scenario = scenarioOf(*entity.first, e, judge);
            ++done;
        }
    };
    const auto tick = [&] {
        report(Progress::Stage::Deciding, double(done.load()) / entities);
        if (stopRequested())
            m_stop = true;
    };
    runWorkers(searchWorkers(), work, tick, m_stop);
    return !m_stop;
}

bool Run::findPlaces(std::vector<EntitySearch> &found)
{
    const int entities = m_problem.entityCount();
    const double nodes = kFirstPlaceWork / std::pow(double(entities), 2);
    if (nodes < double(kFewestPlaceNodes))
        return placeFromBounds(found);
    std::vector<int> unproved(static_cast<std::size_t>(entities));
    for (int e = 0; e < entities; ++e)
        unproved[std::size_t(e)] = e;
    auto budget = static_cast<std::uint64_t>(std::min(nodes, double(kMostFirstNodes)));
    double left = kMorePlaceWork / double(entities);
    // The first round's progress is most of the bar; each later round takes half of what is left.
    double from = 0;
    double to = 0.8;
    for (bool again = false;; again = true) {
        if (!searchPlaces(found, unproved, budget, again, from, to))
            return false;
        std::erase_if(unproved, [&](int e) {
            const EntitySearch &entity = found[std::size_t(e)];
            return entity.fewestAbove.proved() && entity.mostAbove.proved();
        });
        budget *= kRoundGrowth;
        const double cost = double(budget) * double(unproved.size());
        if (unproved.empty() || cost > left)
            return true;
        left -= cost;
        from = to;
        to += (1 - to) / 2;
    }
}

bool Run::searchPlaces(std::vector<EntitySearch> &found, const std::vector<int> &which, std::uint64_t budget,
                       bool again, double from, double to)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    const OutcomeRows &outcomeRows = rows(false);
    const auto work = [&](int) {
        RivalSearch search(m_problem, outcomeRows, m_stop);
        for (std::size_t i; !m_stop && (i = next++) < which.size();) {
            const int e = which[i];
            EntitySearch &entity = found[static_cast<std::size_t>(e)];
            if (entity.first) {
                entity.fewestAbove = AboveRange{0, 0, *entity.first, {}};
            } else if (!again || !entity.fewestAbove.proved()) {
                // Out of first place: at least one player is above it in every outcome.
                entity.fewestAbove = search.fewestAbove(e, budget, 1, again ? &entity.fewestAbove : nullptr);
                if (search.stopped())
                    return;
            }
            if (!again || !entity.mostAbove.proved())
                entity.mostAbove = search.mostAbove(e, budget, again ? &entity.mostAbove : nullptr);
            if (search.stopped())
                return;
            ++done;
        }
    };
    const auto tick = [&] {
        report(Progress::Stage::Placing, from + (to - from) * double(done.load()) / double(which.size()));
        if (stopRequested())
            m_stop = true;
    };
    runWorkers(searchWorkers(), work, tick, m_stop);
    return !m_stop;
}

/// For pools too large to search every player's places: each place from one outcome and from the bounds on
/// every entity's final points.
bool Run::placeFromBounds(std::vector<EntitySearch> &found)
{
    const int entities = m_problem.entityCount();
    std::vector<Score> most;
    std::vector<Score> least;
    boundEntities(most, least);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const OutcomeRows &outcomeRows = rows(false);
    const auto work = [&](int) {
        RivalSearch search(m_problem, outcomeRows, m_stop);
        for (int e; !m_stop && (e = next++) < entities;) {
            EntitySearch &entity = found[static_cast<std::size_t>(e)];
            entity.fewestAbove = entity.first ? AboveRange{0, 0, *entity.first, {}}
                                              : search.fewestAboveFromBounds(e, most.data(), least.data(), 1);
            entity.mostAbove = search.mostAboveFromBounds(e, most.data(), least.data());
            ++done;
        }
    };
    const auto tick = [&] {
        report(Progress::Stage::Placing, double(done.load()) / entities);
        if (stopRequested())
            m_stop = true;
    };
    runWorkers(m_threads, work, tick, m_stop);
    return !m_stop;
}

/// Each entity's most and least final points by the bounds the searches use.
void Run::boundEntities(std::vector<Score> &most, std::vector<Score> &least) const
{
    const int entities = m_problem.entityCount();
    most.resize(static_cast<std::size_t>(entities));
    least.resize(static_cast<std::size_t>(entities));
    const Subproblem structure(m_problem);
    std::vector<Score> block(structure.blockSize());
    for (int e = 0; e < entities; ++e) {
        if (e % 1024 == 0)
            throwIfStopped(m_stopToken);
        structure.blockOf(e, block.data());
        most[std::size_t(e)] = structure.mostOf(block.data(), e);
        least[std::size_t(e)] = structure.leastOf(block.data(), e);
    }
}

/// The most each entity can still finish with. Where a bonus waits for the loser, the bounds the searches
/// use take each such bonus at its best whoever the loser is, which no outcome may reach at once; there the
/// most is found over the outcomes as the scoring pass finds a player's possible points.
std::vector<Score> Run::mostPointsOfEntities() const
{
    std::vector<Score> most;
    if (!m_problem.defersBonus()) {
        std::vector<Score> least;
        boundEntities(most, least);
        return most;
    }
    scoring::OpenBracket open(scoring::traceBracket(m_state.teams, m_state.master), m_problem.rule());
    scoring::OpenBracket::Picks picks;
    for (int e = 0; e < m_problem.entityCount(); ++e) {
        if (e % 1024 == 0)
            throwIfStopped(m_stopToken);
        const int player = m_problem.entity(e).playerIndexes.front();
        const auto &stored = m_state.players[static_cast<std::size_t>(player)].picks;
        std::copy(stored.begin(), stored.end(), picks.begin());
        most.push_back(m_problem.entity(e).points + open.mostStillToEarn(picks));
    }
    return most;
}

Analysis Run::skeleton(Method method) const
{
    Analysis analysis;
    analysis.model = m_options.model;
    analysis.prizes = m_options.prizes;
    analysis.method = method;
    analysis.gamesLeft = static_cast<int>(m_problem.openSlots().size());
    analysis.outcomes = std::uint64_t(1) << analysis.gamesLeft;
    analysis.prizes = m_options.prizes;
    analysis.paidPlaces = m_payout.places;
    analysis.showsMoney = m_payout.money;
    analysis.placePrizes = m_payout.amounts;
    const std::vector<Score> mostPoints = mostPointsOfEntities();
    for (std::size_t i = 0; i < m_state.players.size(); ++i) {
        if (i % 1024 == 0)
            throwIfStopped(m_stopToken);
        PlayerOdds odds;
        odds.lastName = m_state.players[i].lastName;
        odds.firstName = m_state.players[i].firstName;
        odds.points = m_problem.playerPoints(int(i));
        odds.maxPoints = mostPoints[static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)))];
        odds.placeProbabilities.assign(std::size_t(m_payout.places), 0.0);
        odds.placeStandardErrors.assign(std::size_t(m_payout.places), 0.0);
        analysis.players.push_back(std::move(odds));
    }
    for (int slot : m_problem.readySlots()) {
        RootingGame game;
        game.slot = slot;
        game.slotName = pool::canonicalSlots()[static_cast<std::size_t>(slot)];
        for (int side = 0; side < 2; ++side)
            game.teams[static_cast<std::size_t>(side)] =
                m_problem.entry(m_problem.entryOfNode(m_problem.childOf(slot, side))).name;
        game.winProbability.resize(m_state.players.size());
        analysis.rooting.push_back(std::move(game));
    }
    return analysis;
}

void Run::fillExact(Analysis &analysis, const WinTotals &exact) const
{
    const auto entities = static_cast<std::size_t>(m_problem.entityCount());
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        const int entity = m_problem.entityOfPlayer(int(i));
        const auto e = static_cast<std::size_t>(entity);
        PlayerOdds &odds = analysis.players[i];
        odds.wins = exact.wins[e];
        odds.ties = exact.ties[e];
        odds.winProbability = exact.share(entity, 0);
        odds.eliminated = odds.wins + odds.ties == 0;
        for (int place = 0; place < m_payout.places; ++place)
            odds.placeProbabilities[std::size_t(place)] = exact.share(entity, place);
        for (std::size_t place = 0; place < m_payout.amounts.size(); ++place)
            odds.expectedPrize += m_payout.amounts[place] * odds.placeProbabilities[place];
    }
    for (std::size_t g = 0; g < analysis.rooting.size(); ++g) {
        const int slot = m_problem.readySlots()[g];
        const int first = m_problem.entryOfNode(m_problem.childOf(slot, 0));
        const int second = m_problem.entryOfNode(m_problem.childOf(slot, 1));
        const double chance[2] = {m_problem.beats(first, second), m_problem.beats(second, first)};
        for (std::size_t i = 0; i < analysis.players.size(); ++i) {
            const auto e = static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)));
            for (std::size_t side = 0; side < 2; ++side)
                analysis.rooting[g].winProbability[i][side] =
                    exact.readyShare[(g * 2 + side) * entities + e].value() / chance[side];
        }
    }
}

void Run::fillSampled(Analysis &analysis, const SampleTotals &sampled) const
{
    const auto entities = static_cast<std::size_t>(m_problem.entityCount());
    double paidInAll = 0;
    for (const double amount : m_payout.amounts)
        paidInAll += amount;
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        const int entity = m_problem.entityOfPlayer(int(i));
        const auto e = static_cast<std::size_t>(entity);
        PlayerOdds &odds = analysis.players[i];
        odds.wins = sampled.wins[e];
        odds.ties = sampled.ties[e];
        for (int place = 0; place < m_payout.places; ++place) {
            const std::size_t at = sampled.at(entity, place);
            const Estimate chance =
                estimate(sampled.placeShare[at], sampled.placeSquares[at], sampled.samples);
            odds.placeProbabilities[std::size_t(place)] = chance.mean;
            odds.placeStandardErrors[std::size_t(place)] = chance.error;
        }
        odds.winProbability = odds.placeProbabilities.front();
        odds.standardError = odds.placeStandardErrors.front();
        if (m_payout.money) {
            const Estimate prize = estimate(sampled.prize[e], sampled.prizeSquares[e], sampled.samples);
            odds.expectedPrize = prize.mean * paidInAll;
            odds.expectedPrizeError = prize.error * paidInAll;
        }
    }
    const double one = double(kShareOne);
    for (std::size_t g = 0; g < analysis.rooting.size(); ++g) {
        for (std::size_t i = 0; i < analysis.players.size(); ++i) {
            const auto e = static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)));
            for (std::size_t side = 0; side < 2; ++side) {
                const double drawn = double(sampled.readyWins[g][side]);
                analysis.rooting[g].winProbability[i][side] =
                    drawn > 0 ? double(sampled.readyShare[(g * 2 + side) * entities + e]) / one / drawn
                              : std::numeric_limits<double>::quiet_NaN();
            }
        }
    }
}

std::vector<ScenarioGame> Run::scenarioOf(const Outcome &outcome, int entity, GameJudge &judge) const
{
    const std::vector<bool> matters = judge.gamesThatMatter(outcome, entity);
    std::vector<ScenarioGame> scenario;
    const auto &openSlots = m_problem.openSlots();
    for (std::size_t i = 0; i < openSlots.size(); ++i) {
        const int slot = openSlots[i];
        ScenarioGame game;
        game.slot = slot;
        game.slotName = pool::canonicalSlots()[static_cast<std::size_t>(slot)];
        game.winner = m_problem.entry(outcome[static_cast<std::size_t>(slot)]).name;
        game.matters = matters[i];
        scenario.push_back(std::move(game));
    }
    return scenario;
}

void Run::fillSearches(Analysis &analysis, const std::vector<EntitySearch> &found) const
{
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        const auto e = static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)));
        const EntitySearch &entity = found[e];
        PlayerOdds &odds = analysis.players[i];
        odds.eliminated = !entity.first.has_value();
        odds.scenario = entity.scenario;
        odds.bestPlaceRange = {1 + entity.fewestAbove.low, 1 + entity.fewestAbove.high};
        odds.worstPlaceRange = {1 + entity.mostAbove.low, 1 + entity.mostAbove.high};
        // The end an outcome reached.
        odds.bestPlace = odds.bestPlaceRange[1];
        odds.worstPlace = odds.worstPlaceRange[0];
        odds.bestPlaceExact = entity.fewestAbove.proved();
        odds.worstPlaceExact = entity.mostAbove.proved();
    }
}

std::optional<Analysis> Run::run()
{
    const int entities = m_problem.entityCount();
    if (entities == 0)
        return skeleton(Method::Exact);
    std::optional<Analysis> analysis;
    std::vector<bool> canBeFirst;
    if (choice() != Choice::Sample) {
        bool tooLong = false;
        const auto exact = countExactly(choice() == Choice::Automatic, tooLong);
        if (!exact && !tooLong)
            return std::nullopt;
        if (exact) {
            analysis = skeleton(Method::Exact);
            fillExact(*analysis, *exact);
            for (int e = 0; e < entities; ++e)
                canBeFirst.push_back(exact->wins[std::size_t(e)] + exact->ties[std::size_t(e)] > 0);
        }
    }
    if (!analysis) {
        const std::uint64_t samples =
            std::min(m_options.samples > 0 ? m_options.samples : m_options.defaultSamples, kMostSamples);
        const std::uint64_t seed = m_options.randomSeed ? *m_options.randomSeed : std::random_device{}();
        const auto sampled = sample(samples, seed);
        if (!sampled)
            return std::nullopt;
        analysis = skeleton(Method::Sampled);
        analysis->samples = samples;
        analysis->randomSeed = seed;
        fillSampled(*analysis, *sampled);
    }
    std::vector<EntitySearch> found(static_cast<std::size_t>(entities));
    if (!decideFirst(found, canBeFirst.empty() ? nullptr : &canBeFirst) || !findPlaces(found))
        return std::nullopt;
    fillSearches(*analysis, found);
    return analysis;
}

} // namespace

std::string_view methodName(Method method)
{
    return method == Method::Exact ? "exact" : "sampled";
}

std::optional<Analysis> analyse(const PoolState &state, const Options &options,
                                const ProgressCallback &progress, std::stop_token stop)
{
    try {
        Run run(state, options, progress, std::move(stop));
        return run.run();
    } catch (const RunStopped &) {
        return std::nullopt;
    }
}

std::vector<int> rankedPlayers(const Analysis &analysis)
{
    std::vector<int> order(analysis.players.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const PlayerOdds &x = analysis.players[std::size_t(a)];
        const PlayerOdds &y = analysis.players[std::size_t(b)];
        if (x.winProbability != y.winProbability)
            return x.winProbability > y.winProbability;
        if (x.points != y.points)
            return x.points > y.points;
        if (x.lastName != y.lastName)
            return x.lastName < y.lastName;
        return x.firstName < y.firstName;
    });
    return order;
}

} // namespace analysis
