#include "analysis/rowops.h"

namespace analysis::rowops {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARVESTA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TARVESTA_VECTOR_CLONES
#endif

TARVESTA_VECTOR_CLONES
void add(std::size_t count, const Score *a, const Score *b, Score *out) {
    for (std::size_t e = 0; e < count; ++e)
        out[e] = a[e] + b[e];
}

TARVESTA_VECTOR_CLONES
Standing standing(std::size_t count, const Score *most, const Score *least, const std::int32_t *weights) {
    std::int64_t above = 0;
    std::int64_t uncertain = 0;
    for (std::size_t e = 0; e < count; ++e) {
        const bool certain = least[e] > 0;
        above += certain ? weights[e] : 0;
        uncertain += !certain && most[e] > 0 ? weights[e] : 0;
    }
    return {above, uncertain};
}

} // namespace analysis::rowops
