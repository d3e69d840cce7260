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

namespace {

/// The most games a subtree added as one may hold: 2^7 rows of entities each.
constexpr int kMostBlockGames = 7;
/// The rows of all blocks together stay within this many bytes; blocks are made smaller where they would not.
constexpr std::size_t kBlockMemory = std::size_t(32) << 20;

std::size_t valueSize(RowWidth width)
{
    switch (width) {
    case RowWidth::Bits16:
        return 2;
    case RowWidth::Bits32:
        return 4;
    case RowWidth::Bits64:
        break;
    }
    return 8;
}

} // namespace

SamplePlan::SamplePlan(const Problem &problem)
    : m_problem(problem)
    , m_width(pointsWidth(problem))
    , m_stride(static_cast<std::size_t>(problem.entityCount()))
    , m_entries(problem.entries().size())
{
    buildGames();
    buildBlocks();
    switch (m_width) {
    case RowWidth::Bits16:
        fillRows(m_values16);
        break;
    case RowWidth::Bits32:
        fillRows(m_values32);
        break;
    case RowWidth::Bits64:
        fillRows(m_values64);
        break;
    }
}

/// The open games in order, each side either fed by an earlier game or a known team; the chances.
void SamplePlan::buildGames()
{
    const Problem &problem = m_problem;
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
    m_pairAbove.assign(static_cast<std::size_t>(problem.pairCount()), kNone);
    for (int pair = 0; pair < problem.pairCount(); ++pair) {
        const Entry &entry = problem.entry(problem.pairEntry(pair));
        const auto step = static_cast<std::size_t>(problem.pairStep(pair));
        if (step + 1 < entry.pairs.size())
            m_pairAbove[static_cast<std::size_t>(pair)] = entry.pairs[step + 1];
    }
    m_threshold.resize(m_entries * m_entries);
    for (std::size_t a = 0; a < m_entries; ++a) {
        for (std::size_t b = 0; b < m_entries; ++b) {
            const double chance = problem.beats(int(a), int(b));
            m_threshold[a * m_entries + b] = std::min<std::uint64_t>(
                kShareOne, static_cast<std::uint64_t>(std::llround(chance * double(kShareOne))));
        }
    }
}

/// The largest open subtrees of at most a few games each, whose memory allows.
void SamplePlan::buildBlocks()
{
    // Games in a game's open subtree, itself included.
    std::vector<int> size(m_games.size(), 1);
    for (std::size_t game = 0; game < m_games.size(); ++game) {
        for (int fed : m_games[game].fedBy) {
            if (fed != kNone)
                size[game] += size[static_cast<std::size_t>(fed)];
        }
    }
    std::vector<int> parent(m_games.size(), kNone);
    for (std::size_t game = 0; game < m_games.size(); ++game) {
        for (int fed : m_games[game].fedBy) {
            if (fed != kNone)
                parent[static_cast<std::size_t>(fed)] = int(game);
        }
    }
    const std::size_t rowBytes = m_stride * valueSize(m_width);
    int most = kMostBlockGames;
    const auto memoryWith = [&](int games) {
        std::size_t rows = 0;
        for (std::size_t game = 0; game < m_games.size(); ++game) {
            const int above = parent[game];
            if (size[game] > 1 && size[game] <= games && (above == kNone || size[std::size_t(above)] > games))
                rows += std::size_t(1) << size[game];
        }
        return rows * rowBytes;
    };
    while (most > 1 && memoryWith(most) > kBlockMemory)
        most /= 2;
    if (most <= 1)
        return;
    // Each block's games are its root's subtree, in the games' order.
    for (std::size_t root = 0; root < m_games.size(); ++root) {
        const int above = parent[root];
        if (size[root] <= 1 || size[root] > most || (above != kNone && size[std::size_t(above)] <= most))
            continue;
        const int id = static_cast<int>(m_blocks.size());
        Block block;
        std::vector<int> pending{int(root)};
        while (!pending.empty()) {
            const int game = pending.back();
            pending.pop_back();
            block.games.push_back(game);
            m_games[static_cast<std::size_t>(game)].block = id;
            for (int fed : m_games[static_cast<std::size_t>(game)].fedBy) {
                if (fed != kNone)
                    pending.push_back(fed);
            }
        }
        std::sort(block.games.begin(), block.games.end());
        m_games[root].blockRoot = id;
        m_blocks.push_back(std::move(block));
    }
}

/// The base points, each pair's row and each block's rows: for each outcome of a block, the rows of the
/// pairs that win its games added up.
template <typename Value> void SamplePlan::fillRows(std::vector<Value> &values)
{
    const Problem &problem = m_problem;
    const auto pairs = static_cast<std::size_t>(problem.pairCount());
    m_pairRows = m_stride;
    std::size_t total = m_stride * (1 + pairs);
    for (Block &block : m_blocks) {
        block.rows = total;
        total += (std::size_t(1) << block.games.size()) * m_stride;
    }
    values.assign(total, 0);
    for (std::size_t e = 0; e < m_stride; ++e)
        values[e] = static_cast<Value>(problem.entity(int(e)).points);
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const Score *hits = problem.hitRow(int(pair));
        Value *row = values.data() + m_stride * (1 + pair);
        for (std::size_t e = 0; e < m_stride; ++e)
            row[e] = static_cast<Value>(hits[e]);
    }
    std::vector<int> won(m_games.size(), kNone);
    for (const Block &block : m_blocks) {
        for (std::size_t outcome = 0; outcome < (std::size_t(1) << block.games.size()); ++outcome) {
            Value *row = values.data() + block.rows + outcome * m_stride;
            for (std::size_t k = 0; k < block.games.size(); ++k) {
                const Game &game = m_games[static_cast<std::size_t>(block.games[k])];
                const std::size_t side = (outcome >> k) & 1;
                const int fed = game.fedBy[side];
                const int pair =
                    fed == kNone ? game.pair[side] : pairAbove(won[static_cast<std::size_t>(fed)]);
                won[static_cast<std::size_t>(block.games[k])] = pair;
                rowops::add(m_stride, row, values.data() + m_stride * (1 + std::size_t(pair)), row);
            }
        }
    }
}

Sampler::Sampler(const SamplePlan &plan, const PaidPlaces &paid, const std::atomic<bool> &stop)
    : m_plan(plan)
    , m_problem(plan.problem())
    , m_paid(paid)
    , m_stop(stop)
    , m_entities(static_cast<std::size_t>(plan.problem().entityCount()))
    , m_won(plan.games().size(), kNone)
    , m_side(plan.games().size(), 0)
    , m_level(m_entities)
{
    switch (plan.width()) {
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
    std::uint64_t state = randomSeed ^ (chunk * 0xD1B54A32D192ED03ull);
    splitMix(state);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i % kStopCheckSamples == 0 && m_stop.load(std::memory_order_relaxed))
            return false;
        switch (m_plan.width()) {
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

template <typename Value> void Sampler::draw(std::uint64_t &state, SampleTotals &totals)
{
    Value *scores = nullptr;
    if constexpr (std::is_same_v<Value, std::int16_t>)
        scores = m_scores16.data();
    else if constexpr (std::is_same_v<Value, std::int32_t>)
        scores = m_scores32.data();
    else
        scores = m_scores64.data();
    const Value *base = m_plan.basePoints<Value>();
    std::copy(base, base + m_entities, scores);
    drawOutcome(state, scores);
    credit(totals, static_cast<const Value *>(scores));
}

template <typename Value> void Sampler::drawOutcome(std::uint64_t &state, Value *scores)
{
    const Problem &problem = m_problem;
    const auto &games = m_plan.games();
    std::uint64_t bits = 0;
    int bitsLeft = 0;
    for (std::size_t game = 0; game < games.size(); ++game) {
        const SamplePlan::Game &played = games[game];
        // Each side's team, as the pair it would win this slot with.
        int pair[2];
        for (int side = 0; side < 2; ++side) {
            const int fed = played.fedBy[side];
            pair[side] = fed == kNone ? played.pair[side] : m_plan.pairAbove(m_won[std::size_t(fed)]);
        }
        if (bitsLeft == 0) {
            bits = splitMix(state);
            bitsLeft = 2;
        }
        const std::uint64_t draw = bits & 0xFFFFFFFFull;
        bits >>= 32;
        --bitsLeft;
        const int side =
            draw < m_plan.threshold(problem.pairEntry(pair[0]), problem.pairEntry(pair[1])) ? 0 : 1;
        m_won[game] = pair[side];
        m_side[game] = side;
        if (played.block < 0) {
            rowops::add(m_entities, scores, m_plan.pairRow<Value>(pair[side]), scores);
        } else if (played.blockRoot >= 0) {
            std::size_t outcome = 0;
            const auto &blockGames = m_plan.blocks()[static_cast<std::size_t>(played.blockRoot)].games;
            for (std::size_t k = 0; k < blockGames.size(); ++k)
                outcome |= std::size_t(m_side[static_cast<std::size_t>(blockGames[k])]) << k;
            rowops::add(m_entities, scores, m_plan.blockRow<Value>(played.blockRoot, outcome), scores);
        }
    }
}

template <typename Value> void Sampler::credit(SampleTotals &totals, const Value *scores)
{
    const std::size_t entities = m_entities;
    ++totals.samples;
    Value top = rowops::maximum(entities, scores);
    const int first = creditLevel(totals, scores, top, 0);
    m_first.assign(m_level.begin(), m_level.begin() + std::ptrdiff_t(m_levelSize));
    const auto players = static_cast<std::uint64_t>(first);
    for (int e : m_first)
        (players == 1 ? totals.wins : totals.ties)[static_cast<std::size_t>(e)] += 1;
    // The paid places below the winners: the next highest points, and so on.
    for (int above = first; above < m_paid.places;) {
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
        above += creditLevel(totals, scores, next, above);
        top = next;
    }
    const Problem &problem = m_problem;
    const std::uint64_t share = kShareOne / players;
    for (std::size_t i = 0; i < m_plan.readyGames().size(); ++i) {
        const int side = problem.readySide(problem.pairEntry(m_won[m_plan.readyGames()[i]]));
        ++totals.readyWins[i][static_cast<std::size_t>(side)];
        std::uint64_t *shares =
            totals.readyShare.data() + (i * 2 + static_cast<std::size_t>(side)) * entities;
        for (int e : m_first)
            shares[e] += share;
    }
}

template <typename Value>
int Sampler::creditLevel(SampleTotals &totals, const Value *scores, Value top, int above)
{
    m_levelSize = rowops::positionsOf(m_entities, scores, top, m_level.data());
    int players = 0;
    for (std::size_t i = 0; i < m_levelSize; ++i)
        players += m_problem.entity(m_level[i]).players;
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
