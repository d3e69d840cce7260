#pragma once

#include "analysis/problem.h"

#include <array>
#include <vector>

namespace analysis {

/// One way the open games can go: the entry that wins each open slot (kNone for a decided slot).
using Outcome = std::array<int, kSlotCount>;

/// An outcome with no open slot filled yet.
Outcome emptyOutcome();

/// The pair with which an entry wins an open slot on its path.
int pairOf(const Problem &problem, int slot, int entry);

/// Fills the slots a pair stands for: its entry wins every open slot of its path up to the pair's slot.
void applyPair(const Problem &problem, int pair, Outcome &outcome);

/// Every entity's points in a complete outcome, into `scores` (one value per entity).
void scoreOutcome(const Problem &problem, const Outcome &outcome, std::vector<Score> &scores);

/// Players with more points than the entity's, given every entity's points.
int playersAbove(const Problem &problem, const std::vector<Score> &scores, int entity);

/// Tells which games of an outcome that puts an entity first matter to it.
class GameJudge {
public:
    explicit GameJudge(const Problem &problem);

    /// For each open slot, in Problem::openSlots() order: whether the entity, first in the outcome, would no
    /// longer be first if the other team had won that game (and gone on to win the games the winner did).
    std::vector<bool> gamesThatMatter(const Outcome &outcome, int entity);

private:
    const Problem &m_problem;
    std::vector<Score> m_largestHit; ///< per pair, the largest |value| any entity scores for it
    std::vector<Score> m_scores;
    std::vector<int> m_rivals;
};

} // namespace analysis
