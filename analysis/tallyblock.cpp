/*
 * Adds up which entities finish first over a block of outcomes, in plain loops over one array per
 * entity that suit vector units. tallyBlock() makes several passes: it finds each outcome's best
 * total, the players who reach it and each such player's part of the chance, and then sums up
 * every entity's totals. extendBlock() writes the gains, outcomes and chances of longer
 * combinations in the layout that tallyBlock() reads.
 */
#include "analysis/tallyblock.h"

namespace analysis {

// One copy of the function for each of the processor generations that widen the vectors, chosen when the
// program starts.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARVESTA_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TARVESTA_VECTOR_CLONES
#endif

// With bases 10 and 12 and gains {3, 0} and {1, 1}, the totals are 13 and 10 against 13 and 13.
// For one player each, outcome 0 is a tie at half its chance each, and outcome 1 a win for the
// second entity.
TARVESTA_VECTOR_CLONES
void tallyBlock(int entities, const std::int32_t *base, const std::int32_t *const *gains,
                const std::int32_t *players, const std::uint64_t *outcomes, const double *chances,
                std::size_t size, std::uint64_t blockOutcomes, double blockChance, std::int32_t *top,
                std::int32_t *first, double *weights, BlockTotals *totals) {
    for (std::size_t j = 0; j < size; ++j)
        top[j] = base[0] + gains[0][j];
    for (int k = 1; k < entities; ++k) {
        const std::int32_t own = base[k];
        const std::int32_t *gain = gains[k];
        for (std::size_t j = 0; j < size; ++j) {
            const std::int32_t score = own + gain[j];
            top[j] = score > top[j] ? score : top[j];
        }
    }
    for (std::size_t j = 0; j < size; ++j)
        first[j] = 0;
    for (int k = 0; k < entities; ++k) {
        const std::int32_t own = base[k];
        const std::int32_t *gain = gains[k];
        const std::int32_t count = players[k];
        for (std::size_t j = 0; j < size; ++j)
            first[j] += own + gain[j] == top[j] ? count : 0;
    }
    // The divisor is not zero as long as every entity has a player, because some entity reaches
    // top[j].
    for (std::size_t j = 0; j < size; ++j)
        weights[j] = chances[j] / first[j];
    for (int k = 0; k < entities; ++k) {
        const std::int32_t own = base[k];
        const std::int32_t *gain = gains[k];
        std::uint64_t wins = 0;
        std::uint64_t ties = 0;
        double share = 0;
        // Branch-free, so that the loop runs on whole vectors.
#pragma omp simd reduction(+ : wins, ties, share)
        for (std::size_t j = 0; j < size; ++j) {
            // 0 - 1 sets all 64 bits and 0 - 0 none, so the masks keep or clear an outcome count.
            // Two players in one entity alone at the top make first[j] 2, a tie.
            const std::uint64_t lead = std::uint64_t(0) - std::uint64_t(own + gain[j] == top[j]);
            const std::uint64_t alone = std::uint64_t(0) - std::uint64_t(first[j] == 1);
            wins += outcomes[j] & lead & alone;
            ties += outcomes[j] & lead & ~alone;
            share += own + gain[j] == top[j] ? weights[j] : 0.0;
        }
        totals[k].wins += blockOutcomes * wins;
        totals[k].ties += blockOutcomes * ties;
        totals[k].share += blockChance * share;
    }
}

TARVESTA_VECTOR_CLONES
void extendBlock(int entities, std::size_t laid, const std::int32_t *const *gains,
                 const std::uint64_t *outcomes, const double *chances, const std::int64_t *gain,
                 std::uint64_t listedOutcomes, double listedChance, std::int32_t *const *newGains,
                 std::uint64_t *newOutcomes, double *newChances) {
    for (int k = 0; k < entities; ++k) {
        // The gains are added in 32 bits, so the caller must make sure that the gain and the sums
        // fit.
        const auto added = static_cast<std::int32_t>(gain[k]);
        const std::int32_t *before = gains[k];
        std::int32_t *after = newGains[k];
        for (std::size_t j = 0; j < laid; ++j)
            after[j] = before[j] + added;
    }
    for (std::size_t j = 0; j < laid; ++j) {
        newOutcomes[j] = outcomes[j] * listedOutcomes;
        newChances[j] = chances[j] * listedChance;
    }
}

} // namespace analysis
