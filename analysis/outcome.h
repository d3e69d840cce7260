#pragma once

#include "analysis/problem.h"

#include <array>

namespace analysis {

/// One way the open games can go: the entry that wins each open slot (kNone for a decided slot).
using Outcome = std::array<int, kSlotCount>;

/// An outcome with no open slot filled yet.
Outcome emptyOutcome();

/// Fills the slots a pair stands for: its entry wins every open slot of its path up to the pair's slot.
void applyPair(const Problem &problem, int pair, Outcome &outcome);

} // namespace analysis
