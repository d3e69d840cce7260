#include "analysis/rowops.h"

namespace analysis::rowops {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARVESTA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TARVESTA_VECTOR_CLONES
#endif

namespace {

template <typename Value> inline void addRow(std::size_t count, const Value *a, const Value *b, Value *out)
{
    for (std::size_t e = 0; e < count; ++e)
        out[e] = a[e] + b[e];
}

template <typename Value>
inline Standing standingOf(std::size_t count, const Value *most, const Value *least,
                           const std::int32_t *weights)
{
    std::int64_t above = 0;
    std::int64_t uncertain = 0;
    for (std::size_t e = 0; e < count; ++e) {
        const bool certain = least[e] > 0;
        above += certain ? weights[e] : 0;
        uncertain += !certain && most[e] > 0 ? weights[e] : 0;
    }
    return {above, uncertain};
}

template <typename Value>
inline bool anyAboveOf(std::size_t count, const Value *least, const std::int32_t *weights)
{
    // Summed rather than left early: a branch per entity would stop the loop being vectorised.
    std::int64_t above = 0;
    for (std::size_t e = 0; e < count; ++e)
        above += least[e] > 0 ? weights[e] : 0;
    return above > 0;
}

template <typename Value>
inline void boundPairOf(std::size_t count, const Score *hits, Score own, const Value *belowMost,
                        const Value *belowLeast, const Value *besideMost, const Value *besideLeast,
                        Value *most, Value *least, Value *slotMost, Value *slotLeast, bool first)
{
    for (std::size_t e = 0; e < count; ++e) {
        const auto hit = static_cast<Value>(hits[e] - own);
        most[e] = hit + belowMost[e] + besideMost[e];
        least[e] = hit + belowLeast[e] + besideLeast[e];
    }
    if (first) {
        for (std::size_t e = 0; e < count; ++e) {
            slotMost[e] = most[e];
            slotLeast[e] = least[e];
        }
        return;
    }
    for (std::size_t e = 0; e < count; ++e) {
        slotMost[e] = most[e] > slotMost[e] ? most[e] : slotMost[e];
        slotLeast[e] = least[e] < slotLeast[e] ? least[e] : slotLeast[e];
    }
}

template <typename Value> inline void subtractRow(std::size_t count, Value *a, const Value *b)
{
    for (std::size_t e = 0; e < count; ++e)
        a[e] -= b[e];
}

template <typename Value>
inline void offsetCopyOf(std::size_t count, const Score *from, Score offset, Value *to)
{
    for (std::size_t e = 0; e < count; ++e)
        to[e] = static_cast<Value>(from[e] - offset);
}

} // namespace

TARVESTA_VECTOR_CLONES
void add(std::size_t count, const std::int32_t *a, const std::int32_t *b, std::int32_t *out)
{
    addRow(count, a, b, out);
}

TARVESTA_VECTOR_CLONES
void add(std::size_t count, const Score *a, const Score *b, Score *out)
{
    addRow(count, a, b, out);
}

TARVESTA_VECTOR_CLONES
Standing standing(std::size_t count, const std::int32_t *most, const std::int32_t *least,
                  const std::int32_t *weights)
{
    return standingOf(count, most, least, weights);
}

TARVESTA_VECTOR_CLONES
Standing standing(std::size_t count, const Score *most, const Score *least, const std::int32_t *weights)
{
    return standingOf(count, most, least, weights);
}

TARVESTA_VECTOR_CLONES
bool anyAbove(std::size_t count, const std::int32_t *least, const std::int32_t *weights)
{
    return anyAboveOf(count, least, weights);
}

TARVESTA_VECTOR_CLONES
bool anyAbove(std::size_t count, const Score *least, const std::int32_t *weights)
{
    return anyAboveOf(count, least, weights);
}

TARVESTA_VECTOR_CLONES
void boundPair(std::size_t count, const Score *hits, Score own, const std::int32_t *belowMost,
               const std::int32_t *belowLeast, const std::int32_t *besideMost,
               const std::int32_t *besideLeast, std::int32_t *most, std::int32_t *least,
               std::int32_t *slotMost, std::int32_t *slotLeast, bool first)
{
    boundPairOf(count, hits, own, belowMost, belowLeast, besideMost, besideLeast, most, least, slotMost,
                slotLeast, first);
}

TARVESTA_VECTOR_CLONES
void boundPair(std::size_t count, const Score *hits, Score own, const Score *belowMost,
               const Score *belowLeast, const Score *besideMost, const Score *besideLeast, Score *most,
               Score *least, Score *slotMost, Score *slotLeast, bool first)
{
    boundPairOf(count, hits, own, belowMost, belowLeast, besideMost, besideLeast, most, least, slotMost,
                slotLeast, first);
}

TARVESTA_VECTOR_CLONES
Score maximum(std::size_t count, const Score *values)
{
    Score top = values[0];
    for (std::size_t e = 1; e < count; ++e)
        top = values[e] > top ? values[e] : top;
    return top;
}

TARVESTA_VECTOR_CLONES
void subtract(std::size_t count, std::int32_t *a, const std::int32_t *b)
{
    subtractRow(count, a, b);
}

TARVESTA_VECTOR_CLONES
void subtract(std::size_t count, Score *a, const Score *b)
{
    subtractRow(count, a, b);
}

TARVESTA_VECTOR_CLONES
void offsetCopy(std::size_t count, const Score *from, Score offset, std::int32_t *to)
{
    offsetCopyOf(count, from, offset, to);
}

TARVESTA_VECTOR_CLONES
void offsetCopy(std::size_t count, const Score *from, Score offset, Score *to)
{
    offsetCopyOf(count, from, offset, to);
}

} // namespace analysis::rowops
