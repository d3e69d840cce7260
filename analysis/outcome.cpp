/*
 * Builds outcomes slot by slot, from one with kNone everywhere, by writing a pair's entry along
 * its path from step 0 through the pair's own step.
 */
#include "analysis/outcome.h"

namespace analysis {

Outcome emptyOutcome()
{
    Outcome outcome;
    outcome.fill(kNone);
    return outcome;
}

void applyPair(const Problem &problem, int pair, Outcome &outcome)
{
    const int entry = problem.pairEntry(pair);
    const Entry &team = problem.entry(entry);
    for (int step = 0; step <= problem.pairStep(pair); ++step)
        outcome[static_cast<std::size_t>(team.path[static_cast<std::size_t>(step)])] = entry;
}

} // namespace analysis
