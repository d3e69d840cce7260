/*
 * Turns single games of an outcome the other way and compares one entity's points with the rest
 * after each turn. Both public calls pick the number type by row width and score the outcome once;
 * otherWay then derives the changed points from that base, and moveBonuses corrects the bonuses
 * that depend on who was beaten. gamesThatMatter only reads the outcome, while climb writes the
 * turns it accepts into it. Both share two scratch buffers, so calls on one object must not
 * overlap.
 */
#include "analysis/gamejudge.h"

#include "analysis/rowops.h"

#include <algorithm>

namespace analysis {

namespace {

/// The team that meets the slot's winner there: the other child's team.
int loserAt(const Problem &problem, const Outcome &outcome, int slot)
{
    const int winner = outcome[static_cast<std::size_t>(slot)];
    for (int side = 0; side < 2; ++side) {
        const int child = problem.childOf(slot, side);
        // An open child's team is read from the outcome, any other child's from the problem.
        // isSlotNode comes first, so that isOpen is asked only about slots.
        const int team = isSlotNode(child) && problem.isOpen(child) ? outcome[static_cast<std::size_t>(child)]
                                                                    : problem.entryOfNode(child);
        if (team != winner)
            return team;
    }
    return kNone;
}

} // namespace

// Keeps references to both arguments, which must outlive the judge.
GameJudge::GameJudge(const Problem &problem, const OutcomeRows &rows)
    : m_problem(problem)
    , m_rows(rows)
{
}

std::vector<bool> GameJudge::gamesThatMatter(const Outcome &outcome, int entity)
{
    switch (m_rows.width()) {
    case RowWidth::Bits16:
        return judge<std::int16_t>(outcome, entity);
    case RowWidth::Bits32:
        return judge<std::int32_t>(outcome, entity);
    case RowWidth::Bits64:
        break;
    }
    return judge<Score>(outcome, entity);
}

/// A game's other result changes the points of every entity at once: the loser takes the winner's place in
/// that slot and in every later one the winner won.
template <typename Value>
void GameJudge::otherWay(const Outcome &outcome, int slot, const Value *scores, Value *changed) const
{
    const Problem &problem = m_problem;
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    const int winner = outcome[static_cast<std::size_t>(slot)];
    const int loser = loserAt(problem, outcome, slot);
    std::copy(scores, scores + entities, changed);
    int last = slot;
    // If A beats B here, wins the next slot and loses the third, the rows of two slots are swapped
    // and last is the second one.
    for (int at = slot; at != kNone && problem.isOpen(at) && outcome[static_cast<std::size_t>(at)] == winner;
         at = problem.parentOf(at)) {
        rowops::add(entities, changed, m_rows.pairRow<Value>(problem.pairAt(at, loser)), changed);
        rowops::subtract(entities, changed, m_rows.pairRow<Value>(problem.pairAt(at, winner)));
        last = at;
    }
    if (problem.defersBonus())
        moveBonuses(outcome, slot, last, changed);
}

/// The bonuses that wait for the loser, as the other result of the slot's game moves them: the loser now
/// beats the winner there and whoever the winner beat further up, and the team that beat the winner next
/// beats the loser instead.
template <typename Value>
void GameJudge::moveBonuses(const Outcome &outcome, int slot, int last, Value *changed) const
{
    const Problem &problem = m_problem;
    const int winner = outcome[static_cast<std::size_t>(slot)];
    const int loser = loserAt(problem, outcome, slot);
    // With A beating B here and then C, A over B becomes B over A, and A over C becomes B over C.
    // The loop ends only at last, which must be the slot itself or one above it.
    for (int at = slot;; at = problem.parentOf(at)) {
        const int beaten = at == slot ? loser : loserAt(problem, outcome, at);
        m_rows.addBonus(changed, problem.pairAt(at, winner), beaten, -1);
        m_rows.addBonus(changed, problem.pairAt(at, loser), at == slot ? winner : beaten);
        if (at == last)
            break;
    }
    // If D then beat A, that win becomes one over B; D's own row stays as it was.
    const int above = problem.parentOf(last);
    if (above == kNone || !problem.isOpen(above))
        return;
    const int pair = problem.pairAt(above, outcome[static_cast<std::size_t>(above)]);
    m_rows.addBonus(changed, pair, winner, -1);
    m_rows.addBonus(changed, pair, loser);
}

template <typename Value> std::vector<bool> GameJudge::judge(const Outcome &outcome, int entity)
{
    const auto entities = static_cast<std::size_t>(m_problem.entityCount());
    Value *scores = m_scores.values<Value>(entities);
    Value *changed = m_changed.values<Value>(entities);
    m_rows.scoreAs(outcome, scores);
    std::vector<bool> matters;
    for (int slot : m_problem.openSlots()) {
        // Each turn starts again from the same scores, so the games are judged one at a time and
        // never in combination.
        otherWay(outcome, slot, scores, changed);
        const Value own = changed[static_cast<std::size_t>(entity)];
        matters.push_back(rowops::weightAbove(entities, changed, own, m_rows.players()) > 0);
    }
    return matters;
}

int GameJudge::climb(Outcome &outcome, int entity, bool more)
{
    switch (m_rows.width()) {
    case RowWidth::Bits16:
        return climbAs<std::int16_t>(outcome, entity, more);
    case RowWidth::Bits32:
        return climbAs<std::int32_t>(outcome, entity, more);
    case RowWidth::Bits64:
        break;
    }
    return climbAs<Score>(outcome, entity, more);
}

template <typename Value> int GameJudge::climbAs(Outcome &outcome, int entity, bool more)
{
    // A few passes over the games at most: each takes a row operation or two per game.
    constexpr int kPasses = 4;
    const Problem &problem = m_problem;
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    const auto e = static_cast<std::size_t>(entity);
    Value *scores = m_scores.values<Value>(entities);
    Value *changed = m_changed.values<Value>(entities);
    m_rows.scoreAs(outcome, scores);
    std::int64_t above = rowops::weightAbove(entities, scores, scores[e], m_rows.players());
    for (int pass = 0; pass < kPasses; ++pass) {
        bool better = false;
        for (int slot : problem.openSlots()) {
            otherWay(outcome, slot, scores, changed);
            const std::int64_t now = rowops::weightAbove(entities, changed, changed[e], m_rows.players());
            // A turn that leaves the count equal is passed over, so equally good results cannot
            // alternate. With `more` set and 3 players above, a turn giving 3 is skipped and one
            // giving 4 is taken.
            if (more ? now <= above : now >= above)
                continue;
            // Both teams are read before the outcome changes, since loserAt depends on it. The
            // loop then follows the same path that otherWay scored.
            const int winner = outcome[static_cast<std::size_t>(slot)];
            const int loser = loserAt(problem, outcome, slot);
            for (int at = slot;
                 at != kNone && problem.isOpen(at) && outcome[static_cast<std::size_t>(at)] == winner;
                 at = problem.parentOf(at))
                outcome[static_cast<std::size_t>(at)] = loser;
            // The accepted points become the base for the next slot, which keeps scores, above and
            // outcome in step.
            std::copy(changed, changed + entities, scores);
            above = now;
            better = true;
        }
        // A pass without a turn means no single game improves the count; after kPasses the climb
        // stops even if one still could.
        if (!better)
            break;
    }
    return static_cast<int>(above);
}

} // namespace analysis
