#pragma once

#include <cstddef>
#include <cstdint>

namespace analysis {

/// What a block of outcomes gives one entity.
struct BlockTotals {
    std::uint64_t wins = 0;
    std::uint64_t ties = 0;
    double share = 0;
};

/// A block of outcomes for a few entities, one array per entity, laid out for the processor's vector units:
/// entity k finishes outcome j with base[k] + gains[k][j] points; outcome j stands for outcomes[j] outcomes
/// of chance chances[j] together. Adds to totals[k] the outcomes in which entity k is first alone (wins) or
/// with others (ties, counting players), and its share of the chance, all scaled by the outcomes and chance
/// the block stands for. `top`, `first` and `weights` are scratch arrays of `size` values.
void tallyBlock(int entities, const std::int32_t *base, const std::int32_t *const *gains,
                const std::int32_t *players, const std::uint64_t *outcomes, const double *chances,
                std::size_t size, std::uint64_t blockOutcomes, double blockChance, std::int32_t *top,
                std::int32_t *first, double *weights, BlockTotals *totals);

/// Lays out `laid` combinations of a block again, each with one more listed outcome: its gain for each entity
/// added, its outcomes and chance multiplied in.
void extendBlock(int entities, std::size_t laid, const std::int32_t *const *gains,
                 const std::uint64_t *outcomes, const double *chances, const std::int64_t *gain,
                 std::uint64_t listedOutcomes, double listedChance, std::int32_t *const *newGains,
                 std::uint64_t *newOutcomes, double *newChances);

} // namespace analysis
