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

private:
    template <typename Value> std::vector<bool> judge(const Outcome &outcome, int entity);

    const Problem &m_problem;
    const OutcomeRows &m_rows;
    OutcomeRows::Scratch m_scores;
    OutcomeRows::Scratch m_changed;
};

} // namespace analysis
