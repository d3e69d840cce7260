#pragma once

#include "analysis/problem.h"

#include <cstddef>
#include <cstdint>

/// Loops over a row of values, one per entity, written for the processor's vector units: each is built for
/// the widest vectors the processor has, chosen when the program starts. Rows are kept in 16 or 32 bits when
/// every sum of points they hold fits, so that a vector holds two or four times as many entities as in 64;
/// each loop therefore comes for 16-, 32- and 64-bit values.
namespace analysis::rowops {

/// Players certainly above (least > 0) and possibly above (most > 0 but least not) a player whose points are
/// the zero the values are relative to, each entity counted with its weight.
struct Standing {
    std::int64_t above = 0;
    std::int64_t uncertain = 0;
};

#define TARVESTA_ROWOPS_FOR(Value)                                                                           \
    /** out[e] = a[e] + b[e] */                                                                              \
    void add(std::size_t count, const Value *a, const Value *b, Value *out);                                 \
    Standing standing(std::size_t count, const Value *most, const Value *least,                              \
                      const std::int32_t *weights);                                                          \
    /** One step of working out the bounds in every entity's row at once, for a pair (slot f, entry w): what \
     * the pair scores (hits less `own`), plus the bounds of the pair below on the entry's path and of the   \
     * open slot beside it (rows of zeros where there are none), gives the most and least the entity can     \
     * earn in f's subtree given that w wins f (what the pair scores at most and at least: `mostHits` and    \
     * `leastHits`, the same row unless a bonus waits for the loser); f's free bounds take the highest and   \
     * lowest of these over its candidates (`first` for its first candidate). */                             \
    void boundPair(std::size_t count, const Score *mostHits, const Score *leastHits, Score own,              \
                   const Value *belowMost, const Value *belowLeast, const Value *besideMost,                 \
                   const Value *besideLeast, Value *most, Value *least, Value *slotMost, Value *slotLeast,   \
                   bool first);                                                                              \
    /** The largest value of a row of at least one. */                                                       \
    Value maximum(std::size_t count, const Value *values);                                                   \
    /** a[e] -= b[e] */                                                                                      \
    void subtract(std::size_t count, Value *a, const Value *b);                                              \
    /** to[e] = from[e] - offset, narrowed to the row's type (the caller knows that it fits). */             \
    void offsetCopy(std::size_t count, const Score *from, Score offset, Value *to);                          \
    /** The positions e with values[e] == target, into `positions`; how many there are. */                   \
    std::size_t positionsOf(std::size_t count, const Value *values, Value target, int *positions);           \
    /** The weights of the entities with values[e] > target, added up. */                                    \
    std::int64_t weightAbove(std::size_t count, const Value *values, Value target,                           \
                             const std::int32_t *weights);

TARVESTA_ROWOPS_FOR(std::int16_t)
TARVESTA_ROWOPS_FOR(std::int32_t)
TARVESTA_ROWOPS_FOR(Score)

#undef TARVESTA_ROWOPS_FOR

} // namespace analysis::rowops
