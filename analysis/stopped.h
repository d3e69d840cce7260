#pragma once

#include <stop_token>

namespace analysis {

/// Thrown by the steps that set a run up (the problem, the count's subproblem, the outcome rows), which take
/// long on large pools, when a stop is requested meanwhile; analyse() then returns nothing.
struct RunStopped {};

inline void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw RunStopped{};
}

} // namespace analysis
