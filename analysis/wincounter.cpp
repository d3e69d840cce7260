#include "analysis/wincounter.h"

#include <algorithm>

namespace analysis {

namespace {

/// Stop requests are looked at once every so many nodes.
constexpr std::uint64_t kStopCheckInterval = 4096;
/// Two entities' outcomes below the frontier are tallied directly when its subtrees have at most this many
/// outcomes together.
constexpr std::uint64_t kTalliedOutcomes = 512;
/// ... and when no more than this many entities can still finish first.
constexpr int kTalliedEntities = FrontierTally::kMaxEntities;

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
    , m_tally(sub)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1)) {
    for (ScoreLevel &level : m_levels)
        level.reserve(sub.problem().entityCount());
}

bool WinCounter::count(WinTotals &totals, double weight) {
    m_totals = &totals;
    m_weight = weight;
    m_stopped = false;
    if (m_sub.problem().entityCount() == 0)
        return true;
    m_levels.front().start(m_sub);
    m_frontier.reset(m_sub);
    visit(0, 1.0, m_sub.openTotal());
    return !m_stopped;
}

bool WinCounter::stopNow() {
    if (++m_nodes % kStopCheckInterval == 0 && m_stop.load(std::memory_order_relaxed))
        m_stopped = true;
    return m_stopped;
}

void WinCounter::visit(int depth, double chance, int open) {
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
        double factor = m_sub.knownOpponentsFactor(pair);
        if (slot.opponent != kNone)
            factor *= m_sub.problem().beats(slot.opponent, m_sub.problem().pairEntry(pair));
        level.advance(m_sub, pair, next);
        const int added = m_frontier.open(m_sub, pair);
        visit(depth + 1, chance * factor, open - m_sub.steps(pair));
        m_frontier.drop(added, rest);
        if (m_stopped)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

void WinCounter::visitTwo(const Two &two, double chance, int open) {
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
        double factor = m_sub.knownOpponentsFactor(pair);
        if (slot.opponent != kNone)
            factor *= m_sub.problem().beats(slot.opponent, m_sub.problem().pairEntry(pair));
        Two next = two;
        const int at = Subproblem::gainAt(pair);
        for (int i = 0; i < 2; ++i) {
            const Score *values = blocks[i] + at;
            next.now[i] += values[0];
            next.most[i] += values[1];
            next.least[i] += values[2];
        }
        const int added = m_frontier.open(m_sub, pair);
        visitTwo(next, chance * factor, open - m_sub.steps(pair));
        m_frontier.drop(added, rest);
        if (m_stopped)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

bool WinCounter::tally(const int *ids, const Score *now, int count, double chance) {
    if (count > kTalliedEntities || !m_tally.list(m_frontier, ids, count, kTalliedOutcomes))
        return false;
    std::array<TallyTotals, FrontierTally::kMaxEntities> totals{};
    m_tally.count(now, chance * m_weight, totals.data());
    for (int k = 0; k < count; ++k) {
        const auto e = static_cast<std::size_t>(ids[k]);
        const TallyTotals &got = totals[static_cast<std::size_t>(k)];
        m_totals->wins[e] += got.wins;
        m_totals->ties[e] += got.ties;
        m_totals->share[e] += got.share;
    }
    return true;
}

void WinCounter::credit(const int *ids, int count, int open, double chance) {
    const Problem &problem = m_sub.problem();
    chance *= m_frontier.chance();
    int first = 0;
    for (int i = 0; i < count; ++i)
        first += problem.entity(ids[i]).players;
    const std::uint64_t outcomes = std::uint64_t(1) << open;
    const double share = chance * m_weight / first;
    for (int i = 0; i < count; ++i) {
        const auto e = static_cast<std::size_t>(ids[i]);
        (first == 1 ? m_totals->wins : m_totals->ties)[e] += outcomes;
        m_totals->share[e] += share;
    }
}

} // namespace analysis
