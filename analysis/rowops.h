#pragma once

#include "analysis/problem.h"

#include <cstddef>
#include <cstdint>

/// Loops over a row of values, one per entity, written for the processor's vector units: each is built for
/// the widest vectors the processor has, chosen when the program starts.
namespace analysis::rowops {

/// out[e] = a[e] + b[e]
void add(std::size_t count, const Score *a, const Score *b, Score *out);

/// Players certainly above (least > 0) and possibly above (most > 0 but least not) a player whose points are
/// the zero the values are relative to, each entity counted with its weight.
struct Standing {
    std::int64_t above = 0;
    std::int64_t uncertain = 0;
};
Standing standing(std::size_t count, const Score *most, const Score *least, const std::int32_t *weights);

} // namespace analysis::rowops
