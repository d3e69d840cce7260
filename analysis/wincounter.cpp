#include "analysis/wincounter.h"

#include <algorithm>

namespace analysis {

namespace {

/// Stop requests are looked at once every so many nodes.
constexpr std::uint64_t kStopCheckInterval = 4096;
/// The outcomes below the frontier are tallied when they are at most this many...
constexpr std::uint64_t kTalliedOutcomes = 4096;
/// ... and no more than this many entities can still finish first.
constexpr int kTalliedEntities = FrontierTally::kMaxEntities;

} // namespace

void WinTotals::reset(int entities, int readyGames)
{
    const auto n = static_cast<std::size_t>(entities);
    wins.assign(n, 0);
    ties.assign(n, 0);
    share.assign(n, 0.0);
    readyShare.assign(static_cast<std::size_t>(readyGames) * 2 * n, 0.0);
}

void WinTotals::add(const WinTotals &other)
{
    for (std::size_t e = 0; e < wins.size(); ++e) {
        wins[e] += other.wins[e];
        ties[e] += other.ties[e];
        share[e] += other.share[e];
    }
    for (std::size_t i = 0; i < readyShare.size(); ++i)
        readyShare[i] += other.readyShare[i];
}

std::vector<WinCounter::Task> WinCounter::tasks(const Subproblem &sub, std::size_t target)
{
    struct Node {
        Task decisions;
        Frontier frontier;
    };
    std::vector<Node> level(1);
    level.front().frontier.reset(sub);
    for (;;) {
        std::vector<Node> next;
        bool split = false;
        for (Node &node : level) {
            if (node.frontier.empty()) {
                next.push_back(std::move(node));
                continue;
            }
            int position = 0;
            Frontier rest = node.frontier;
            const Frontier::Slot slot = rest.take(sub, position);
            for (int pair : sub.candidatePairs(slot.slot)) {
                Node child{node.decisions, rest};
                child.decisions.push_back(pair);
                child.frontier.open(sub, pair);
                next.push_back(std::move(child));
            }
            split = true;
        }
        level = std::move(next);
        if (!split || level.size() >= target)
            break;
    }
    std::vector<Task> tasks;
    for (Node &node : level)
        tasks.push_back(std::move(node.decisions));
    return tasks;
}

WinCounter::WinCounter(const Subproblem &sub, const std::atomic<bool> &stop)
    : m_sub(sub)
    , m_stop(stop)
    , m_tally(sub)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1))
    , m_readyResult(sub.problem().readySlots().size(), kNone)
{
    for (ScoreLevel &level : m_levels)
        level.reserve(sub.problem().entityCount());
}

bool WinCounter::count(const Task &task, WinTotals &totals)
{
    m_totals = &totals;
    m_stopped = false;
    if (m_sub.entities().empty())
        return true;
    m_levels.front().start(m_sub);
    m_frontier.reset(m_sub);
    std::fill(m_readyResult.begin(), m_readyResult.end(), kNone);
    double chance = 1;
    int open = m_sub.openTotal();
    for (std::size_t depth = 0; depth < task.size(); ++depth) {
        int position = 0;
        const Frontier::Slot slot = m_frontier.take(m_sub, position);
        const int pair = task[depth];
        chance *= decide(pair, slot.opponent);
        m_levels[depth].advance(m_sub, pair, m_levels[depth + 1]);
        open -= m_sub.steps(pair);
    }
    visit(int(task.size()), chance, open);
    return !m_stopped;
}

double WinCounter::decide(int pair, int opponent)
{
    const Problem &problem = m_sub.problem();
    const int entry = problem.pairEntry(pair);
    double factor = m_sub.knownOpponentsFactor(pair);
    if (opponent != kNone)
        factor *= problem.beats(opponent, entry);
    m_frontier.open(m_sub, pair);
    if (const int game = problem.firstReadyGame(entry); game != kNone)
        m_readyResult[static_cast<std::size_t>(game)] = problem.readySide(entry);
    return factor;
}

void WinCounter::undecide(int pair)
{
    const int game = m_sub.problem().firstReadyGame(m_sub.problem().pairEntry(pair));
    if (game != kNone)
        m_readyResult[static_cast<std::size_t>(game)] = kNone;
}

bool WinCounter::stopNow()
{
    if (++m_nodes % kStopCheckInterval == 0 && m_stop.load(std::memory_order_relaxed))
        m_stopped = true;
    return m_stopped;
}

void WinCounter::visit(int depth, double chance, int open)
{
    if (stopNow())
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
        credit(level.ids.data(), kept, open, chance);
        return;
    }
    if (tally(level.ids.data(), level.now.data(), kept, chance))
        return;
    if (kept == 2) {
        const Two two{{level.ids[0], level.ids[1]},
                      {level.now[0], level.now[1]},
                      {level.most[0], level.most[1]},
                      {level.least[0], level.least[1]}};
        --m_nodes;
        visitTwo(two, chance, open);
        return;
    }

    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_sub, position);
    const double rest = m_frontier.chance();
    ScoreLevel &next = m_levels[static_cast<std::size_t>(depth + 1)];
    for (int pair : m_sub.candidatePairs(slot.slot)) {
        level.advance(m_sub, pair, next);
        const double factor = decide(pair, slot.opponent);
        visit(depth + 1, chance * factor, open - m_sub.steps(pair));
        undecide(pair);
        m_frontier.drop(m_sub.siblingCount(pair), rest);
        if (m_stopped)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

void WinCounter::visitTwo(const Two &two, double chance, int open)
{
    if (stopNow())
        return;
    if (two.least[0] > two.most[1] || two.least[1] > two.most[0]) {
        credit(&two.id[two.least[0] > two.most[1] ? 0 : 1], 1, open, chance);
        return;
    }
    const bool settled = two.least[0] == two.most[0] && two.least[1] == two.most[1];
    if (settled || m_frontier.empty()) {
        // Settled apart, one of them would have been counted above.
        credit(two.id, 2, open, chance);
        return;
    }
    if (tally(two.id, two.now, 2, chance))
        return;
    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_sub, position);
    const double rest = m_frontier.chance();
    const Score *blocks[2] = {m_sub.block(two.id[0]), m_sub.block(two.id[1])};
    for (int pair : m_sub.candidatePairs(slot.slot)) {
        Two next = two;
        const int at = Subproblem::gainAt(pair);
        for (int i = 0; i < 2; ++i) {
            const Score *values = blocks[i] + at;
            next.now[i] += values[0];
            next.most[i] += values[1];
            next.least[i] += values[2];
        }
        const double factor = decide(pair, slot.opponent);
        visitTwo(next, chance * factor, open - m_sub.steps(pair));
        undecide(pair);
        m_frontier.drop(m_sub.siblingCount(pair), rest);
        if (m_stopped)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

bool WinCounter::tally(const int *ids, const Score *now, int count, double chance)
{
    if (count > kTalliedEntities || !m_tally.list(m_frontier, ids, count, kTalliedOutcomes))
        return false;
    std::array<TallyTotals, FrontierTally::kMaxEntities> totals{};
    m_tally.count(now, chance, totals.data(), m_totals->readyShare.data());
    for (int k = 0; k < count; ++k) {
        const auto e = static_cast<std::size_t>(ids[k]);
        const TallyTotals &got = totals[static_cast<std::size_t>(k)];
        m_totals->wins[e] += got.wins;
        m_totals->ties[e] += got.ties;
        m_totals->share[e] += got.share;
        splitShare(ids[k], got.share, false);
    }
    return true;
}

void WinCounter::credit(const int *ids, int count, int open, double chance)
{
    const Problem &problem = m_sub.problem();
    chance *= m_frontier.chance();
    int first = 0;
    for (int i = 0; i < count; ++i)
        first += problem.entity(ids[i]).players;
    const std::uint64_t outcomes = std::uint64_t(1) << open;
    const double share = chance / first;
    for (int i = 0; i < count; ++i) {
        const auto e = static_cast<std::size_t>(ids[i]);
        (first == 1 ? m_totals->wins : m_totals->ties)[e] += outcomes;
        m_totals->share[e] += share;
        splitShare(ids[i], share, true);
    }
}

void WinCounter::splitShare(int entity, double share, bool below)
{
    const Problem &problem = m_sub.problem();
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    const auto e = static_cast<std::size_t>(entity);
    double *readyShare = m_totals->readyShare.data();
    for (std::size_t game = 0; game < m_readyResult.size(); ++game) {
        if (const int result = m_readyResult[game]; result != kNone) {
            readyShare[(game * 2 + std::size_t(result)) * entities + e] += share;
            continue;
        }
        if (!below)
            continue;
        // The frontier slot whose subtree holds the game.
        int slot = problem.readySlots()[game];
        while (!m_frontier.holds(slot))
            slot = problem.parentOf(slot);
        const double upper = m_sub.upperWinsChances(slot, m_frontier.opponentOf(slot))[game];
        readyShare[(game * 2) * entities + e] += share * upper;
        readyShare[(game * 2 + 1) * entities + e] += share * (1 - upper);
    }
}

} // namespace analysis
