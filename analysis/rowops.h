#pragma once

#include "analysis/problem.h"

#include <cstddef>
#include <cstdint>

/// Loops over a row of values, one per entity, written for the processor's vector units: each is built for
/// the widest vectors the processor has, chosen when the program starts. The searches keep their rows in 32
/// bits when every sum of points fits, so that a vector holds twice as many entities; each loop therefore
/// comes for 32- and 64-bit values.
namespace analysis::rowops {

/// out[e] = a[e] + b[e]
void add(std::size_t count, const std::int32_t *a, const std::int32_t *b, std::int32_t *out);
void add(std::size_t count, const Score *a, const Score *b, Score *out);

/// Players certainly above (least > 0) and possibly above (most > 0 but least not) a player whose points are
/// the zero the values are relative to, each entity counted with its weight.
struct Standing {
    std::int64_t above = 0;
    std::int64_t uncertain = 0;
};
Standing standing(std::size_t count, const std::int32_t *most, const std::int32_t *least,
                  const std::int32_t *weights);
Standing standing(std::size_t count, const Score *most, const Score *least, const std::int32_t *weights);

/// True when some entity of positive weight has least > 0: a player certainly above.
bool anyAbove(std::size_t count, const std::int32_t *least, const std::int32_t *weights);
bool anyAbove(std::size_t count, const Score *least, const std::int32_t *weights);

/// One step of working out the bounds in every entity's row at once, for a pair (slot f, entry w): what the
/// pair scores (hits less `own`), plus the bounds of the pair below on the entry's path and of the open slot
/// beside it (rows of zeros where there are none), gives the most and least the entity can earn in f's
/// subtree given that w wins f; f's free bounds take the highest and lowest of these over its candidates
/// (`first` for its first candidate).
void boundPair(std::size_t count, const Score *hits, Score own, const std::int32_t *belowMost,
               const std::int32_t *belowLeast, const std::int32_t *besideMost,
               const std::int32_t *besideLeast, std::int32_t *most, std::int32_t *least,
               std::int32_t *slotMost, std::int32_t *slotLeast, bool first);
void boundPair(std::size_t count, const Score *hits, Score own, const Score *belowMost,
               const Score *belowLeast, const Score *besideMost, const Score *besideLeast, Score *most,
               Score *least, Score *slotMost, Score *slotLeast, bool first);

/// The largest value of a row of at least one.
Score maximum(std::size_t count, const Score *values);

/// a[e] -= b[e]
void subtract(std::size_t count, std::int32_t *a, const std::int32_t *b);
void subtract(std::size_t count, Score *a, const Score *b);

/// to[e] = from[e] - offset, narrowed to the row's type (the caller knows that it fits).
void offsetCopy(std::size_t count, const Score *from, Score offset, std::int32_t *to);
void offsetCopy(std::size_t count, const Score *from, Score offset, Score *to);

} // namespace analysis::rowops
