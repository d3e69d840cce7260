#include "analysis/outcome.h"

#include <algorithm>

namespace analysis {

Outcome emptyOutcome()
{
    Outcome outcome;
    outcome.fill(kNone);
    return outcome;
}

int pairOf(const Problem &problem, int slot, int entry)
{
    const Entry &team = problem.entry(entry);
    const auto step = std::find(team.path.begin(), team.path.end(), slot) - team.path.begin();
    return team.pairs[static_cast<std::size_t>(step)];
}

void applyPair(const Problem &problem, int pair, Outcome &outcome)
{
    const int entry = problem.pairEntry(pair);
    const Entry &team = problem.entry(entry);
    for (int step = 0; step <= problem.pairStep(pair); ++step)
        outcome[static_cast<std::size_t>(team.path[static_cast<std::size_t>(step)])] = entry;
}

} // namespace analysis
