/*
 * Does the arithmetic on rows of per-entity values: adding and subtracting rows, combining bounds,
 * and counting or locating entities by comparing their values. Each loop is written once as an
 * inline template, and a macro then wraps the templates in plain overloaded functions for the
 * three value widths. The functions keep no state and allocate nothing, so the caller owns every
 * row and must give each at least `count` elements. Sums are narrowed back to the row's type
 * without a check, so the caller must have chosen a width that holds them.
 */
#include "analysis/rowops.h"

namespace analysis::rowops {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The compiler builds one copy of a marked function per listed target, and the copy that suits the
// processor is bound at load time. "default" is the fallback for processors below both levels.
// Elsewhere the macro is empty and the loops are built once, with the build's own target options.
#define TARVESTA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TARVESTA_VECTOR_CLONES
#endif

namespace {

// The sum of two 16-bit values is computed as an int, hence the cast back. Position e depends on
// position e alone, so `out` may be the same row as `a` or `b`.
template <typename Value> inline void addRow(std::size_t count, const Value *a, const Value *b, Value *out)
{
    for (std::size_t e = 0; e < count; ++e)
        out[e] = static_cast<Value>(a[e] + b[e]);
}

// Values are relative to the player being placed, so a tie (0) counts as not above. With most {5,
// 3, 0}, least {2, -1, -4} and weights {1, 4, 2}, the first entity is certainly above, the second
// only possibly and the third not at all, which gives above 1 and uncertain 4.
template <typename Value>
inline Standing standingOf(std::size_t count, const Value *most, const Value *least,
                           const std::int32_t *weights)
{
    // Added up in 32 bits, the weights' own width, so that the vectors hold as many as they can: the weights
    // are players, of which there are fewer than 2^31.
    std::int32_t above = 0;
    std::int32_t uncertain = 0;
    for (std::size_t e = 0; e < count; ++e) {
        const bool certain = least[e] > 0;
        // Adding either the weight or 0 keeps the loop free of branches, which lets it be
        // vectorised.
        above += certain ? weights[e] : 0;
        uncertain += !certain && most[e] > 0 ? weights[e] : 0;
    }
    return {above, uncertain};
}

// With mostHits 7, own 4, belowMost 2 and besideMost 3, `most` becomes 3 + 2 + 3 = 8. `own` is
// subtracted at Score's width before narrowing, so only the difference has to fit in Value, not
// the points themselves.
template <typename Value>
inline void boundPairOf(std::size_t count, const Score *mostHits, const Score *leastHits, Score own,
                        const Value *belowMost, const Value *belowLeast, const Value *besideMost,
                        const Value *besideLeast, Value *most, Value *least, Value *slotMost,
                        Value *slotLeast, bool first)
{
    for (std::size_t e = 0; e < count; ++e) {
        most[e] = static_cast<Value>(static_cast<Value>(mostHits[e] - own) + belowMost[e] + besideMost[e]);
        least[e] =
            static_cast<Value>(static_cast<Value>(leastHits[e] - own) + belowLeast[e] + besideLeast[e]);
    }
    // The first candidate overwrites the slot's rows, so they need no filling beforehand. Passing
    // `first` as false too early would mix in whatever the rows held before.
    if (first) {
        for (std::size_t e = 0; e < count; ++e) {
            slotMost[e] = most[e];
            slotLeast[e] = least[e];
        }
        return;
    }
    // Later candidates can only widen the slot's range: a slot at 8 and -1 that meets a candidate
    // with 5 and -3 ends at 8 and -3.
    for (std::size_t e = 0; e < count; ++e) {
        slotMost[e] = most[e] > slotMost[e] ? most[e] : slotMost[e];
        slotLeast[e] = least[e] < slotLeast[e] ? least[e] : slotLeast[e];
    }
}

template <typename Value> inline Value maximumOf(std::size_t count, const Value *values)
{
    // Starting from the first value rather than 0 gives the right answer for a row of negatives,
    // but it reads values[0] even when `count` is 0.
    Value top = values[0];
    for (std::size_t e = 1; e < count; ++e)
        top = values[e] > top ? values[e] : top;
    return top;
}

template <typename Value> inline void subtractRow(std::size_t count, Value *a, const Value *b)
{
    for (std::size_t e = 0; e < count; ++e)
        a[e] = static_cast<Value>(a[e] - b[e]);
}

// Subtracting before narrowing lets large points go into a narrow row: 100000 less an offset of
// 99000 is stored as 1000, which fits in 16 bits although 100000 does not.
template <typename Value>
inline void offsetCopyOf(std::size_t count, const Score *from, Score offset, Value *to)
{
    for (std::size_t e = 0; e < count; ++e)
        to[e] = static_cast<Value>(from[e] - offset);
}

// Positions come out in ascending order. `positions` needs room for every match, which is `count`
// entries if the whole row equals the target.
template <typename Value>
inline std::size_t positionsOfValue(std::size_t count, const Value *values, Value target, int *positions)
{
    // Blocks are looked at whole, which the vector units do at once; only a block that holds the value is
    // gone through one by one.
    constexpr std::size_t kBlock = 64;
    std::size_t found = 0;
    for (std::size_t start = 0; start < count; start += kBlock) {
        // The last block may be short: 150 values are taken as 0 to 63, 64 to 127 and 128 to 149.
        const std::size_t end = start + kBlock < count ? start + kBlock : count;
        // Counts the whole block instead of stopping at the first match, since an early exit would
        // get in the way of vectorising.
        int matches = 0;
        for (std::size_t e = start; e < end; ++e)
            matches += values[e] == target ? 1 : 0;
        if (matches == 0)
            continue;
        for (std::size_t e = start; e < end; ++e) {
            if (values[e] == target)
                positions[found++] = static_cast<int>(e);
        }
    }
    return found;
}

// The comparison is strict, so entities level with the target add nothing: values {4, 7, 7, 9}
// with weights {1, 2, 3, 5} and target 7 give 5. The sum is kept in 32 bits, as in standingOf, and
// widened on return.
template <typename Value>
inline std::int64_t weightAboveOf(std::size_t count, const Value *values, Value target,
                                  const std::int32_t *weights)
{
    std::int32_t above = 0;
    for (std::size_t e = 0; e < count; ++e)
        above += values[e] > target ? weights[e] : 0;
    return above;
}

} // namespace

// The clone attribute sits on these wrappers, and the templates get each target's instructions by
// being inlined into them. The header undefines its own macro of this name, which leaves it free
// for the definitions here; the signatures must stay in step with the declarations there.
#define TARVESTA_ROWOPS_FOR(Value)                                                                           \
    TARVESTA_VECTOR_CLONES void add(std::size_t count, const Value *a, const Value *b, Value *out)           \
    {                                                                                                        \
        addRow(count, a, b, out);                                                                            \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES Standing standing(std::size_t count, const Value *most, const Value *least,       \
                                             const std::int32_t *weights)                                    \
    {                                                                                                        \
        return standingOf(count, most, least, weights);                                                      \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES void boundPair(std::size_t count, const Score *mostHits, const Score *leastHits,  \
                                          Score own, const Value *belowMost, const Value *belowLeast,        \
                                          const Value *besideMost, const Value *besideLeast, Value *most,    \
                                          Value *least, Value *slotMost, Value *slotLeast, bool first)       \
    {                                                                                                        \
        boundPairOf(count, mostHits, leastHits, own, belowMost, belowLeast, besideMost, besideLeast, most,   \
                    least, slotMost, slotLeast, first);                                                      \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES Value maximum(std::size_t count, const Value *values)                             \
    {                                                                                                        \
        return maximumOf(count, values);                                                                     \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES void subtract(std::size_t count, Value *a, const Value *b)                        \
    {                                                                                                        \
        subtractRow(count, a, b);                                                                            \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES void offsetCopy(std::size_t count, const Score *from, Score offset, Value *to)    \
    {                                                                                                        \
        offsetCopyOf(count, from, offset, to);                                                               \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES std::size_t positionsOf(std::size_t count, const Value *values, Value target,     \
                                                   int *positions)                                           \
    {                                                                                                        \
        return positionsOfValue(count, values, target, positions);                                           \
    }                                                                                                        \
    TARVESTA_VECTOR_CLONES std::int64_t weightAbove(std::size_t count, const Value *values, Value target,    \
                                                    const std::int32_t *weights)                             \
    {                                                                                                        \
        return weightAboveOf(count, values, target, weights);                                                \
    }

// The three types must be distinct, because two that were the same would define the same functions
// twice.
TARVESTA_ROWOPS_FOR(std::int16_t)
TARVESTA_ROWOPS_FOR(std::int32_t)
TARVESTA_ROWOPS_FOR(Score)

} // namespace analysis::rowops
