#include "analysis/sampler.h"

#include "analysis/rowops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

std::uint64_t splitMix(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void SampleTotals::reset(int entities, int readyGames, int paidPlaces)
{
    const auto n = static_cast<std::size_t>(entities);
    places = paidPlaces;
    samples = 0;
    wins.assign(n, 0);
    ties.assign(n, 0);
    placeShare.assign(n * static_cast<std::size_t>(paidPlaces), 0);
    placeSquares.assign(n * static_cast<std::size_t>(paidPlaces), 0);
    prize.assign(n, 0);
    prizeSquares.assign(n, 0);
    readyWins.assign(static_cast<std::size_t>(readyGames), {0, 0});
    readyShare.assign(static_cast<std::size_t>(readyGames) * 2 * n, 0);
}

void SampleTotals::add(const SampleTotals &other)
{
    samples += other.samples;
    const auto sum = [](std::vector<std::uint64_t> &into, const std::vector<std::uint64_t> &from) {
        for (std::size_t i = 0; i < into.size(); ++i)
            into[i] += from[i];
    };
    sum(wins, other.wins);
    sum(ties, other.ties);
    sum(placeShare, other.placeShare);
    sum(placeSquares, other.placeSquares);
    sum(prize, other.prize);
    sum(prizeSquares, other.prizeSquares);
    sum(readyShare, other.readyShare);
    for (std::size_t i = 0; i < readyWins.size(); ++i) {
        readyWins[i][0] += other.readyWins[i][0];
        readyWins[i][1] += other.readyWins[i][1];
    }
}

Sampler::Sampler(const Problem &problem, const PaidPlaces &paid, const std::atomic<bool> &stop)
    : m_problem(problem)
    , m_paid(paid)
    , m_stop(stop)
    , m_scores(static_cast<std::size_t>(problem.entityCount()))
{
    // The open games in order, each side either fed by an earlier game or a known team.
    std::vector<int> gameOfSlot(kSlotCount, kNone);
    for (int slot : problem.openSlots()) {
        Game game{{kNone, kNone}, {kNone, kNone}};
        for (int side = 0; side < 2; ++side) {
            const int child = problem.childOf(slot, side);
            if (isSlotNode(child) && problem.isOpen(child))
                game.fedBy[side] = gameOfSlot[static_cast<std::size_t>(child)];
            else
                game.pair[side] = problem.entry(problem.entryOfNode(child)).pairs.front();
        }
        gameOfSlot[static_cast<std::size_t>(slot)] = static_cast<int>(m_games.size());
        m_games.push_back(game);
    }
    for (int slot : problem.readySlots())
        m_readyGames.push_back(static_cast<std::size_t>(gameOfSlot[static_cast<std::size_t>(slot)]));
    m_won.resize(m_games.size());
    m_pairAbove.assign(static_cast<std::size_t>(problem.pairCount()), kNone);
    for (int pair = 0; pair < problem.pairCount(); ++pair) {
        const Entry &entry = problem.entry(problem.pairEntry(pair));
        const auto step = static_cast<std::size_t>(problem.pairStep(pair));
        if (step + 1 < entry.pairs.size())
            m_pairAbove[static_cast<std::size_t>(pair)] = entry.pairs[step + 1];
    }
    for (int e = 0; e < problem.entityCount(); ++e)
        m_basePoints.push_back(problem.entity(e).points);
    const std::size_t count = problem.entries().size();
    m_threshold.resize(count * count);
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count; ++b) {
            const double chance = problem.beats(int(a), int(b));
            m_threshold[a * count + b] = std::min<std::uint64_t>(
                kShareOne, static_cast<std::uint64_t>(std::llround(chance * double(kShareOne))));
        }
    }
}

bool Sampler::drawChunk(std::uint64_t randomSeed, std::uint64_t chunk, std::uint64_t count,
                        SampleTotals &totals)
{
    // A sample of ten thousand players takes about a millisecond: the stop is looked at every few.
    constexpr std::uint64_t kStopCheckSamples = 16;
    std::uint64_t state = randomSeed ^ (chunk * 0xD1B54A32D192ED03ull);
    splitMix(state);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i % kStopCheckSamples == 0 && m_stop.load(std::memory_order_relaxed))
            return false;
        drawOutcome(state);
        credit(totals);
    }
    return true;
}

void Sampler::drawOutcome(std::uint64_t &state)
{
    const Problem &problem = m_problem;
    const std::size_t entries = problem.entries().size();
    std::uint64_t bits = 0;
    int bitsLeft = 0;
    std::copy(m_basePoints.begin(), m_basePoints.end(), m_scores.begin());
    for (std::size_t game = 0; game < m_games.size(); ++game) {
        const Game &played = m_games[game];
        // Each side's team, as the pair it would win this slot with.
        int pair[2];
        for (int side = 0; side < 2; ++side) {
            const int fed = played.fedBy[side];
            pair[side] = fed == kNone ? played.pair[side] : m_pairAbove[std::size_t(m_won[std::size_t(fed)])];
        }
        if (bitsLeft == 0) {
            bits = splitMix(state);
            bitsLeft = 2;
        }
        const std::uint64_t draw = bits & 0xFFFFFFFFull;
        bits >>= 32;
        --bitsLeft;
        const std::size_t threshold = static_cast<std::size_t>(problem.pairEntry(pair[0])) * entries +
                                      static_cast<std::size_t>(problem.pairEntry(pair[1]));
        const int won = pair[draw < m_threshold[threshold] ? 0 : 1];
        m_won[game] = won;
        rowops::add(m_scores.size(), m_scores.data(), problem.hitRow(won), m_scores.data());
    }
}

void Sampler::credit(SampleTotals &totals)
{
    ++totals.samples;
    Score top = rowops::maximum(m_scores.size(), m_scores.data());
    const int first = creditLevel(totals, top, 0);
    m_first = m_level;
    const auto players = static_cast<std::uint64_t>(first);
    for (int e : m_first)
        (players == 1 ? totals.wins : totals.ties)[static_cast<std::size_t>(e)] += 1;
    // The paid places below the winners: the next highest points, and so on.
    for (int above = first; above < m_paid.places;) {
        Score next = std::numeric_limits<Score>::min();
        bool any = false;
        for (const Score score : m_scores) {
            if (score < top && (!any || score > next)) {
                next = score;
                any = true;
            }
        }
        if (!any)
            break;
        above += creditLevel(totals, next, above);
        top = next;
    }
    const Problem &problem = m_problem;
    const std::uint64_t share = kShareOne / players;
    const std::size_t entities = m_scores.size();
    for (std::size_t i = 0; i < m_readyGames.size(); ++i) {
        const int side = problem.readySide(problem.pairEntry(m_won[m_readyGames[i]]));
        ++totals.readyWins[i][static_cast<std::size_t>(side)];
        std::uint64_t *shares =
            totals.readyShare.data() + (i * 2 + static_cast<std::size_t>(side)) * entities;
        for (int e : m_first)
            shares[e] += share;
    }
}

int Sampler::creditLevel(SampleTotals &totals, Score top, int above)
{
    m_level.clear();
    int players = 0;
    for (std::size_t e = 0; e < m_scores.size(); ++e) {
        if (m_scores[e] == top) {
            m_level.push_back(int(e));
            players += m_problem.entity(int(e)).players;
        }
    }
    const auto tied = static_cast<std::uint64_t>(players);
    const std::uint64_t share = kShareOne / tied;
    const std::uint64_t square = kShareOne / (tied * tied);
    const int last = std::min(above + players, m_paid.places);
    double prize = 0;
    if (!m_paid.prizeFractions.empty()) {
        for (int place = above; place < last; ++place)
            prize += m_paid.prizeFractions[static_cast<std::size_t>(place)];
        prize /= double(players);
    }
    const auto prizeUnits = static_cast<std::uint64_t>(prize * double(kShareOne));
    const auto prizeSquare = static_cast<std::uint64_t>(prize * prize * double(kShareOne));
    for (int e : m_level) {
        for (int place = above; place < last; ++place) {
            totals.placeShare[totals.at(e, place)] += share;
            totals.placeSquares[totals.at(e, place)] += square;
        }
        totals.prize[static_cast<std::size_t>(e)] += prizeUnits;
        totals.prizeSquares[static_cast<std::size_t>(e)] += prizeSquare;
    }
    return players;
}

} // namespace analysis
