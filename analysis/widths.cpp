#include "analysis/widths.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

/// The sum over the open slots of the largest |value| any entity scores there, as a double so that it cannot
/// overflow.
double openValues(const Problem &problem)
{
    double sum = 0;
    for (int slot : problem.openSlots()) {
        Score largest = 0;
        for (std::size_t i = 0; i < problem.candidates(slot).size(); ++i) {
            const int pair = problem.pairOffset(slot) + int(i);
            const Score *row = problem.hitRow(pair);
            // A bonus that waits for the loser comes on top of the hit, never below zero.
            const Score bonus = problem.bonusMost(pair);
            for (int e = 0; e < problem.entityCount(); ++e)
                largest = std::max(largest, (row[e] < 0 ? -row[e] : row[e]) + bonus);
        }
        sum += double(largest);
    }
    return sum;
}

/// The narrowest width whose range holds `largest` with room to spare (half the range).
RowWidth widthFor(double largest)
{
    if (largest < double(std::numeric_limits<std::int16_t>::max()) / 2)
        return RowWidth::Bits16;
    if (largest < double(std::numeric_limits<std::int32_t>::max()) / 2)
        return RowWidth::Bits32;
    return RowWidth::Bits64;
}

} // namespace

RowWidth differenceWidth(const Problem &problem)
{
    if (problem.entityCount() == 0)
        return RowWidth::Bits16;
    double lowest = double(problem.entity(0).points);
    double highest = lowest;
    for (int e = 1; e < problem.entityCount(); ++e) {
        lowest = std::min(lowest, double(problem.entity(e).points));
        highest = std::max(highest, double(problem.entity(e).points));
    }
    return widthFor(highest - lowest + 4 * openValues(problem));
}

RowWidth pointsWidth(const Problem &problem)
{
    double largest = 0;
    for (int e = 0; e < problem.entityCount(); ++e)
        largest = std::max(largest, std::abs(double(problem.entity(e).points)));
    return widthFor(largest + openValues(problem));
}

} // namespace analysis
