/*
 * Counts how often each entity finishes first, and its share of the chance of each paid place,
 * over all outcomes of a subproblem. tasks() cuts the search into lists of decided pairs; count()
 * replays one list and then searches below it with visit(), which credits whole subtrees once
 * their result is settled, hands small ones to the tally and goes on with visitTwo() when two
 * contenders are left. The recursion shares one frontier and one set of ready results, so every
 * step down is undone on the way back. Results gather in the counter's own arrays until flush()
 * adds them to the totals.
 */
#include "analysis/wincounter.h"

#include <algorithm>
#include <limits>

namespace analysis {

namespace {

/// Stop requests are looked at once every so much work (about a millisecond).
constexpr std::uint64_t kStopCheckWork = std::uint64_t(1) << 20;
/// The outcomes below the frontier are tallied when they are at most this many...
constexpr std::uint64_t kTalliedOutcomes = 65536;
/// ... and no more than this many entities can still finish first.
constexpr int kTalliedEntities = FrontierTally::kMaxEntities;
/// Contenders are checked against the leader game by game only when there are at most this many: the check
/// costs every contender every open game, and pays where it brings them down to a tally.
constexpr int kMostCheckedContenders = 64;

/// Keeps the level's entities for which `keep` holds, in their order; the count kept.
template <typename Keep> int keepWhere(ScoreLevel &level, Keep keep)
{
    int kept = 0;
    for (int i = 0; i < level.size; ++i) {
        // `keep` may look only at position i: the places before it may already hold entities moved
        // down, while i itself is still intact because `kept` never runs ahead of it.
        if (!keep(i))
            continue;
        const auto from = static_cast<std::size_t>(i);
        const auto to = static_cast<std::size_t>(kept++);
        level.ids[to] = level.ids[from];
        level.now[to] = level.now[from];
        level.most[to] = level.most[from];
        level.least[to] = level.least[from];
    }
    level.size = kept;
    return kept;
}

} // namespace

void WinTotals::reset(int entities, int readyGames, int paidPlaces)
{
    const auto n = static_cast<std::size_t>(entities);
    places = paidPlaces;
    wins.assign(n, 0);
    ties.assign(n, 0);
    // Laid out as [entity][place], while readyShare is [(game * 2 + side)][entity]; flush() relies
    // on both matching the counter's own arrays.
    placeShare.assign(n * static_cast<std::size_t>(paidPlaces), FixedSum());
    readyShare.assign(static_cast<std::size_t>(readyGames) * 2 * n, FixedSum());
}

// Splits the search breadth first, a whole level at a time, so there can be more tasks than
// `target`: with two candidates for every slot taken and a target of 5, the levels hold 1, 2, 4
// and then 8 nodes. A task lists only its pairs, not their slots, so count() must take the slots
// from the frontier in the same order as here.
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
            // Nothing is left to decide here, so the node is carried along as a finished task.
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
        // Without the test of `split` the loop would never end when every node is finished before
        // the target is reached.
        if (!split || level.size() >= target)
            break;
    }
    std::vector<Task> tasks;
    for (Node &node : level)
        tasks.push_back(std::move(node.decisions));
    return tasks;
}

// There is one level more than there are slots, because each decision writes the level after its
// own.
WinCounter::WinCounter(const Subproblem &sub, int paidPlaces, const std::atomic<bool> &stop)
    : m_sub(sub)
    , m_places(paidPlaces)
    , m_stop(stop)
    , m_tally(sub, paidPlaces)
    , m_levels(static_cast<std::size_t>(kSlotCount + 1))
    , m_readyResult(sub.problem().readySlots().size(), kNone)
{
    const int entities = sub.problem().entityCount();
    const auto n = static_cast<std::size_t>(entities);
    m_isTouched.assign(n, 0);
    m_wins.assign(n, 0);
    m_ties.assign(n, 0);
    m_placeShare.assign(n * static_cast<std::size_t>(paidPlaces), 0.0);
    m_readyShare.assign(m_readyResult.size() * 2 * n, 0.0);
}

WinCounter::Result WinCounter::count(const Task &task, std::uint64_t workLimit)
{
    m_stopped = false;
    m_overLimit = false;
    m_work = 0;
    // Zero makes the first stopNow() read the stop request at once, so that a task begun after a
    // stop ends immediately.
    m_nextStopCheck = 0;
    m_workLimit = workLimit;
    if (m_sub.entities().empty())
        return Result::Done;
    m_levels.front().start(m_sub);
    m_frontier.reset(m_sub);
    std::fill(m_readyResult.begin(), m_readyResult.end(), kNone);
    double chance = 1;
    int open = m_sub.openTotal();
    // Replays the task's decisions. Nothing is undone here, as the next count() resets the
    // frontier and the ready results. `open` falls by the steps each pair settles and ends as the
    // exponent in the number of outcomes below.
    for (std::size_t depth = 0; depth < task.size(); ++depth) {
        int position = 0;
        const Frontier::Slot slot = m_frontier.take(m_sub, position);
        const int pair = task[depth];
        chance *= decide(pair, slot.opponent);
        m_levels[depth].advance(m_sub, pair, slot.opponent, m_levels[depth + 1]);
        open -= m_sub.steps(pair);
    }
    visit(int(task.size()), chance, open);
    // This clears everything gathered since the last flush(), not just this task's part, so a
    // finished task has to be flushed before the next count() if its results are to be kept.
    if (m_stopped || m_overLimit) {
        // What a task cut short counted goes nowhere.
        for (int entity : m_touched) {
            const auto e = static_cast<std::size_t>(entity);
            m_isTouched[e] = 0;
            m_wins[e] = m_ties[e] = 0;
            std::fill_n(m_placeShare.begin() + std::ptrdiff_t(e * std::size_t(m_places)), m_places, 0.0);
            // The entity's values lie one row of entities apart, so the stride is the number of
            // entities.
            for (std::size_t i = e; i < m_readyShare.size(); i += m_isTouched.size())
                m_readyShare[i] = 0;
        }
        m_touched.clear();
        return m_stopped ? Result::Stopped : Result::OverLimit;
    }
    return Result::Done;
}

// Moves the gathered results over and zeroes them, visiting only touched entities. The arrays are
// then ready for another count().
void WinCounter::flush(WinTotals &totals)
{
    const std::size_t entities = m_isTouched.size();
    const auto places = static_cast<std::size_t>(m_places);
    for (int entity : m_touched) {
        const auto e = static_cast<std::size_t>(entity);
        m_isTouched[e] = 0;
        totals.wins[e] += m_wins[e];
        totals.ties[e] += m_ties[e];
        m_wins[e] = m_ties[e] = 0;
        for (std::size_t place = 0; place < places; ++place) {
            double &share = m_placeShare[e * places + place];
            totals.placeShare[e * places + place].add(share);
            share = 0;
        }
        for (std::size_t i = e; i < m_readyShare.size(); i += entities) {
            totals.readyShare[i].add(m_readyShare[i]);
            m_readyShare[i] = 0;
        }
    }
    m_touched.clear();
}

// Lists an entity once, however often it is credited. Whoever adds to an entity's results must
// call this too, or flush() and the clean-up in count() would pass over them.
void WinCounter::touch(int entity)
{
    char &touched = m_isTouched[static_cast<std::size_t>(entity)];
    if (!touched) {
        touched = 1;
        m_touched.push_back(entity);
    }
}

// Returns the factor by which the pair changes the chance of the path, opens the slots below it in
// the frontier and notes the ready game its entry settles. The slot must have been taken from the
// frontier first.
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

// Takes back only the ready result; the caller puts the frontier right with drop() and restore().
void WinCounter::undecide(int pair)
{
    const int game = m_sub.problem().firstReadyGame(m_sub.problem().pairEntry(pair));
    if (game != kNone)
        m_readyResult[static_cast<std::size_t>(game)] = kNone;
}

// The work limit is compared at every call, but the shared stop flag is read only after another
// kStopCheckWork units. The limit can be overrun by the work done between two calls.
bool WinCounter::stopNow()
{
    if (m_work > m_workLimit)
        m_overLimit = true;
    if (m_work >= m_nextStopCheck) {
        m_nextStopCheck = m_work + kStopCheckWork;
        m_stopped = m_stop.load(std::memory_order_relaxed);
    }
    return m_stopped || m_overLimit;
}

// Example for three paid places: with guaranteed totals of 50 (two players), 40 and 30 (one player
// each), the players add up to 2 and then 3, so the cut is 40. An entity that can just reach 40
// stays, since it could tie. With fewer players than places the cut keeps its lowest value and
// nobody is dropped.
int WinCounter::keepContenders(ScoreLevel &level)
{
    // Only entities that can reach the paid places' lowest guaranteed total can be paid anywhere below: for
    // the winner alone, the best guaranteed total.
    Score cut = std::numeric_limits<Score>::min();
    if (m_places == 1) {
        cut = *std::max_element(level.least.begin(), level.least.begin() + level.size);
    } else {
        std::vector<int> &order = m_order;
        order.resize(static_cast<std::size_t>(level.size));
        for (int i = 0; i < level.size; ++i)
            order[static_cast<std::size_t>(i)] = i;
        // With at least one player in each entity, this many entities are enough to fill the
        // places, so the rest need no sorting.
        const auto firstOnes = std::min<std::size_t>(order.size(), static_cast<std::size_t>(m_places));
        std::partial_sort(
            order.begin(), order.begin() + std::ptrdiff_t(firstOnes), order.end(),
            [&](int a, int b) { return level.least[std::size_t(a)] > level.least[std::size_t(b)]; });
        int players = 0;
        for (std::size_t i = 0; i < firstOnes; ++i) {
            const int k = order[i];
            players += m_sub.problem().entity(level.ids[std::size_t(k)]).players;
            if (players >= m_places) {
                cut = level.least[std::size_t(k)];
                break;
            }
        }
    }
    return keepWhere(level, [&](int i) { return level.most[std::size_t(i)] >= cut; });
}

// Catches what separate bounds miss. If one entity has 20 points, another 18, and both gain the
// same 0 or 10 from the only open slot, their ranges 20 to 30 and 18 to 28 overlap, yet the first
// is always 2 ahead. Only a lead above 0 drops an entity, because level points would share first
// place. A leader may itself be dropped: whoever is surely ahead of it is also surely ahead of
// those it dropped. This holds for first place only.
int WinCounter::dropBehindLeader(ScoreLevel &level)
{
    // The few entities with the most sure points, taken out before the level is compacted, which may write
    // over their places.
    constexpr std::size_t kLeaders = 3;
    std::vector<int> &order = m_order;
    order.resize(static_cast<std::size_t>(level.size));
    for (int i = 0; i < level.size; ++i)
        order[static_cast<std::size_t>(i)] = i;
    const std::size_t leaders = std::min(kLeaders, order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(leaders), order.end(), [&](int a, int b) {
        return level.least[std::size_t(a)] > level.least[std::size_t(b)];
    });
    std::array<int, kLeaders> leaderIds{};
    std::array<Score, kLeaders> leaderNow{};
    for (std::size_t r = 0; r < leaders; ++r) {
        leaderIds[r] = level.ids[std::size_t(order[r])];
        leaderNow[r] = level.now[std::size_t(order[r])];
    }
    return keepWhere(level, [&](int i) {
        const int id = level.ids[std::size_t(i)];
        for (std::size_t r = 0; r < leaders; ++r) {
            if (leaderIds[r] != id &&
                leastLeadOver(leaderIds[r], id, leaderNow[r] - level.now[std::size_t(i)]) > 0)
                return false;
        }
        return true;
    });
}

// Replaces the range of a waiting bonus by its value, for those of the two who picked the waiting
// pair. With a range of 0 to 5 and a bonus of 3, `now` and `least` rise by 3 and `most` falls by
// 2.
void WinCounter::settleBonus(Two &two, int waiting, int loser) const
{
    const Problem &problem = m_sub.problem();
    const Score bonus = problem.bonusAgainst(waiting, loser);
    for (int i = 0; i < 2; ++i) {
        if (!problem.picked(two.id[i], waiting))
            continue;
        two.now[i] += bonus;
        two.most[i] += bonus - problem.bonusMost(waiting);
        two.least[i] += bonus - problem.bonusLeast(waiting);
    }
}

// Adds to the present lead the least difference each open slot can make, with the slot's winner
// chosen for the worst. The slots are treated as independent, so the result may be lower than any
// real outcome gives but never higher than the true least lead. The cost counts as work, so that
// the limit covers it.
Score WinCounter::leastLeadOver(int leader, int other, Score lead)
{
    const Problem &problem = m_sub.problem();
    const auto a = static_cast<std::size_t>(leader);
    const auto b = static_cast<std::size_t>(other);
    const bool bonuses = problem.defersBonus();
    for (int f = 0; f < m_frontier.size(); ++f) {
        const Frontier::Slot &top = m_frontier[f];
        for (int slot : m_sub.subtreeSlots(top.slot)) {
            Score least = std::numeric_limits<Score>::max();
            const std::vector<int> &pairs = m_sub.candidatePairs(slot);
            // Bonuses part the two only where they picked differently.
            const int pickA = bonuses ? problem.pickIdAt(leader, slot) : kNone;
            const int pickB = bonuses ? problem.pickIdAt(other, slot) : kNone;
            if (pickA != pickB) {
                for (int pair : pairs)
                    least = std::min(least, problem.hitRow(pair)[a] - problem.hitRow(pair)[b] +
                                                leastBonusDifference(pair, pickA, pickB));
            } else {
                for (int pair : pairs)
                    least = std::min(least, problem.hitRow(pair)[a] - problem.hitRow(pair)[b]);
            }
            lead += least;
            m_work += pairs.size();
        }
        // The bonus the frontier slot's winner settles for the entry waiting above it.
        if (const int waiting = m_sub.waitingAbove(top.slot, top.opponent); waiting != kNone) {
            const int slot = problem.pairSlot(waiting);
            lead +=
                leastBonusDifference(waiting, problem.pickIdAt(leader, slot), problem.pickIdAt(other, slot));
        }
    }
    return lead;
}

Score WinCounter::leastBonusDifference(int pair, int pickA, int pickB) const
{
    // Both earn the same bonus when both picked the pair: it cancels out. A pair whose bonus does not wait
    // for its loser has a range of 0.
    const Problem &problem = m_sub.problem();
    const int name = problem.pairNameId(pair);
    // The test against kNone keeps a pair without a name from matching an entity without a pick.
    const bool pickedA = name != kNone && name == pickA;
    const bool pickedB = name != kNone && name == pickB;
    if (pickedA == pickedB)
        return 0;
    // For a bonus between 1 and 4, the lead grows by at least 1 when only the first picked the
    // pair, and shrinks by up to 4 when only the second did.
    return pickedA ? problem.bonusLeast(pair) : -problem.bonusMost(pair);
}

// True when every two entities are either strictly apart or fixed on the same total. Ranges of 10
// to 12 and 12 to 12 are not settled, since the first may end behind or level. creditOrdered()
// depends on this to tell ties from leads.
bool WinCounter::orderSettled(const ScoreLevel &level)
{
    for (int a = 0; a < level.size; ++a) {
        const auto i = static_cast<std::size_t>(a);
        for (int b = a + 1; b < level.size; ++b) {
            const auto j = static_cast<std::size_t>(b);
            const bool apart = level.least[i] > level.most[j] || level.least[j] > level.most[i];
            const bool equal = level.least[i] == level.most[i] && level.least[j] == level.most[j] &&
                               level.least[i] == level.least[j];
            if (!apart && !equal)
                return false;
        }
    }
    return true;
}

// `chance` is the product of the factors decided so far; the frontier's own chance is multiplied
// in only when a subtree is credited. The level at `depth` can be compacted in place, because the
// caller builds it anew for each pair. The cheap ends come first: a settled result, then the
// tally, and only then a split on one more slot.
void WinCounter::visit(int depth, double chance, int open)
{
    if (stopNow())
        return;
    ScoreLevel &level = m_levels[static_cast<std::size_t>(depth)];
    m_work += std::uint64_t(level.size);
    int kept = keepContenders(level);
    // The tighter check is worth its cost only if there are too many contenders for the tally,
    // here 9 to 64.
    if (m_places == 1 && kept > kTalliedEntities && kept <= kMostCheckedContenders)
        kept = dropBehindLeader(level);
    if (m_places == 1) {
        bool settledTie = true;
        for (int i = 0; i < kept && settledTie; ++i) {
            const auto k = static_cast<std::size_t>(i);
            settledTie = level.most[k] == level.least[k] && level.most[k] == level.most[0];
        }
        // A single contender wins every outcome below, even if its own total is still open. With
        // an empty frontier the totals are final, and keepContenders() has left only those level
        // at the top.
        if (kept == 1 || settledTie || m_frontier.empty()) {
            creditFirst(level.ids.data(), kept, open, chance);
            return;
        }
    } else if (m_frontier.empty() || orderSettled(level)) {
        creditOrdered(level, open, chance);
        return;
    }
    if (tally(level.ids.data(), level.now.data(), kept, chance))
        return;
    if (kept == 2 && m_places == 1) {
        const Two two{{level.ids[0], level.ids[1]},
                      {level.now[0], level.now[1]},
                      {level.most[0], level.most[1]},
                      {level.least[0], level.least[1]}};
        visitTwo(two, chance, open);
        return;
    }

    // Both chances are kept so that the frontier can be set back to exactly these values, rather
    // than dividing factors out again.
    const double frontierChance = m_frontier.chance();
    int position = 0;
    const Frontier::Slot slot = m_frontier.take(m_sub, position);
    const double rest = m_frontier.chance();
    ScoreLevel &next = m_levels[static_cast<std::size_t>(depth + 1)];
    for (int pair : m_sub.candidatePairs(slot.slot)) {
        level.advance(m_sub, pair, slot.opponent, next);
        const double factor = decide(pair, slot.opponent);
        visit(depth + 1, chance * factor, open - m_sub.steps(pair));
        undecide(pair);
        // Removes the slots that decide() opened, so that the next pair starts from the same
        // frontier. Stopping breaks out of the loop instead of returning, so that restore() still
        // runs.
        m_frontier.drop(m_sub.siblingCount(pair), rest);
        if (m_stopped || m_overLimit)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

// The same search for two contenders and one paid place, with the totals passed along by value, so
// that no levels are needed and only the frontier and ready results have to be undone.
void WinCounter::visitTwo(const Two &two, double chance, int open)
{
    if (stopNow())
        return;
    m_work += 2;
    // The comparison is strict: where one's least equals the other's most, a tie is still possible
    // and the search must go on.
    if (two.least[0] > two.most[1] || two.least[1] > two.most[0]) {
        creditFirst(&two.id[two.least[0] > two.most[1] ? 0 : 1], 1, open, chance);
        return;
    }
    const bool settled = two.least[0] == two.most[0] && two.least[1] == two.most[1];
    if (settled || m_frontier.empty()) {
        // Settled apart, one of them would have been counted above.
        creditFirst(two.id, 2, open, chance);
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
            // Each pair has three values in a row in an entity's block: what it adds to the points
            // so far, to the most and to the least.
            const Score *values = blocks[i] + at;
            next.now[i] += values[0];
            next.most[i] += values[1];
            next.least[i] += values[2];
        }
        if (const int waiting = m_sub.waitingPair(pair, slot.opponent); waiting != kNone)
            settleBonus(next, waiting, m_sub.problem().pairEntry(pair));
        const double factor = decide(pair, slot.opponent);
        visitTwo(next, chance * factor, open - m_sub.steps(pair));
        undecide(pair);
        m_frontier.drop(m_sub.siblingCount(pair), rest);
        if (m_stopped || m_overLimit)
            break;
    }
    m_frontier.restore(slot, position, frontierChance);
}

// Returns false with nothing credited when there are too many entities or outcomes, and the caller
// then splits further.
bool WinCounter::tally(const int *ids, const Score *now, int count, double chance)
{
    if (count > kTalliedEntities || !m_tally.list(m_frontier, ids, count, kTalliedOutcomes))
        return false;
    // These stand outside the block below because `ids` and `now` may point into them until the
    // end of the function.
    std::array<int, FrontierTally::kMaxEntities> keptIds;
    std::array<Score, FrontierTally::kMaxEntities> keptNow;
    if (const unsigned unpaid = count > 2 ? m_tally.surelyUnpaid(now) : 0u; unpaid != 0) {
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            if ((unpaid >> k & 1u) != 0)
                continue;
            keptIds[static_cast<std::size_t>(kept)] = ids[k];
            keptNow[static_cast<std::size_t>(kept++)] = now[k];
        }
        ids = keptIds.data();
        now = keptNow.data();
        count = kept;
        // The tally's lists and its index k belong to the ids it was last given, so they have to
        // be made again for the entities kept.
        m_tally.list(m_frontier, ids, count, kTalliedOutcomes);
    }
    m_work += m_tally.combinations() * std::uint64_t(count);
    std::array<TallyTotals, FrontierTally::kMaxEntities> totals{};
    // Marked before count(), which writes straight into m_readyShare.
    for (int k = 0; k < count; ++k)
        touch(ids[k]);
    m_tally.count(now, chance, totals.data(), m_readyShare.data());
    const auto places = static_cast<std::size_t>(m_places);
    for (int k = 0; k < count; ++k) {
        const auto e = static_cast<std::size_t>(ids[k]);
        const TallyTotals &got = totals[static_cast<std::size_t>(k)];
        m_wins[e] += got.wins;
        m_ties[e] += got.ties;
        if (m_places == 1) {
            m_placeShare[e] += got.share;
        } else {
            const double *shares = m_tally.placeShares(k);
            for (std::size_t place = 0; place < places; ++place)
                m_placeShare[e * places + place] += shares[place];
        }
        // The tally has already split the shares by the ready games under the frontier, so only
        // games decided on the path here remain.
        splitShare(ids[k], got.share, false);
    }
    return true;
}

// All outcomes below go to these entities, level in first place. Three open games make 8 outcomes,
// and the chance is divided by players, not entities: one entity of two players gets ties and half
// the chance for each. `open` must be below 64, the width of the shift.
void WinCounter::creditFirst(const int *ids, int count, int open, double chance)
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
        touch(ids[i]);
        (first == 1 ? m_wins : m_ties)[e] += outcomes;
        addPlaceShare(ids[i], 0, share);
    }
}

// Needs a settled order or an empty frontier. Example for three places, counted from 0: behind one
// player on 30, an entity of two and an entity of one both stand on 20. For each of them `above`
// is 1 and `tied` is 3, so each player gets a third of the chance of places 1 and 2; the last of
// the tied places is unpaid.
void WinCounter::creditOrdered(const ScoreLevel &level, int open, double chance)
{
    const Problem &problem = m_sub.problem();
    chance *= m_frontier.chance();
    const std::uint64_t outcomes = std::uint64_t(1) << open;
    for (int a = 0; a < level.size; ++a) {
        const auto i = static_cast<std::size_t>(a);
        int above = 0;
        int tied = 0;
        for (int b = 0; b < level.size; ++b) {
            const auto j = static_cast<std::size_t>(b);
            const int players = problem.entity(level.ids[j]).players;
            if (level.least[j] > level.most[i])
                above += players;
            else if (!(level.most[j] < level.least[i]))
                tied += players; // settled equal, or the entity itself
        }
        if (above >= m_places)
            continue;
        const int entity = level.ids[i];
        touch(entity);
        if (above == 0)
            (tied == 1 ? m_wins : m_ties)[static_cast<std::size_t>(entity)] += outcomes;
        const double share = chance / tied;
        for (int place = above; place < std::min(above + tied, m_places); ++place)
            addPlaceShare(entity, place, share);
    }
}

void WinCounter::addPlaceShare(int entity, int place, double share)
{
    m_placeShare[static_cast<std::size_t>(entity) * static_cast<std::size_t>(m_places) +
                 static_cast<std::size_t>(place)] += share;
    // The split by ready games covers first place only.
    if (place == 0)
        splitShare(entity, share, true);
}

// A game already decided on the path takes the whole share on its side. With `below`, a game still
// open divides it by the upper team's chance: a share of 0.3 at 0.6 adds 0.18 to the upper side
// and 0.12 to the other.
void WinCounter::splitShare(int entity, double share, bool below)
{
    const Problem &problem = m_sub.problem();
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    const auto e = static_cast<std::size_t>(entity);
    double *readyShare = m_readyShare.data();
    for (std::size_t game = 0; game < m_readyResult.size(); ++game) {
        if (const int result = m_readyResult[game]; result != kNone) {
            readyShare[(game * 2 + std::size_t(result)) * entities + e] += share;
            continue;
        }
        if (!below)
            continue;
        // The frontier slot whose subtree holds the game.
        int slot = problem.readySlots()[game];
        // The climb ends because an undecided ready game lies beneath some frontier slot. The
        // frontier must therefore still be the one the share was credited for.
        while (!m_frontier.holds(slot))
            slot = problem.parentOf(slot);
        const double upper = m_sub.upperWinsChances(slot, m_frontier.opponentOf(slot))[game];
        readyShare[(game * 2) * entities + e] += share * upper;
        readyShare[(game * 2 + 1) * entities + e] += share * (1 - upper);
    }
}

} // namespace analysis
