#include "analysis/engine.h"

#include "analysis/placesearch.h"
#include "analysis/problem.h"
#include "analysis/sampler.h"
#include "analysis/subproblem.h"
#include "analysis/wincounter.h"
#include "analysis/workers.h"
#include "pool/slotmodel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace analysis {

namespace {

using Clock = std::chrono::steady_clock;

/// The exact count is split into about this many tasks, done in a scrambled order so that the share done
/// early tells how long the whole will take.
constexpr std::size_t kTasks = 2048;
/// How long the exact count runs before the automatic choice judges it.
constexpr double kProbeSeconds = 1.0;
/// Nodes each search for a place may visit before it settles for the best outcome found: kPlaceNodes / E^3
/// for E entities (a node costs about a nanosecond per entity, and there are two searches per entity), within
/// these limits. That proves nearly every place of a pool of a hundred players, and keeps a pool of a
/// thousand to about a second of work. Sampling allows a fiftieth.
constexpr double kPlaceNodes = 5e11;
constexpr std::uint64_t kFewestPlaceNodes = 16;
constexpr std::uint64_t kMostPlaceNodes = 2'000'000;
constexpr std::uint64_t kMostSamples = std::uint64_t(1) << 31;

struct EntityPlaces {
    PlaceBound fewestAbove;
    PlaceBound mostAbove;
};

class Run {
public:
    Run(const PoolState &state, const Options &options, const ProgressCallback &progress,
        std::stop_token stop)
        : m_state(state)
        , m_options(options)
        , m_progress(progress)
        , m_stopToken(std::move(stop))
        , m_problem(state, options.model)
        , m_base(m_problem)
        , m_threads(workerCount(options.threads))
    {
        m_base.build();
    }

    std::optional<Analysis> run();

private:
    bool stopRequested() const { return m_stopToken.stop_requested(); }
    void report(Progress::Stage stage, double fraction) const
    {
        if (m_progress)
            m_progress(Progress{stage, std::clamp(fraction, 0.0, 1.0)});
    }
    int readyCount() const { return static_cast<int>(m_problem.readySlots().size()); }

    std::optional<WinTotals> countExactly(bool mayGiveUp);
    std::optional<SampleTotals> sample(std::uint64_t samples, std::uint64_t randomSeed);
    std::optional<std::vector<EntityPlaces>> findPlaces(const std::vector<bool> &canBeFirst, Method method);

    Analysis skeleton(Method method) const;
    void fillExact(Analysis &analysis, const WinTotals &exact) const;
    void fillSampled(Analysis &analysis, const SampleTotals &sampled) const;
    void fillPlaces(Analysis &analysis, const std::vector<EntityPlaces> &places) const;

    const PoolState &m_state;
    const Options &m_options;
    const ProgressCallback &m_progress;
    std::stop_token m_stopToken;
    Problem m_problem;
    Subproblem m_base;
    int m_threads;
    std::atomic<bool> m_stop{false};
};

std::optional<WinTotals> Run::countExactly(bool mayGiveUp)
{
    const std::vector<WinCounter::Task> tasks = WinCounter::tasks(m_base, kTasks);
    std::vector<std::size_t> order(tasks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(2026));
    std::atomic<std::size_t> nextTask{0};
    std::atomic<std::size_t> done{0};
    std::vector<WinTotals> totals(static_cast<std::size_t>(m_threads));
    bool gaveUp = false;
    const auto start = Clock::now();

    const auto work = [&](int worker) {
        WinTotals &mine = totals[static_cast<std::size_t>(worker)];
        mine.reset(m_problem.entityCount(), readyCount());
        Subproblem sub(m_problem);
        sub.buildForWins();
        WinCounter counter(sub, m_stop);
        for (std::size_t t; !m_stop && (t = nextTask++) < tasks.size();) {
            if (counter.count(tasks[order[t]], mine))
                ++done;
        }
    };
    const auto tick = [&] {
        const double fraction = double(done.load()) / double(tasks.size());
        report(Progress::Stage::Counting, fraction);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (mayGiveUp && elapsed > kProbeSeconds &&
            elapsed / std::max(fraction, 1e-12) > m_options.exactTimeLimit)
            gaveUp = true;
        if (stopRequested() || gaveUp)
            m_stop = true;
    };
    runWorkers(m_threads, work, tick, m_stop);
    if (m_stop)
        return std::nullopt;
    for (std::size_t i = 1; i < totals.size(); ++i)
        totals.front().add(totals[i]);
    return std::move(totals.front());
}

std::optional<SampleTotals> Run::sample(std::uint64_t samples, std::uint64_t randomSeed)
{
    const std::uint64_t chunks = (samples + Sampler::kChunkSize - 1) / Sampler::kChunkSize;
    std::atomic<std::uint64_t> nextChunk{0};
    std::atomic<std::uint64_t> done{0};
    std::vector<SampleTotals> totals(static_cast<std::size_t>(m_threads));
    const auto work = [&](int worker) {
        SampleTotals &mine = totals[static_cast<std::size_t>(worker)];
        mine.reset(m_problem.entityCount(), readyCount());
        Sampler sampler(m_problem);
        for (std::uint64_t chunk; !m_stop && (chunk = nextChunk++) < chunks;) {
            const std::uint64_t count = std::min(Sampler::kChunkSize, samples - chunk * Sampler::kChunkSize);
            sampler.drawChunk(randomSeed, chunk, count, mine);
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

std::optional<std::vector<EntityPlaces>> Run::findPlaces(const std::vector<bool> &canBeFirst, Method method)
{
    const int entities = m_problem.entityCount();
    const double nodes = kPlaceNodes / std::pow(double(entities), 3) / (method == Method::Exact ? 1.0 : 50.0);
    const auto budget =
        static_cast<std::uint64_t>(std::clamp(nodes, double(kFewestPlaceNodes), double(kMostPlaceNodes)));
    std::vector<EntityPlaces> places(static_cast<std::size_t>(entities));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const auto work = [&](int) {
        PlaceSearch search(m_base, m_stop);
        for (int e; !m_stop && (e = next++) < entities;) {
            EntityPlaces &place = places[static_cast<std::size_t>(e)];
            if (!canBeFirst[static_cast<std::size_t>(e)])
                place.fewestAbove = search.fewestAbove(e, budget);
            place.mostAbove = search.mostAbove(e, budget);
            ++done;
        }
    };
    const auto tick = [&] {
        report(Progress::Stage::Placing, entities > 0 ? double(done.load()) / entities : 1.0);
        if (stopRequested())
            m_stop = true;
    };
    runWorkers(m_threads, work, tick, m_stop);
    if (m_stop)
        return std::nullopt;
    return places;
}

Analysis Run::skeleton(Method method) const
{
    Analysis analysis;
    analysis.model = m_options.model;
    analysis.prizes = m_options.prizes;
    analysis.method = method;
    analysis.gamesLeft = static_cast<int>(m_problem.openSlots().size());
    analysis.outcomes = std::uint64_t(1) << analysis.gamesLeft;
    for (std::size_t i = 0; i < m_state.players.size(); ++i) {
        PlayerOdds odds;
        odds.lastName = m_state.players[i].lastName;
        odds.firstName = m_state.players[i].firstName;
        odds.points = m_problem.playerPoints(int(i));
        const int entity = m_problem.entityOfPlayer(int(i));
        odds.maxPoints = m_base.baseScores()[entity];
        for (int root : m_base.roots())
            odds.maxPoints += m_base.block(entity)[m_base.freeMaxAt(root)];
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
        const auto e = static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)));
        PlayerOdds &odds = analysis.players[i];
        odds.wins = exact.wins[e];
        odds.ties = exact.ties[e];
        odds.winProbability = exact.share[e];
        odds.eliminated = odds.wins + odds.ties == 0;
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
                    exact.readyShare[(g * 2 + side) * entities + e] / chance[side];
        }
    }
}

void Run::fillSampled(Analysis &analysis, const SampleTotals &sampled) const
{
    const auto entities = static_cast<std::size_t>(m_problem.entityCount());
    const double n = double(sampled.samples);
    const double one = double(kShareOne);
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        const auto e = static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)));
        PlayerOdds &odds = analysis.players[i];
        odds.wins = sampled.wins[e];
        odds.ties = sampled.ties[e];
        const double mean = double(sampled.share[e]) / one / n;
        const double meanSquare = double(sampled.shareSquares[e]) / one / n;
        odds.winProbability = mean;
        const double variance = n > 1 ? std::max(0.0, meanSquare - mean * mean) * n / (n - 1) : 0.0;
        odds.standardError = std::sqrt(variance / n);
    }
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

void Run::fillPlaces(Analysis &analysis, const std::vector<EntityPlaces> &places) const
{
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        const EntityPlaces &place = places[static_cast<std::size_t>(m_problem.entityOfPlayer(int(i)))];
        PlayerOdds &odds = analysis.players[i];
        odds.bestPlace = 1 + place.fewestAbove.above;
        odds.bestPlaceExact = place.fewestAbove.proved;
        odds.worstPlace = 1 + place.mostAbove.above;
        odds.worstPlaceExact = place.mostAbove.proved;
        if (analysis.method == Method::Sampled)
            odds.eliminated = odds.bestPlace > 1;
    }
}

std::optional<Analysis> Run::run()
{
    const int entities = m_problem.entityCount();
    std::vector<bool> canBeFirst(static_cast<std::size_t>(entities), false);
    std::optional<Analysis> analysis;
    if (entities == 0)
        return skeleton(Method::Exact);
    if (m_options.samples == 0) {
        if (auto exact = countExactly(true)) {
            analysis = skeleton(Method::Exact);
            fillExact(*analysis, *exact);
            for (int e = 0; e < entities; ++e)
                canBeFirst[std::size_t(e)] = exact->wins[std::size_t(e)] + exact->ties[std::size_t(e)] > 0;
        } else if (stopRequested()) {
            return std::nullopt;
        }
        m_stop = false;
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
        for (int e = 0; e < entities; ++e)
            canBeFirst[std::size_t(e)] = sampled->wins[std::size_t(e)] + sampled->ties[std::size_t(e)] > 0;
    }
    const auto places = findPlaces(canBeFirst, analysis->method);
    if (!places)
        return std::nullopt;
    fillPlaces(*analysis, *places);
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
    Run run(state, options, progress, std::move(stop));
    return run.run();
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
