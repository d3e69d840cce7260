#include "analysis/rowops.h"

namespace analysis::rowops {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARVESTA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TARVESTA_VECTOR_CLONES
#endif

TARVESTA_VECTOR_CLONES
void add(std::size_t count, const Score *a, const Score *b, Score *out)
{
    for (std::size_t e = 0; e < count; ++e)
        out[e] = a[e] + b[e];
}

TARVESTA_VECTOR_CLONES
Standing standing(std::size_t count, const Score *most, const Score *least, const std::int32_t *weights)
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

TARVESTA_VECTOR_CLONES
void boundPair(std::size_t count, const Score *hits, Score own, const Score *belowMost,
               const Score *belowLeast, const Score *besideMost, const Score *besideLeast, Score *most,
               Score *least, Score *slotMost, Score *slotLeast, bool first)
{
    for (std::size_t e = 0; e < count; ++e) {
        const Score hit = hits[e] - own;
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

TARVESTA_VECTOR_CLONES
Score maximum(std::size_t count, const Score *values)
{
    Score top = values[0];
    for (std::size_t e = 1; e < count; ++e)
        top = values[e] > top ? values[e] : top;
    return top;
}

TARVESTA_VECTOR_CLONES
void subtract(std::size_t count, Score *a, const Score *b)
{
    for (std::size_t e = 0; e < count; ++e)
        a[e] -= b[e];
}

} // namespace analysis::rowops
