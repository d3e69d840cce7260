#pragma once

#include "analysis/problem.h"

#include <array>

namespace analysis {

/// One way the open games can go: the entry that wins each open slot (kNone for a decided slot).
using Outcome = std::array<int, kSlotCount>;

/// An outcome with no open slot filled yet.
Outcome emptyOutcome();

/// The pair with which an entry wins an open slot on its path.
int pairOf(const Problem &problem, int slot, int entry);

/// Fills the slots a pair stands for: its entry wins every open slot of its path up to the pair's slot.
void applyPair(const Problem &problem, int pair, Outcome &outcome);

} // namespace analysis
