#pragma once

#include "analysis/problem.h"

#include <cstdint>
#include <limits>

namespace analysis {

/// How many bits the rows of a search or of the sampler need, from bounds on the values they can hold.
enum class RowWidth { Bits16, Bits32, Bits64 };

/// Rows of the searches hold differences between two entities' points: bounded by the spread of the points so
/// far plus twice, each way, the largest value of every open slot.
RowWidth differenceWidth(const Problem &problem);
/// The sampler's rows hold points: bounded by the largest points so far plus the largest value of every open
/// slot.
RowWidth pointsWidth(const Problem &problem);

} // namespace analysis
