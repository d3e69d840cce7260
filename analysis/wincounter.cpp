#include "analysis/wincounter.h"

#include <algorithm>

namespace analysis {

namespace {

/// Stop requests are looked at once every so many nodes.
constexpr std::uint64_t kStopCheckInterval = 1024;
/// With no more open games than this left, the outcomes are gone through one by one.
constexpr int kWalkedGames = 4;

} // namespace

void WinTotals::reset(int entities) {
    const auto n = static_cast<std::size_t>(entities);
    wins.assign(n, 0);
    ties.assign(n, 0);
    share.assign(n, 0.0);
}

WinCounter::WinCounter(const Subproblem &sub, const std::atomic<bool> &stop)
    : m_sub(sub)
    , m_stop(stop)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1)) {
    for (ScoreLevel &level : m_levels)
        level.reserve(sub.problem().entityCount());
}

bool WinCounter::count(WinTotals &totals, double weight) {
    m_totals = &totals;
    m_weight = weight;
    m_stopped = false;
    const Problem &problem = m_sub.problem();
    if (problem.entityCount() == 0)
        return true;
    ScoreLevel &root = m_levels.front();
    root.size = problem.entityCount();
    const Score *base = m_sub.baseScores();
    for (int e = 0; e < root.size; ++e) {
        const auto k = static_cast<std::size_t>(e);
        root.ids[k] = e;
        root.now[k] = root.most[k] = root.least[k] = base[k];
    }
    for (int slot : m_sub.roots()) {
        const Score *most = m_sub.freeMax(slot);
        const Score *least = m_sub.freeMin(slot);
        for (std::size_t k = 0; k < static_cast<std::size_t>(root.size); ++k) {
            root.most[k] += most[k];
            root.least[k] += least[k];
        }
    }
    m_frontier.reset(m_sub);
    visit(0, 1.0, m_sub.openTotal());
    return !m_stopped;
}

void WinCounter::visit(int depth, double chance, int open) {
    if (++m_nodes % kStopCheckInterval == 0 && m_stop.load(std::memory_order_relaxed))
        m_stopped = true;
    if (m_stopped)
        return;
    ScoreLevel &level = m_levels[static_cast<std::size_t>(depth)];
    // Only entities that can reach the best guaranteed total can finish first anywhere below.
    const Score leader = *std::max_element(level.least.begin(), level.least.begin() + level.size);
    int kept = 0;
    bool settledTie = true;
    for (int i = 0; i < level.size; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (level.most[k] < leader)
            continue;
        settledTie = settledTie && level.most[k] == leader && level.least[k] == leader;
        const auto to = static_cast<std::size_t>(kept++);
        level.ids[to] = level.ids[k];
        level.now[to] = level.now[k];
        level.most[to] = level.most[k];
        level.least[to] = level.least[k];
    }
    level.size = kept;
    if (kept == 1 || settledTie || m_frontier.empty()) {
        credit(level, open, chance * m_frontier.openChance(m_sub));
        return;
    }
    if (open <= kWalkedGames) {
        walkOutcomes(level, chance);
        return;
    }

    std::size_t position = 0;
    const Frontier::Slot slot = m_frontier.take(m_sub.problem(), position);
    ScoreLevel &next = m_levels[static_cast<std::size_t>(depth + 1)];
    for (int pair : m_sub.candidatePairs(slot.slot)) {
        const int entryId = m_sub.problem().pairEntry(pair);
        double factor = m_sub.knownOpponentsFactor(pair);
        if (slot.opponent != kNone)
            factor *= m_sub.problem().beats(slot.opponent, entryId);
        level.advance(m_sub, slot.slot, pair, next);
        const int added = m_frontier.open(m_sub, pair);
        visit(depth + 1, chance * factor, open - m_sub.steps(pair));
        m_frontier.drop(added);
        if (m_stopped)
            break;
    }
    m_frontier.restore(slot, position);
}

void WinCounter::credit(const ScoreLevel &level, int open, double chance) {
    ++m_credits;
    const Problem &problem = m_sub.problem();
    int first = 0;
    for (int i = 0; i < level.size; ++i)
        first += problem.entity(level.ids[static_cast<std::size_t>(i)]).players;
    const std::uint64_t outcomes = std::uint64_t(1) << open;
    const double share = chance * m_weight / first;
    for (int i = 0; i < level.size; ++i) {
        const auto e = static_cast<std::size_t>(level.ids[static_cast<std::size_t>(i)]);
        (first == 1 ? m_totals->wins : m_totals->ties)[e] += outcomes;
        m_totals->share[e] += share;
    }
}

void WinCounter::walkOutcomes(const ScoreLevel &level, double chance) {
    const Problem &problem = m_sub.problem();
    m_games.clear();
    // Every open slot under the frontier, each after the games feeding it.
    std::vector<int> slots;
    for (const Frontier::Slot &top : m_frontier.slots()) {
        std::vector<int> stack{top.slot};
        while (!stack.empty()) {
            const int slot = stack.back();
            stack.pop_back();
            slots.push_back(slot);
            for (int side = 0; side < 2; ++side) {
                if (m_sub.isOpenNode(problem.childOf(slot, side)))
                    stack.push_back(problem.childOf(slot, side));
            }
        }
    }
    std::sort(slots.begin(), slots.end());
    std::vector<int> gameOfSlot(kSlotCount, kNone);
    for (int slot : slots) {
        Game game{slot, kNone, {kNone, kNone}};
        for (int side = 0; side < 2; ++side)
            game.feeder[side] = gameOfSlot[static_cast<std::size_t>(problem.childOf(slot, side))];
        gameOfSlot[static_cast<std::size_t>(slot)] = static_cast<int>(m_games.size());
        m_games.push_back(game);
    }
    for (const Frontier::Slot &top : m_frontier.slots())
        m_games[static_cast<std::size_t>(gameOfSlot[static_cast<std::size_t>(top.slot)])].opponent =
            top.opponent;
    m_winner.resize(m_games.size());
    m_winnerStep.resize(m_games.size());
    m_walkScores.assign(level.now.begin(), level.now.begin() + level.size);
    m_walkLevel = &level;
    walkGame(0, chance);
}

void WinCounter::walkGame(std::size_t index, double chance) {
    if (index == m_games.size()) {
        creditOutcome(chance);
        return;
    }
    const Problem &problem = m_sub.problem();
    const Game &game = m_games[index];
    int team[2];
    int step[2];
    for (int side = 0; side < 2; ++side) {
        const int feeder = game.feeder[side];
        if (feeder != kNone) {
            team[side] = m_winner[static_cast<std::size_t>(feeder)];
            step[side] = m_winnerStep[static_cast<std::size_t>(feeder)] + 1;
        } else {
            team[side] = m_sub.sideEntry(problem.childOf(game.slot, side));
            step[side] = m_sub.startStep(team[side]);
        }
    }
    const int size = m_walkLevel->size;
    for (int side = 0; side < 2; ++side) {
        const int winner = team[side];
        double factor = problem.beats(winner, team[1 - side]);
        if (game.opponent != kNone)
            factor *= problem.beats(game.opponent, winner);
        const Score *hits = problem.hitRow(problem.entry(winner).pairs[static_cast<std::size_t>(step[side])]);
        m_winner[index] = winner;
        m_winnerStep[index] = step[side];
        for (int k = 0; k < size; ++k)
            m_walkScores[static_cast<std::size_t>(k)] += hits[m_walkLevel->ids[static_cast<std::size_t>(k)]];
        walkGame(index + 1, chance * factor);
        for (int k = 0; k < size; ++k)
            m_walkScores[static_cast<std::size_t>(k)] -= hits[m_walkLevel->ids[static_cast<std::size_t>(k)]];
    }
}

void WinCounter::creditOutcome(double chance) {
    const Problem &problem = m_sub.problem();
    const int size = m_walkLevel->size;
    const Score top = *std::max_element(m_walkScores.begin(), m_walkScores.begin() + size);
    int first = 0;
    for (int k = 0; k < size; ++k) {
        if (m_walkScores[static_cast<std::size_t>(k)] == top)
            first += problem.entity(m_walkLevel->ids[static_cast<std::size_t>(k)]).players;
    }
    const double share = chance * m_weight / first;
    for (int k = 0; k < size; ++k) {
        if (m_walkScores[static_cast<std::size_t>(k)] != top)
            continue;
        const auto e = static_cast<std::size_t>(m_walkLevel->ids[static_cast<std::size_t>(k)]);
        (first == 1 ? m_totals->wins : m_totals->ties)[e] += 1;
        m_totals->share[e] += share;
    }
}

} // namespace analysis
