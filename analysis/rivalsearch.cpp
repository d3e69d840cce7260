#include "analysis/rivalsearch.h"

#include "analysis/frontier.h"
#include "analysis/gamejudge.h"
#include "analysis/rowops.h"
#include "analysis/subproblem.h"
#include "analysis/widths.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace analysis {

namespace {

/// Stop requests are looked at once every so many nodes.
constexpr std::uint64_t kStopCheckNodes = 256;
constexpr std::uint64_t kNoBudget = std::numeric_limits<std::uint64_t>::max();

} // namespace

class RivalSearch::Core {
public:
    virtual ~Core() = default;
    virtual std::optional<Outcome> firstPlace(int entity) = 0;
    virtual AboveRange fewestAbove(int entity, std::uint64_t nodeBudget, int atLeast,
                                   const AboveRange *earlier) = 0;
    virtual AboveRange mostAbove(int entity, std::uint64_t nodeBudget, const AboveRange *earlier) = 0;
    virtual AboveRange fromBounds(int entity, bool fewest, const Score *most, const Score *least,
                                  int atLeast) = 0;

    bool stopped = false;
    std::uint64_t nodes = 0;
};

namespace {

template <typename Value> class SearchCore final : public RivalSearch::Core {
public:
    SearchCore(const Problem &problem, const OutcomeRows &rows, const std::atomic<bool> &stop);

    std::optional<Outcome> firstPlace(int entity) override;
    AboveRange fewestAbove(int entity, std::uint64_t nodeBudget, int atLeast,
                           const AboveRange *earlier) override;
    AboveRange mostAbove(int entity, std::uint64_t nodeBudget, const AboveRange *earlier) override;
    AboveRange fromBounds(int entity, bool fewest, const Score *most, const Score *least,
                          int atLeast) override;

    static std::size_t memoryFor(const Problem &problem);

private:
    enum class Goal { First, Fewest, Most };
    using Order = std::array<std::vector<int>, kSlotCount>;

    /// The entity's own block and, from it, each open slot's candidates in the order to try them.
    void orderFor(int entity);
    /// A search for the entity started: nothing stopped, no node visited, its candidates ordered.
    void startFor(int entity);
    /// The entity searched for, and every entity's bounds relative to it, by pair and slot.
    void prepareRows(int entity);
    /// What a deferred pair scores at most and least, relative to the entity, into m_mostHits, m_leastHits.
    void boundBonus(int pair, int entity, const Score *hits);
    void settleBonus(int depth, int waiting, int loser);
    /// The bounds at the root: the points so far less the entity's, plus the free bounds of every root slot.
    rowops::Standing rootStanding();
    /// The outcome in which every game goes the first way `order` tries.
    Outcome greedy(const Order &order) const;
    void completeFrom(int slot, const Order &order, Outcome &outcome) const;
    int aboveIn(const Outcome &outcome, int entity);

    /// The outcome a search for the fewest or the most players above starts from, and its count: where an
    /// earlier search stopped, with what it found, or the outcome the order tries first, improved game by
    /// game.
    void startFrom(int entity, Goal goal, const AboveRange *earlier);
    /// Searches from the start, or on from `resumeAt` (see AboveRange).
    void search(Goal goal, std::uint64_t budget, const std::vector<int> &resumeAt = {});
    void visit(int depth);
    /// The range the search gives: proved when it was not cut short, or else up to what it left unexplored,
    /// with where it stopped.
    AboveRange rangeFound();
    /// The outcome of the decisions down to `depth`, the rest completed the first way the order tries.
    Outcome outcomeAt(int depth) const;
    void noteUnexplored(const rowops::Standing &standing);
    const Order &orderOf(Goal goal) const { return goal == Goal::Most ? m_against : m_favourable; }

    Value *row(std::size_t index) { return m_rows.data() + index * m_stride; }
    Value *mostDrop(int pair) { return row(std::size_t(pair) * 2); }
    Value *leastRise(int pair) { return row(std::size_t(pair) * 2 + 1); }
    Value *freeMax(int slot) { return row(m_freeRows + std::size_t(slot) * 2); }
    Value *freeMin(int slot) { return row(m_freeRows + std::size_t(slot) * 2 + 1); }
    Value *zeros() { return row(m_zeroRow); }
    Value *most(int depth) { return m_most.data() + static_cast<std::size_t>(depth) * m_stride; }
    Value *least(int depth) { return m_least.data() + static_cast<std::size_t>(depth) * m_stride; }

    const Problem &m_problem;
    const OutcomeRows &m_outcomeRows;
    OutcomeRows::Scratch m_scratch;
    GameJudge m_judge;      ///< improves the outcomes the searches start from
    Subproblem m_structure; ///< this search's own, for the frontier's chances it keeps
    const std::atomic<bool> &m_stop;
    std::size_t m_stride;
    std::size_t m_freeRows;
    std::size_t m_zeroRow;
    /// mostDrop and leastRise rows of every pair, freeMax and freeMin rows of every slot, a row of zeros.
    std::vector<Value> m_rows;
    std::vector<Value> m_most; ///< every entity's bounds on its points less the entity's, at each depth
    std::vector<Value> m_least;
    std::vector<std::int32_t> m_weights; ///< players of each entity; 0 for the searched one
    std::vector<Score> m_points;
    std::vector<Score> m_ownBlock;
    std::vector<Score> m_mostHits;
    std::vector<Score> m_leastHits;
    Order m_favourable; ///< the winner that leaves the entity the most points first
    Order m_against;    ///< the winner that leaves it the fewest first
    int m_orderedEntity = kNone;
    int m_rowsEntity = kNone;
    SearchFrontier m_frontier;
    std::array<int, kSlotCount + 1> m_path{};
    std::array<int, kSlotCount + 1> m_tried{}; ///< the candidate being tried at each depth
    std::vector<int> m_resumeAt;               ///< the path to go down again first, then where it stopped
    std::size_t m_replaying = 0;               ///< the depths of m_resumeAt still to go down

    int m_entity = kNone;
    Goal m_goal = Goal::First;
    std::int64_t m_best = 0;       ///< the best count an outcome was found to give
    std::int64_t m_bound = 0;      ///< the root's bound: reaching it ends the search
    std::int64_t m_unexplored = 0; ///< the best bound of what the budget left unexplored
    std::uint64_t m_budget = 0;
    bool m_done = false;
    bool m_exhausted = false;
    bool m_found = false;
    Outcome m_outcome{};
};

template <typename Value>
SearchCore<Value>::SearchCore(const Problem &problem, const OutcomeRows &rows, const std::atomic<bool> &stop)
    : m_problem(problem)
    , m_outcomeRows(rows)
    , m_judge(problem, rows)
    , m_structure(problem)
    , m_stop(stop)
    , m_stride(static_cast<std::size_t>(problem.entityCount()))
    , m_freeRows(static_cast<std::size_t>(problem.pairCount()) * 2)
    , m_zeroRow(m_freeRows + kSlotCount * 2)
    , m_weights(m_stride)
    , m_points(m_stride)
    , m_ownBlock(m_structure.blockSize())
    , m_mostHits(problem.defersBonus() ? m_stride : 0)
    , m_leastHits(problem.defersBonus() ? m_stride : 0)
{
    for (std::size_t e = 0; e < m_stride; ++e)
        m_points[e] = problem.entity(int(e)).points;
}

template <typename Value> std::size_t SearchCore<Value>::memoryFor(const Problem &problem)
{
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    const std::size_t rows = static_cast<std::size_t>(problem.pairCount()) * 2 + kSlotCount * 2 + 1;
    const std::size_t levels = 2 * (kSlotCount + 1);
    return (rows + levels) * entities * sizeof(Value) + entities * (sizeof(std::int32_t) + 2 * sizeof(Score));
}

template <typename Value> void SearchCore<Value>::orderFor(int entity)
{
    if (entity == m_orderedEntity)
        return;
    m_structure.blockOf(entity, m_ownBlock.data());
    const Score *own = m_ownBlock.data();
    for (int slot : m_problem.openSlots()) {
        const auto index = static_cast<std::size_t>(slot);
        m_favourable[index] = m_structure.candidatePairs(slot);
        std::stable_sort(m_favourable[index].begin(), m_favourable[index].end(), [own](int a, int b) {
            const Score mostA = own[Subproblem::mostDropAt(a)], mostB = own[Subproblem::mostDropAt(b)];
            const Score leastA = own[Subproblem::leastRiseAt(a)], leastB = own[Subproblem::leastRiseAt(b)];
            return mostA != mostB ? mostA > mostB : leastA > leastB;
        });
        m_against[index] = m_structure.candidatePairs(slot);
        std::stable_sort(m_against[index].begin(), m_against[index].end(), [own](int a, int b) {
            const Score mostA = own[Subproblem::mostDropAt(a)], mostB = own[Subproblem::mostDropAt(b)];
            const Score leastA = own[Subproblem::leastRiseAt(a)], leastB = own[Subproblem::leastRiseAt(b)];
            return leastA != leastB ? leastA < leastB : mostA < mostB;
        });
    }
    m_orderedEntity = entity;
}

template <typename Value> void SearchCore<Value>::startFor(int entity)
{
    stopped = false;
    nodes = 0;
    orderFor(entity);
}

template <typename Value> void SearchCore<Value>::prepareRows(int entity)
{
    m_entity = entity;
    if (entity == m_rowsEntity)
        return;
    if (m_rows.empty()) {
        m_rows.assign((m_zeroRow + 1) * m_stride, 0);
        m_most.resize((kSlotCount + 1) * m_stride);
        m_least.resize((kSlotCount + 1) * m_stride);
    }
    for (const Subproblem::BuildStep &step : m_structure.buildSteps()) {
        const bool below = step.below != kNone;
        const bool beside = step.beside != kNone;
        const Score *hits = m_problem.hitRow(step.pair);
        const Score *mostHits = hits;
        const Score *leastHits = hits;
        if (m_problem.isDeferred(step.pair)) {
            boundBonus(step.pair, entity, hits);
            mostHits = m_mostHits.data();
            leastHits = m_leastHits.data();
        }
        rowops::boundPair(m_stride, mostHits, leastHits, hits[entity], below ? mostDrop(step.below) : zeros(),
                          below ? leastRise(step.below) : zeros(), beside ? freeMax(step.beside) : zeros(),
                          beside ? freeMin(step.beside) : zeros(), mostDrop(step.pair), leastRise(step.pair),
                          freeMax(step.slot), freeMin(step.slot), step.first);
    }
    // The pairs' bounds become changes to their slot's free bounds.
    for (const Subproblem::BuildStep &step : m_structure.buildSteps()) {
        rowops::subtract(m_stride, mostDrop(step.pair), freeMax(step.slot));
        rowops::subtract(m_stride, leastRise(step.pair), freeMin(step.slot));
    }
    for (std::size_t e = 0; e < m_stride; ++e)
        m_weights[e] = int(e) == entity ? 0 : m_problem.entity(int(e)).players;
    m_rowsEntity = entity;
}

/// What a deferred pair scores for each entity, less what it scores for the searched one, at most and at
/// least over the teams it may beat: entities that picked as the searched one did earn the same bonus.
template <typename Value> void SearchCore<Value>::boundBonus(int pair, int entity, const Score *hits)
{
    const Score most = m_problem.bonusMost(pair);
    const Score least = m_problem.bonusLeast(pair);
    const bool ownPick = m_problem.picked(entity, pair);
    for (std::size_t e = 0; e < m_stride; ++e) {
        m_mostHits[e] = hits[e] + (ownPick ? -least : 0);
        m_leastHits[e] = hits[e] + (ownPick ? -most : 0);
    }
    for (int e : m_problem.pickers(pair)) {
        const auto k = static_cast<std::size_t>(e);
        m_mostHits[k] = hits[k] + (ownPick ? 0 : most);
        m_leastHits[k] = hits[k] + (ownPick ? 0 : least);
    }
}

/// The bonus of the pair waiting above a frontier slot, now that its entry beats `loser`, replaces its range
/// in the bounds at `depth`.
template <typename Value> void SearchCore<Value>::settleBonus(int depth, int waiting, int loser)
{
    const Score bonus = m_problem.bonusAgainst(waiting, loser);
    const Score most = m_problem.bonusMost(waiting);
    const Score least = m_problem.bonusLeast(waiting);
    Value *mostRow = this->most(depth);
    Value *leastRow = this->least(depth);
    if (!m_problem.picked(m_entity, waiting)) {
        for (int e : m_problem.pickers(waiting)) {
            mostRow[e] = static_cast<Value>(mostRow[e] + (bonus - most));
            leastRow[e] = static_cast<Value>(leastRow[e] + (bonus - least));
        }
        return;
    }
    // The searched entity earns it: every entity that did not pick it falls behind by it.
    for (std::size_t e = 0; e < m_stride; ++e) {
        mostRow[e] = static_cast<Value>(mostRow[e] + (least - bonus));
        leastRow[e] = static_cast<Value>(leastRow[e] + (most - bonus));
    }
    for (int e : m_problem.pickers(waiting)) {
        mostRow[e] = static_cast<Value>(mostRow[e] - (least - bonus));
        leastRow[e] = static_cast<Value>(leastRow[e] - (most - bonus));
    }
}

template <typename Value> rowops::Standing SearchCore<Value>::rootStanding()
{
    Value *mostRow = most(0);
    Value *leastRow = least(0);
    const Score own = m_points[static_cast<std::size_t>(m_entity)];
    rowops::offsetCopy(m_stride, m_points.data(), own, mostRow);
    rowops::offsetCopy(m_stride, m_points.data(), own, leastRow);
    for (int slot : m_structure.roots()) {
        rowops::add(m_stride, mostRow, freeMax(slot), mostRow);
        rowops::add(m_stride, leastRow, freeMin(slot), leastRow);
    }
    return rowops::standing(m_stride, mostRow, leastRow, m_weights.data());
}

template <typename Value>
void SearchCore<Value>::completeFrom(int slot, const Order &order, Outcome &outcome) const
{
    const int pair = order[static_cast<std::size_t>(slot)].front();
    applyPair(m_problem, pair, outcome);
    const int *siblings = m_structure.siblings(pair);
    for (int i = 0; i < m_structure.siblingCount(pair); ++i)
        completeFrom(siblings[i], order, outcome);
}

template <typename Value> Outcome SearchCore<Value>::greedy(const Order &order) const
{
    Outcome outcome = emptyOutcome();
    for (int root : m_structure.roots())
        completeFrom(root, order, outcome);
    return outcome;
}

template <typename Value> int SearchCore<Value>::aboveIn(const Outcome &outcome, int entity)
{
    return m_outcomeRows.playersAbove(outcome, entity, m_scratch);
}

template <typename Value> std::optional<Outcome> SearchCore<Value>::firstPlace(int entity)
{
    startFor(entity);
    // Most who can still finish first do so with their own picks: that costs one outcome scored.
    Outcome own = greedy(m_favourable);
    if (aboveIn(own, entity) == 0)
        return own;
    prepareRows(entity);
    if (rootStanding().above > 0)
        return std::nullopt;
    search(Goal::First, kNoBudget);
    if (m_found && !stopped)
        return m_outcome;
    return std::nullopt;
}

template <typename Value>
AboveRange SearchCore<Value>::fewestAbove(int entity, std::uint64_t nodeBudget, int atLeast,
                                          const AboveRange *earlier)
{
    startFor(entity);
    prepareRows(entity);
    const rowops::Standing root = rootStanding();
    m_bound = std::max<std::int64_t>(root.above, atLeast);
    startFrom(entity, Goal::Fewest, earlier);
    if (m_best > m_bound) {
        search(Goal::Fewest, nodeBudget, earlier ? earlier->resumeAt : std::vector<int>{});
        return rangeFound();
    }
    return AboveRange{int(m_best), int(m_best), m_outcome, {}};
}

template <typename Value>
AboveRange SearchCore<Value>::mostAbove(int entity, std::uint64_t nodeBudget, const AboveRange *earlier)
{
    startFor(entity);
    prepareRows(entity);
    const rowops::Standing root = rootStanding();
    m_bound = root.above + root.uncertain;
    startFrom(entity, Goal::Most, earlier);
    if (m_best < m_bound) {
        search(Goal::Most, nodeBudget, earlier ? earlier->resumeAt : std::vector<int>{});
        return rangeFound();
    }
    return AboveRange{int(m_best), int(m_best), m_outcome, {}};
}

template <typename Value> void SearchCore<Value>::startFrom(int entity, Goal goal, const AboveRange *earlier)
{
    if (earlier && !earlier->resumeAt.empty()) {
        m_outcome = earlier->outcome;
        m_best = goal == Goal::Most ? earlier->low : earlier->high;
        return;
    }
    m_outcome = greedy(orderOf(goal));
    m_best = m_judge.climb(m_outcome, entity, goal == Goal::Most);
}

template <typename Value> AboveRange SearchCore<Value>::rangeFound()
{
    if (!m_exhausted)
        return AboveRange{int(m_best), int(m_best), m_outcome, {}};
    if (m_goal == Goal::Most)
        return AboveRange{int(m_best), int(std::max(m_unexplored, m_best)), m_outcome, m_resumeAt};
    return AboveRange{int(std::clamp(m_unexplored, m_bound, m_best)), int(m_best), m_outcome, m_resumeAt};
}

template <typename Value>
AboveRange SearchCore<Value>::fromBounds(int entity, bool fewest, const Score *most, const Score *least,
                                         int atLeast)
{
    startFor(entity);
    const Outcome outcome = greedy(fewest ? m_favourable : m_against);
    const int reached = aboveIn(outcome, entity);
    const auto e = static_cast<std::size_t>(entity);
    int bound = 0;
    for (std::size_t f = 0; f < m_stride; ++f) {
        if (f == e)
            continue;
        // For the fewest: rivals certainly ahead; for the most: rivals that may be.
        if (fewest ? least[f] > most[e] : most[f] > least[e])
            bound += m_problem.entity(int(f)).players;
    }
    if (fewest)
        return AboveRange{std::min(std::max(bound, atLeast), reached), reached, outcome, {}};
    return AboveRange{reached, std::max(bound, reached), outcome, {}};
}

template <typename Value>
void SearchCore<Value>::search(Goal goal, std::uint64_t budget, const std::vector<int> &resumeAt)
{
    m_resumeAt = resumeAt;
    m_replaying = resumeAt.size();
    m_goal = goal;
    m_budget = budget;
    m_done = false;
    m_exhausted = false;
    m_found = false;
    m_unexplored = goal == Goal::Most ? std::numeric_limits<std::int64_t>::min()
                                      : std::numeric_limits<std::int64_t>::max();
    m_frontier.reset(m_structure);
    visit(0);
}

template <typename Value> void SearchCore<Value>::noteUnexplored(const rowops::Standing &standing)
{
    if (m_goal == Goal::Most)
        m_unexplored = std::max(m_unexplored, standing.above + standing.uncertain);
    else
        m_unexplored = std::min(m_unexplored, standing.above);
}

template <typename Value> Outcome SearchCore<Value>::outcomeAt(int depth) const
{
    Outcome outcome = emptyOutcome();
    for (int d = 0; d < depth; ++d)
        applyPair(m_problem, m_path[static_cast<std::size_t>(d)], outcome);
    const Order &order = orderOf(m_goal);
    for (int i = 0; i < m_frontier.size(); ++i)
        completeFrom(m_frontier[i].slot, order, outcome);
    return outcome;
}

template <typename Value> void SearchCore<Value>::visit(int depth)
{
    const rowops::Standing standing = rowops::standing(m_stride, most(depth), least(depth), m_weights.data());
    const bool settled = standing.uncertain == 0 || m_frontier.empty();
    switch (m_goal) {
    case Goal::First:
        if (standing.above > 0)
            return;
        if (settled) {
            m_outcome = outcomeAt(depth);
            m_found = m_done = true;
            return;
        }
        break;
    case Goal::Fewest:
        if (standing.above >= m_best)
            return;
        if (settled) {
            m_best = standing.above;
            m_outcome = outcomeAt(depth);
            m_done = m_best == m_bound;
            return;
        }
        break;
    case Goal::Most:
        if (standing.above + standing.uncertain <= m_best)
            return;
        if (settled) {
            m_best = standing.above;
            m_outcome = outcomeAt(depth);
            m_done = m_best == m_bound;
            return;
        }
        break;
    }
    if (++nodes > m_budget) {
        m_exhausted = true;
        m_resumeAt.assign(m_tried.begin(), m_tried.begin() + depth);
        noteUnexplored(standing);
        return;
    }
    if (nodes % kStopCheckNodes == 0 && m_stop.load(std::memory_order_relaxed)) {
        stopped = true;
        return;
    }

    const double frontierChance = m_frontier.chance();
    int position = 0;
    const SearchFrontier::Slot slot = m_frontier.take(m_structure, position);
    const double rest = m_frontier.chance();
    const std::vector<int> &candidates = orderOf(m_goal)[static_cast<std::size_t>(slot.slot)];
    // Going on from where an earlier search stopped: the candidates before the one it was trying were
    // searched to the end.
    const auto at = static_cast<std::size_t>(depth);
    const std::size_t first = at < m_replaying ? static_cast<std::size_t>(m_resumeAt[at]) : 0;
    for (std::size_t i = first; i < candidates.size(); ++i) {
        const int pair = candidates[i];
        m_path[at] = pair;
        m_tried[at] = static_cast<int>(i);
        rowops::add(m_stride, most(depth), mostDrop(pair), most(depth + 1));
        rowops::add(m_stride, least(depth), leastRise(pair), least(depth + 1));
        if (const int waiting = m_structure.waitingPair(pair, slot.opponent); waiting != kNone)
            settleBonus(depth + 1, waiting, m_problem.pairEntry(pair));
        const int added = m_frontier.open(m_structure, pair);
        visit(depth + 1);
        m_replaying = std::min(m_replaying, at);
        m_frontier.drop(added, rest);
        if (m_done || stopped)
            break;
        if (m_exhausted) {
            if (i + 1 < candidates.size())
                noteUnexplored(standing);
            break;
        }
    }
    m_frontier.restore(slot, position, frontierChance);
}

} // namespace

RivalSearch::RivalSearch(const Problem &problem, const OutcomeRows &rows, const std::atomic<bool> &stop)
{
    switch (differenceWidth(problem)) {
    case RowWidth::Bits16:
        m_core = std::make_unique<SearchCore<std::int16_t>>(problem, rows, stop);
        break;
    case RowWidth::Bits32:
        m_core = std::make_unique<SearchCore<std::int32_t>>(problem, rows, stop);
        break;
    case RowWidth::Bits64:
        m_core = std::make_unique<SearchCore<Score>>(problem, rows, stop);
        break;
    }
}

RivalSearch::~RivalSearch() = default;

std::optional<Outcome> RivalSearch::firstPlace(int entity)
{
    return m_core->firstPlace(entity);
}

AboveRange RivalSearch::fewestAbove(int entity, std::uint64_t nodeBudget, int atLeast,
                                    const AboveRange *earlier)
{
    return m_core->fewestAbove(entity, nodeBudget, atLeast, earlier);
}

AboveRange RivalSearch::mostAbove(int entity, std::uint64_t nodeBudget, const AboveRange *earlier)
{
    return m_core->mostAbove(entity, nodeBudget, earlier);
}

AboveRange RivalSearch::fewestAboveFromBounds(int entity, const Score *most, const Score *least, int atLeast)
{
    return m_core->fromBounds(entity, true, most, least, atLeast);
}

AboveRange RivalSearch::mostAboveFromBounds(int entity, const Score *most, const Score *least)
{
    return m_core->fromBounds(entity, false, most, least, 0);
}

bool RivalSearch::stopped() const
{
    return m_core->stopped;
}

std::uint64_t RivalSearch::nodes() const
{
    return m_core->nodes;
}

std::size_t RivalSearch::memoryFor(const Problem &problem)
{
    switch (differenceWidth(problem)) {
    case RowWidth::Bits16:
        return SearchCore<std::int16_t>::memoryFor(problem);
    case RowWidth::Bits32:
        return SearchCore<std::int32_t>::memoryFor(problem);
    case RowWidth::Bits64:
        break;
    }
    return SearchCore<Score>::memoryFor(problem);
}

} // namespace analysis
