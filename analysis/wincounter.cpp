#include "analysis/wincounter.h"

#include <algorithm>

namespace analysis {

namespace {

/// Stop requests are looked at once every so many nodes.
constexpr std::uint64_t kStopCheckInterval = 4096;
/// Two entities' outcomes below the frontier are tallied directly when its subtrees have at most this many
/// outcomes together.
constexpr std::uint64_t kTalliedOutcomes = 512;
/// Combinations laid out in one block for the vector units.
constexpr std::size_t kBlockSize = 128;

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
    , m_levels(static_cast<std::size_t>(kSlotCount + 1))
    , m_walkIndex(kSlotCount, kNone)
    , m_walkWinner(kSlotCount, kNone)
    , m_walkStep(kSlotCount, 0) {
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
    if (kept <= kMaxTallied && tally(level.ids.data(), level.now.data(), kept, chance))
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
    std::uint64_t outcomes = 1;
    for (int i = 0; i < m_frontier.size(); ++i) {
        outcomes <<= m_sub.openCount(m_frontier[i].slot);
        if (outcomes > kTalliedOutcomes)
            return false;
    }
    const Problem &problem = m_sub.problem();
    m_tallied = count;
    for (int k = 0; k < count; ++k)
        m_walkHits[static_cast<std::size_t>(k)] = problem.entityHits(ids[k]);
    m_tallies.clear();
    m_tallyStart.clear();
    for (int i = 0; i < m_frontier.size(); ++i) {
        m_tallyStart.push_back(m_tallies.size());
        listSubtree(m_frontier[i]);
    }
    m_tallyStart.push_back(m_tallies.size());
    m_talliedIds = ids;
    m_talliedNow = now;
    m_talliedChance = chance * m_weight;
    for (int k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m_talliedPlayers[i] = problem.entity(ids[k]).players;
        m_talliedWins[i] = m_talliedTies[i] = 0;
        m_talliedShare[i] = 0;
    }
    if (problem.smallScores()) {
        combineInBlocks();
    } else {
        std::array<Score, kMaxTallied> scores{};
        for (int k = 0; k < count; ++k)
            scores[static_cast<std::size_t>(k)] = now[k];
        combine(0, scores, 1, 1.0);
    }
    creditTallied();
    return true;
}

void WinCounter::creditTallied() {
    for (int k = 0; k < m_tallied; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const auto e = static_cast<std::size_t>(m_talliedIds[k]);
        m_totals->wins[e] += m_talliedWins[i];
        m_totals->ties[e] += m_talliedTies[i];
        m_totals->share[e] += m_talliedChance * m_talliedShare[i];
    }
}

void WinCounter::listSubtree(const Frontier::Slot &top) {
    const std::size_t start = m_tallies.size();
    if (m_sub.openCount(top.slot) == 1) {
        listSingleGame(top);
    } else {
        m_walkSlots = &m_sub.subtreeSlots(top.slot);
        m_walkOpponent = top.opponent;
        for (std::size_t i = 0; i < m_walkSlots->size(); ++i)
            m_walkIndex[static_cast<std::size_t>((*m_walkSlots)[i])] = static_cast<int>(i);
        walkSubtree(0, {}, 1.0);
    }
    // Outcomes that give every entity the same merge; games none of them picked a team of are the common
    // case.
    const auto entities = static_cast<std::size_t>(m_tallied);
    const auto same = [entities](const Tally &a, const Tally &b) {
        for (std::size_t k = 0; k < entities; ++k) {
            if (a.gains[k] != b.gains[k])
                return false;
        }
        return true;
    };
    std::size_t kept = start;
    for (std::size_t i = start; i < m_tallies.size(); ++i) {
        std::size_t match = start;
        while (match < kept && !same(m_tallies[match], m_tallies[i]))
            ++match;
        if (match < kept) {
            m_tallies[match].count += m_tallies[i].count;
            m_tallies[match].chance += m_tallies[i].chance;
        } else {
            m_tallies[kept++] = m_tallies[i];
        }
    }
    m_tallies.resize(kept);
}

/// A frontier slot whose two teams are known: its two outcomes.
void WinCounter::listSingleGame(const Frontier::Slot &top) {
    const Problem &problem = m_sub.problem();
    int team[2];
    for (int side = 0; side < 2; ++side)
        team[side] = m_sub.sideEntry(problem.childOf(top.slot, side));
    for (int side = 0; side < 2; ++side) {
        const int winner = team[side];
        const auto pair = static_cast<std::size_t>(
            problem.entry(winner).pairs[static_cast<std::size_t>(m_sub.startStep(winner))]);
        Tally tally{{}, 1, problem.beats(winner, team[1 - side])};
        if (top.opponent != kNone)
            tally.chance *= problem.beats(top.opponent, winner);
        for (int k = 0; k < m_tallied; ++k)
            tally.gains[static_cast<std::size_t>(k)] = m_walkHits[static_cast<std::size_t>(k)][pair];
        m_tallies.push_back(tally);
    }
}

void WinCounter::walkSubtree(std::size_t index, const std::array<Score, kMaxTallied> &gains, double chance) {
    const Problem &problem = m_sub.problem();
    const std::vector<int> &slots = *m_walkSlots;
    if (index == slots.size()) {
        if (m_walkOpponent != kNone)
            chance *= problem.beats(m_walkOpponent, m_walkWinner[index - 1]);
        m_tallies.push_back({gains, 1, chance});
        return;
    }
    const int slot = slots[index];
    int team[2];
    int step[2];
    for (int side = 0; side < 2; ++side) {
        const int child = problem.childOf(slot, side);
        if (m_sub.isOpenNode(child)) {
            const auto fed = static_cast<std::size_t>(m_walkIndex[static_cast<std::size_t>(child)]);
            team[side] = m_walkWinner[fed];
            step[side] = m_walkStep[fed] + 1;
        } else {
            team[side] = m_sub.sideEntry(child);
            step[side] = m_sub.startStep(team[side]);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const auto pair =
            static_cast<std::size_t>(problem.entry(team[side]).pairs[static_cast<std::size_t>(step[side])]);
        m_walkWinner[index] = team[side];
        m_walkStep[index] = step[side];
        std::array<Score, kMaxTallied> more = gains;
        for (int k = 0; k < m_tallied; ++k)
            more[static_cast<std::size_t>(k)] += m_walkHits[static_cast<std::size_t>(k)][pair];
        walkSubtree(index + 1, more, chance * problem.beats(team[side], team[1 - side]));
    }
}

/// Goes through every combination of the subtrees' listed outcomes, from `subtree` on; `scores` are the
/// entities' points with the earlier subtrees' gains.
void WinCounter::combine(std::size_t subtree, const std::array<Score, kMaxTallied> &scores,
                         std::uint64_t count, double chance) {
    const int size = m_tallied;
    const bool last = subtree + 2 == m_tallyStart.size();
    for (std::size_t i = m_tallyStart[subtree]; i < m_tallyStart[subtree + 1]; ++i) {
        const Tally &tally = m_tallies[i];
        std::array<Score, kMaxTallied> more = scores;
        for (int k = 0; k < size; ++k)
            more[static_cast<std::size_t>(k)] += tally.gains[static_cast<std::size_t>(k)];
        const std::uint64_t outcomes = count * tally.count;
        const double weight = chance * tally.chance;
        if (!last) {
            combine(subtree + 1, more, outcomes, weight);
            continue;
        }
        Score top = more[0];
        for (int k = 1; k < size; ++k)
            top = std::max(top, more[static_cast<std::size_t>(k)]);
        int first = 0;
        for (int k = 0; k < size; ++k)
            first +=
                more[static_cast<std::size_t>(k)] == top ? m_talliedPlayers[static_cast<std::size_t>(k)] : 0;
        const double share = weight / first;
        for (int k = 0; k < size; ++k) {
            const auto j = static_cast<std::size_t>(k);
            if (more[j] != top)
                continue;
            (first == 1 ? m_talliedWins : m_talliedTies)[j] += outcomes;
            m_talliedShare[j] += share;
        }
    }
}

void WinCounter::combineInBlocks() {
    const auto entities = static_cast<std::size_t>(m_tallied);
    const std::size_t subtrees = m_tallyStart.size() - 1;
    // The last subtrees whose combinations fit a block, at least one.
    std::size_t inner = subtrees - 1;
    std::size_t size = m_tallyStart[subtrees] - m_tallyStart[inner];
    while (inner > 0 && size * (m_tallyStart[inner] - m_tallyStart[inner - 1]) <= kBlockSize) {
        --inner;
        size *= m_tallyStart[inner + 1] - m_tallyStart[inner];
    }
    std::size_t from = 0;
    std::size_t laid = 1;
    for (auto &block : m_blockGains) {
        for (std::size_t k = 0; k < entities; ++k)
            block[k].resize(std::max(block[k].size(), size));
    }
    for (std::size_t b = 0; b < 2; ++b) {
        m_blockOutcomes[b].resize(std::max(m_blockOutcomes[b].size(), size));
        m_blockChances[b].resize(std::max(m_blockChances[b].size(), size));
    }
    for (std::size_t k = 0; k < entities; ++k)
        m_blockGains[from][k][0] = 0;
    m_blockOutcomes[from][0] = 1;
    m_blockChances[from][0] = 1.0;
    std::array<const std::int32_t *, kMaxTallied> before{};
    std::array<std::int32_t *, kMaxTallied> after{};
    for (std::size_t subtree = inner; subtree < subtrees; ++subtree) {
        const std::size_t to = 1 - from;
        const std::size_t listed = m_tallyStart[subtree + 1] - m_tallyStart[subtree];
        for (std::size_t i = 0; i < listed; ++i) {
            const Tally &tally = m_tallies[m_tallyStart[subtree] + i];
            for (std::size_t k = 0; k < entities; ++k) {
                before[k] = m_blockGains[from][k].data();
                after[k] = m_blockGains[to][k].data() + i * laid;
            }
            extendBlock(m_tallied, laid, before.data(), m_blockOutcomes[from].data(),
                        m_blockChances[from].data(), tally.gains.data(), tally.count, tally.chance,
                        after.data(), m_blockOutcomes[to].data() + i * laid,
                        m_blockChances[to].data() + i * laid);
        }
        laid *= listed;
        from = to;
    }
    m_blockFrom = from;
    m_innerSubtree = inner;
    m_blockSize = size;
    m_blockTop.resize(std::max(m_blockTop.size(), size));
    m_blockFirst.resize(std::max(m_blockFirst.size(), size));
    m_blockWeights.resize(std::max(m_blockWeights.size(), size));
    m_blockTotals.fill({});
    std::array<Score, kMaxTallied> scores{};
    for (std::size_t k = 0; k < entities; ++k)
        scores[k] = m_talliedNow[k];
    combineOuter(0, scores, 1, 1.0);
    for (std::size_t k = 0; k < entities; ++k) {
        m_talliedWins[k] = m_blockTotals[k].wins;
        m_talliedTies[k] = m_blockTotals[k].ties;
        m_talliedShare[k] = m_blockTotals[k].share;
    }
}

void WinCounter::combineOuter(std::size_t subtree, const std::array<Score, kMaxTallied> &scores,
                              std::uint64_t count, double chance) {
    const auto entities = static_cast<std::size_t>(m_tallied);
    if (subtree == m_innerSubtree) {
        std::array<std::int32_t, kMaxTallied> base{};
        std::array<const std::int32_t *, kMaxTallied> gains{};
        for (std::size_t k = 0; k < entities; ++k) {
            base[k] = static_cast<std::int32_t>(scores[k] - scores[0]);
            gains[k] = m_blockGains[m_blockFrom][k].data();
        }
        tallyBlock(m_tallied, base.data(), gains.data(), m_talliedPlayers.data(),
                   m_blockOutcomes[m_blockFrom].data(), m_blockChances[m_blockFrom].data(), m_blockSize,
                   count, chance, m_blockTop.data(), m_blockFirst.data(), m_blockWeights.data(),
                   m_blockTotals.data());
        return;
    }
    for (std::size_t i = m_tallyStart[subtree]; i < m_tallyStart[subtree + 1]; ++i) {
        const Tally &tally = m_tallies[i];
        std::array<Score, kMaxTallied> more = scores;
        for (std::size_t k = 0; k < entities; ++k)
            more[k] += tally.gains[k];
        combineOuter(subtree + 1, more, count * tally.count, chance * tally.chance);
    }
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
