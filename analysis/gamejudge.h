#pragma once

#include "analysis/outcomerows.h"

#include <vector>

namespace analysis {

/// Tells which games of an outcome that puts an entity first matter to it.
class GameJudge {
public:
    GameJudge(const Problem &problem, const OutcomeRows &rows);

    /// For each open slot, in Problem::openSlots() order: whether the entity, first in the outcome, would no
    /// longer be first if the other team had won that game (and gone on to win the games the winner did).
    std::vector<bool> gamesThatMatter(const Outcome &outcome, int entity);

    /// Turns games of the outcome the other way, one at a time, while that puts more players above the
    /// entity (`more`) or fewer; the players above it in the outcome it ends at.
    int climb(Outcome &outcome, int entity, bool more);

private:
    template <typename Value> std::vector<bool> judge(const Outcome &outcome, int entity);
    template <typename Value> int climbAs(Outcome &outcome, int entity, bool more);
    /// The points of every entity with the slot's game gone the other way, into `changed`.
    template <typename Value>
    void otherWay(const Outcome &outcome, int slot, const Value *scores, Value *changed) const;
    template <typename Value>
    void moveBonuses(const Outcome &outcome, int slot, int last, Value *changed) const;

    const Problem &m_problem;
    const OutcomeRows &m_rows;
    OutcomeRows::Scratch m_scores;
    OutcomeRows::Scratch m_changed;
};

} // namespace analysis
