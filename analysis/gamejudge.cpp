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
        const int team = isSlotNode(child) && problem.isOpen(child) ? outcome[static_cast<std::size_t>(child)]
                                                                    : problem.entryOfNode(child);
        if (team != winner)
            return team;
    }
    return kNone;
}

} // namespace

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

/// Each game's other result changes the points of every entity at once: the loser takes the winner's place in
/// that slot and in every later one the winner won.
template <typename Value> std::vector<bool> GameJudge::judge(const Outcome &outcome, int entity)
{
    const Problem &problem = m_problem;
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    Value *scores = m_scores.values<Value>(entities);
    Value *changed = m_changed.values<Value>(entities);
    m_rows.scoreAs(outcome, scores);
    std::vector<bool> matters;
    for (int slot : problem.openSlots()) {
        const int winner = outcome[static_cast<std::size_t>(slot)];
        const int loser = loserAt(problem, outcome, slot);
        std::copy(scores, scores + entities, changed);
        for (int at = slot;
             at != kNone && problem.isOpen(at) && outcome[static_cast<std::size_t>(at)] == winner;
             at = problem.parentOf(at)) {
            rowops::add(entities, changed, m_rows.pairRow<Value>(pairOf(problem, at, loser)), changed);
            rowops::subtract(entities, changed, m_rows.pairRow<Value>(pairOf(problem, at, winner)));
        }
        const Value own = changed[static_cast<std::size_t>(entity)];
        matters.push_back(rowops::weightAbove(entities, changed, own, m_rows.players()) > 0);
    }
    return matters;
}

} // namespace analysis
