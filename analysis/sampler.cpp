/*
 * Estimates results by drawing random outcomes of the open games and summing what each entity gets
 * in them. drawChunk() seeds a generator and runs draw() once per sample: it copies the base
 * scores, drawOutcome() settles the games and adds the winners' rows, and credit() shares out the
 * places and prizes. credit() also reads m_won as drawOutcome() left it, so the two must run in
 * that order for the same sample. The totals must have been sized by SampleTotals::reset() first,
 * and add() merges sums gathered separately. Each sample overwrites the Sampler's own buffers, so
 * one Sampler cannot serve two threads at once.
 */
#include "analysis/sampler.h"

#include "analysis/rowops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

// Steps the state by a fixed odd constant and returns a scrambled copy, so the state itself stays
// a plain counter that wraps modulo 2^64.
std::uint64_t splitMix(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// Must run before drawChunk(), which indexes these tables without checking them. `paidPlaces` has
// to match the sampler's PaidPlaces::places: at() uses it as the row length, so a larger number
// there would write into the next entity's row.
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
    // Game i, side s starts at (i * 2 + s) * n: with 3 entities, side 1 of game 1 starts at 9.
    readyShare.assign(static_cast<std::size_t>(readyGames) * 2 * n, 0);
}

// Both totals must have been reset with the same counts, since the loops run over this object's
// sizes. The sums are integers, so the order of merging does not change the result.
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

// The rows, their problem and the stop flag are kept by reference and must outlive the sampler;
// the paid places are copied. m_level has room for every entity, as all of them may be level.
Sampler::Sampler(const OutcomeRows &rows, const PaidPlaces &paid, const std::atomic<bool> &stop)
    : m_rows(rows)
    , m_problem(rows.problem())
    , m_paid(paid)
    , m_stop(stop)
    , m_entities(static_cast<std::size_t>(rows.problem().entityCount()))
    , m_won(rows.games().size(), kNone)
    , m_side(rows.games().size(), 0)
    , m_level(m_entities)
{
    // Only the buffer of the rows' own width gets memory, and drawChunk() picks draw()'s type by
    // the same width.
    switch (rows.width()) {
    case RowWidth::Bits16:
        m_scores16.resize(m_entities);
        break;
    case RowWidth::Bits32:
        m_scores32.resize(m_entities);
        break;
    case RowWidth::Bits64:
        m_scores64.resize(m_entities);
        break;
    }
}

bool Sampler::drawChunk(std::uint64_t randomSeed, std::uint64_t chunk, std::uint64_t count,
                        SampleTotals &totals)
{
    // A sample of ten thousand players takes about a millisecond: the stop is looked at every few.
    constexpr std::uint64_t kStopCheckSamples = 16;
    // The start depends on the seed and chunk number alone, so chunks can be drawn in whatever
    // order. Multiplying by an odd constant keeps different chunk numbers at different states.
    std::uint64_t state = randomSeed ^ (chunk * 0xD1B54A32D192ED03ull);
    splitMix(state);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Checked at i = 0 too, so a stop already requested draws nothing. After a false return
        // the totals still hold the samples finished before it, and `samples` counts just those.
        if (i % kStopCheckSamples == 0 && m_stop.load(std::memory_order_relaxed))
            return false;
        switch (m_rows.width()) {
        case RowWidth::Bits16:
            draw<std::int16_t>(state, totals);
            break;
        case RowWidth::Bits32:
            draw<std::int32_t>(state, totals);
            break;
        case RowWidth::Bits64:
            draw<Score>(state, totals);
            break;
        }
    }
    return true;
}

// `Value` must match the width of the rows: the other two score buffers are empty.
template <typename Value> void Sampler::draw(std::uint64_t &state, SampleTotals &totals)
{
    Value *scores = nullptr;
    if constexpr (std::is_same_v<Value, std::int16_t>)
        scores = m_scores16.data();
    else if constexpr (std::is_same_v<Value, std::int32_t>)
        scores = m_scores32.data();
    else
        scores = m_scores64.data();
    const Value *base = m_rows.basePoints<Value>();
    std::copy(base, base + m_entities, scores);
    drawOutcome(state, scores);
    credit(totals, static_cast<const Value *>(scores));
}

// Goes through the games in the order of the rows, which must put a game after those feeding it:
// m_won still holds the previous sample's winner for a game not yet played.
template <typename Value> void Sampler::drawOutcome(std::uint64_t &state, Value *scores)
{
    const Problem &problem = m_problem;
    const auto &games = m_rows.games();
    std::uint64_t bits = 0;
    int bitsLeft = 0;
    for (std::size_t game = 0; game < games.size(); ++game) {
        const OutcomeRows::Game &played = games[game];
        // Each side's team, as the pair it would win this slot with.
        int pair[2];
        for (int side = 0; side < 2; ++side) {
            const int fed = played.fedBy[side];
            pair[side] = fed == kNone ? played.pair[side] : m_rows.pairAbove(m_won[std::size_t(fed)]);
        }
        // One 64-bit number serves two games, low half first, and a half left over is dropped at
        // the end of the sample: 63 games take 32 numbers.
        if (bitsLeft == 0) {
            bits = splitMix(state);
            bitsLeft = 2;
        }
        const std::uint64_t draw = bits & 0xFFFFFFFFull;
        bits >>= 32;
        --bitsLeft;
        // Side 0 wins on `threshold` of the 2^32 equally likely draws: 2^31 makes an even game,
        // and 0 gives it to side 1.
        const int side =
            draw < m_rows.threshold(problem.pairEntry(pair[0]), problem.pairEntry(pair[1])) ? 0 : 1;
        m_won[game] = pair[side];
        m_side[game] = side;
        // A game outside a block adds its winner's row at once. One inside a block adds nothing
        // until the block's root is reached, where a single row covers the whole block.
        if (played.block < 0) {
            rowops::add(m_entities, scores, m_rows.pairRow<Value>(pair[side]), scores);
            m_rows.addBonus(scores, pair[side], problem.pairEntry(pair[1 - side]));
        } else if (played.blockRoot >= 0) {
            // Bit k is the side that won the block's k-th game: sides 1, 0, 1 give 1 + 4 = 5. The
            // root's own side is already stored above, and the block's other games must have come
            // earlier.
            std::size_t outcome = 0;
            const auto &blockGames = m_rows.blocks()[static_cast<std::size_t>(played.blockRoot)].games;
            for (std::size_t k = 0; k < blockGames.size(); ++k)
                outcome |= std::size_t(m_side[static_cast<std::size_t>(blockGames[k])]) << k;
            rowops::add(m_entities, scores, m_rows.blockRow<Value>(played.blockRoot, outcome), scores);
        }
    }
}

template <typename Value> void Sampler::credit(SampleTotals &totals, const Value *scores)
{
    const std::size_t entities = m_entities;
    ++totals.samples;
    Value top = rowops::maximum(entities, scores);
    const int first = creditLevel(totals, scores, top, 0);
    // Copied because the next creditLevel() call overwrites m_level, while the winners are needed
    // again for the ready games.
    m_first.assign(m_level.begin(), m_level.begin() + std::ptrdiff_t(m_levelSize));
    const auto players = static_cast<std::uint64_t>(first);
    // Counted in players, not entities: an entity alone at the top but holding two players counts
    // as a tie.
    for (int e : m_first)
        (players == 1 ? totals.wins : totals.ties)[static_cast<std::size_t>(e)] += 1;
    // The paid places below the winners: the next highest points, and so on.
    for (int above = first; above < m_paid.places;) {
        // `any` is needed because a real score may equal the lowest value of the type, which a
        // comparison with `next` alone would miss.
        Value next = std::numeric_limits<Value>::min();
        bool any = false;
        for (std::size_t e = 0; e < entities; ++e) {
            if (scores[e] < top && (!any || scores[e] > next)) {
                next = scores[e];
                any = true;
            }
        }
        if (!any)
            break;
        // Moves on by players, since tied players use up places together. With 3 paid places and
        // two players tied first, a next level of two covers only place 2 and ends the loop at 4.
        above += creditLevel(totals, scores, next, above);
        top = next;
    }
    const Problem &problem = m_problem;
    const std::uint64_t share = kShareOne / players;
    for (std::size_t i = 0; i < m_rows.readyGames().size(); ++i) {
        // The pair that won the ready game tells which side's counters this sample belongs to.
        const int side = problem.readySide(problem.pairEntry(m_won[m_rows.readyGames()[i]]));
        ++totals.readyWins[i][static_cast<std::size_t>(side)];
        std::uint64_t *shares =
            totals.readyShare.data() + (i * 2 + static_cast<std::size_t>(side)) * entities;
        for (int e : m_first)
            shares[e] += share;
    }
}

// Tied players share the places they cover equally. With 3 players level, `above` 1 and 3 paid
// places, `last` is 3: each player gets a third of place 1 and of place 2, and a third of those
// two prizes. The fourth place they cover is unpaid and drops out.
template <typename Value>
int Sampler::creditLevel(SampleTotals &totals, const Value *scores, Value top, int above)
{
    m_levelSize = rowops::positionsOf(m_entities, scores, top, m_level.data());
    int players = 0;
    for (std::size_t i = 0; i < m_levelSize; ++i)
        players += m_problem.entity(m_level[i]).players;
    const auto tied = static_cast<std::uint64_t>(players);
    const std::uint64_t share = kShareOne / tied;
    // Divided afresh instead of squaring `share`, so that it stays in kShareOne units: two tied
    // players get a quarter.
    const std::uint64_t square = kShareOne / (tied * tied);
    const int last = std::min(above + players, m_paid.places);
    double prize = 0;
    // Without prize fractions the prize stays 0 and the sums below add nothing. Otherwise there
    // must be a fraction for each paid place.
    if (!m_paid.prizeFractions.empty()) {
        for (int place = above; place < last; ++place)
            prize += m_paid.prizeFractions[static_cast<std::size_t>(place)];
        prize /= double(players);
    }
    const auto prizeUnits = static_cast<std::uint64_t>(prize * double(kShareOne));
    const auto prizeSquare = static_cast<std::uint64_t>(prize * prize * double(kShareOne));
    for (std::size_t i = 0; i < m_levelSize; ++i) {
        const int e = m_level[i];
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
