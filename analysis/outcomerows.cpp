/*
 * Turns a problem into rows of points, one value per entity, so that scoring an outcome is a
 * matter of adding rows. The constructor lists the open games, groups small subtrees of them into
 * blocks if asked, and then fills one buffer with base points, pair rows and block rows. That
 * order matters: blocks are cut from the game list, and the buffer's layout depends on the size of
 * each block. Scoring afterwards only reads the rows, in the width chosen at construction.
 */
#include "analysis/outcomerows.h"

#include "analysis/rowops.h"
#include "analysis/stopped.h"

#include <algorithm>
#include <cmath>

namespace analysis {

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

OutcomeRows::OutcomeRows(const Problem &problem, bool blocks, const std::stop_token &stop)
    : m_problem(problem)
    , m_width(pointsWidth(problem))
    , m_stride(static_cast<std::size_t>(problem.entityCount()))
    , m_entries(problem.entries().size())
{
    buildGames();
    if (blocks)
        buildBlocks();
    for (int e = 0; e < problem.entityCount(); ++e)
        m_players.push_back(problem.entity(e).players);
    switch (m_width) {
    case RowWidth::Bits16:
        fillRows(m_values16, stop);
        break;
    case RowWidth::Bits32:
        fillRows(m_values32, stop);
        break;
    case RowWidth::Bits64:
        fillRows(m_values64, stop);
        break;
    }
}

/// The open games in order, each side either fed by an earlier game or a known team; the chances.
void OutcomeRows::buildGames()
{
    const Problem &problem = m_problem;
    // Relies on openSlots() naming a slot after the open slots that feed it: a feeder not yet
    // entered would still map to kNone, and its side would look as if no game fed it.
    std::vector<int> gameOfSlot(kSlotCount, kNone);
    for (int slot : problem.openSlots()) {
        Game game{{kNone, kNone}, {kNone, kNone}};
        for (int side = 0; side < 2; ++side) {
            const int child = problem.childOf(slot, side);
            // An open child slot has no winner yet, so the side points to that game. Otherwise the
            // entry is known, and its first pair is the one for this slot, the lowest open one on
            // its path.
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
            // A chance of 0.75 becomes 3221225472, and three quarters of all 32-bit draws lie
            // below that. A chance of 1 becomes 2^32, which is above every such draw and needs the
            // 64-bit type; the cap holds a chance that comes out slightly over 1 to the same
            // value.
            m_threshold[a * m_entries + b] = std::min<std::uint64_t>(
                kShareOne, static_cast<std::uint64_t>(std::llround(chance * double(kShareOne))));
        }
    }
}

/// The largest open subtrees of at most a few games each, whose memory allows.
void OutcomeRows::buildBlocks()
{
    // Games in a game's open subtree, itself included.
    std::vector<int> size(m_games.size(), 1);
    // One forward pass is enough because feeders come first: two games without feeders have size
    // 1, and the game they both feed gets 1 + 1 + 1 = 3.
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
    // A subtree counts if it fits the limit and the one above it does not, so no game is counted
    // twice; three games take 2^3 = 8 rows. Single games are left out, as the pair rows already
    // cover them.
    const auto memoryWith = [&](int games) {
        std::size_t rows = 0;
        for (std::size_t game = 0; game < m_games.size(); ++game) {
            const int above = parent[game];
            if (size[game] > 1 && size[game] <= games && (above == kNone || size[std::size_t(above)] > games))
                rows += std::size_t(1) << size[game];
        }
        return rows * rowBytes;
    };
    // Halving takes the limit from 7 to 3 to 1, the sizes of full subtrees of three, two and one
    // rounds. At 1 no blocks are made.
    while (most > 1 && memoryWith(most) > kBlockMemory)
        most /= 2;
    if (most <= 1)
        return;
    // Each block's games are its root's subtree, in the games' order.
    for (std::size_t root = 0; root < m_games.size(); ++root) {
        const int above = parent[root];
        // Selects the same subtrees as memoryWith; the two tests have to stay alike, or the memory
        // checked would not be the memory taken.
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
        // The walk collects the root before its feeders. Sorting puts feeders ahead of the games
        // they feed, as fillRows() needs, and settles which bit of an outcome belongs to which
        // game; the root comes last.
        std::sort(block.games.begin(), block.games.end());
        m_games[root].blockRoot = id;
        m_blocks.push_back(std::move(block));
    }
}

/// The base points, each pair's row and each block's rows: for each outcome of a block, the rows of the
/// pairs that win its games added up.
template <typename Value> void OutcomeRows::fillRows(RowBuffer<Value> &values, const std::stop_token &stop)
{
    const Problem &problem = m_problem;
    const auto pairs = static_cast<std::size_t>(problem.pairCount());
    m_pairRows = m_stride;
    std::size_t total = m_stride * (1 + pairs);
    // Positions count values, not rows or bytes. With 10 entities and 4 pairs, the pair rows start
    // at 10 and the first block at 50; if that holds 3 games it takes 80 values, and the next
    // block starts at 130.
    for (Block &block : m_blocks) {
        block.rows = total;
        total += (std::size_t(1) << block.games.size()) * m_stride;
    }
    values.allocate(total);
    for (std::size_t e = 0; e < m_stride; ++e)
        values.data()[e] = static_cast<Value>(problem.entity(int(e)).points);
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const Score *hits = problem.hitRow(int(pair));
        Value *row = values.data() + m_stride * (1 + pair);
        for (std::size_t e = 0; e < m_stride; ++e)
            row[e] = static_cast<Value>(hits[e]);
    }
    // The winning pair of each game in the current outcome. It needs no reset between outcomes: a
    // block is a whole subtree in order, so a feeder is written again before the game it feeds
    // reads it.
    std::vector<int> won(m_games.size(), kNone);
    for (const Block &block : m_blocks) {
        throwIfStopped(stop);
        for (std::size_t outcome = 0; outcome < (std::size_t(1) << block.games.size()); ++outcome) {
            Value *row = values.data() + block.rows + outcome * m_stride;
            // Block rows leave out the base points, which would otherwise be counted again with
            // each block added to a score.
            std::fill_n(row, m_stride, Value(0));
            for (std::size_t k = 0; k < block.games.size(); ++k) {
                const Game &game = m_games[static_cast<std::size_t>(block.games[k])];
                // Bit k names the side that wins the block's game k: outcome 5, binary 101, gives
                // games 0 and 2 to side 1 and game 1 to side 0.
                const std::size_t side = (outcome >> k) & 1;
                int pair[2];
                for (int s = 0; s < 2; ++s) {
                    const int fed = game.fedBy[s];
                    pair[s] = fed == kNone ? game.pair[s] : pairAbove(won[static_cast<std::size_t>(fed)]);
                }
                won[static_cast<std::size_t>(block.games[k])] = pair[side];
                rowops::add(m_stride, row, values.data() + m_stride * (1 + std::size_t(pair[side])), row);
                addBonus(row, pair[side], problem.pairEntry(pair[1 - side]));
            }
        }
    }
}

// Needs a winner in every open slot. It adds one pair row per slot to the base points and never
// uses block rows, so it works the same whether or not blocks were built.
template <typename Value> void OutcomeRows::scoreAs(const Outcome &outcome, Value *scores) const
{
    const Value *base = basePoints<Value>();
    std::copy(base, base + m_stride, scores);
    const std::vector<int> &slots = m_problem.openSlots();
    // The index serves both lists, since buildGames() adds exactly one game per open slot in the
    // same order.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int winner = outcome[static_cast<std::size_t>(slots[i])];
        const int pair = m_problem.pairAt(slots[i], winner);
        rowops::add(m_stride, scores, pairRow<Value>(pair), scores);
        if (!m_problem.isDeferred(pair))
            continue;
        // A deferred pair's other side is an open game: its winner is the loser here.
        const Game &game = m_games[i];
        for (int fed : game.fedBy) {
            if (fed == kNone)
                continue;
            const int team = outcome[static_cast<std::size_t>(slots[static_cast<std::size_t>(fed)])];
            if (team != winner)
                addBonus(scores, pair, team);
        }
    }
}

template void OutcomeRows::scoreAs(const Outcome &, std::int16_t *) const;
template void OutcomeRows::scoreAs(const Outcome &, std::int32_t *) const;
template void OutcomeRows::scoreAs(const Outcome &, Score *) const;

template <typename Value> int OutcomeRows::aboveAs(const Outcome &outcome, int entity, Scratch &scratch) const
{
    Value *scores = scratch.values<Value>(m_stride);
    scoreAs(outcome, scores);
    return static_cast<int>(
        rowops::weightAbove(m_stride, scores, scores[static_cast<std::size_t>(entity)], m_players.data()));
}

// Narrow scores are worked out in the scratch rows and widened on copying; 64-bit ones are of type
// Score already and go straight into the result.
void OutcomeRows::score(const Outcome &outcome, std::vector<Score> &scores, Scratch &scratch) const
{
    scores.resize(m_stride);
    switch (m_width) {
    case RowWidth::Bits16: {
        std::int16_t *narrow = scratch.values<std::int16_t>(m_stride);
        scoreAs(outcome, narrow);
        std::copy(narrow, narrow + m_stride, scores.begin());
        return;
    }
    case RowWidth::Bits32: {
        std::int32_t *narrow = scratch.values<std::int32_t>(m_stride);
        scoreAs(outcome, narrow);
        std::copy(narrow, narrow + m_stride, scores.begin());
        return;
    }
    case RowWidth::Bits64:
        scoreAs(outcome, scores.data());
        return;
    }
}

// Only the buffer of the chosen width was filled, so the value type has to follow m_width.
int OutcomeRows::playersAbove(const Outcome &outcome, int entity, Scratch &scratch) const
{
    switch (m_width) {
    case RowWidth::Bits16:
        return aboveAs<std::int16_t>(outcome, entity, scratch);
    case RowWidth::Bits32:
        return aboveAs<std::int32_t>(outcome, entity, scratch);
    case RowWidth::Bits64:
        break;
    }
    return aboveAs<Score>(outcome, entity, scratch);
}

} // namespace analysis
