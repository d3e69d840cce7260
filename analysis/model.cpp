#include "analysis/model.h"

#include <array>
#include <cmath>

namespace analysis {

namespace {

/// Rounded win shares of the better seed in the pairings met at least a few dozen times in about four decades
/// of seeded 64-team tournaments: the first round's eight pairings, the second round's usual ones and the
/// most frequent later ones.
constexpr std::array<SeedPairing, 22> kSeedPairings{{
    {1, 16, 0.99}, {2, 15, 0.93}, {3, 14, 0.86}, {4, 13, 0.79}, {5, 12, 0.64}, {6, 11, 0.61},
    {7, 10, 0.61}, {8, 9, 0.48},  {1, 8, 0.80},  {1, 9, 0.90},  {2, 7, 0.70},  {2, 10, 0.63},
    {3, 6, 0.58},  {3, 11, 0.68}, {4, 5, 0.56},  {4, 12, 0.68}, {1, 4, 0.70},  {1, 5, 0.82},
    {2, 3, 0.61},  {2, 6, 0.71},  {1, 2, 0.54},  {1, 3, 0.63},
}};

bool isSeed(int seed)
{
    return seed >= 1 && seed <= 16;
}

/// The better seed's chance against the worse one.
double favouriteChance(int better, int worse)
{
    for (const SeedPairing &pairing : kSeedPairings) {
        if (pairing.better == better && pairing.worse == worse)
            return pairing.share;
    }
    return seedFormula(better, worse);
}

} // namespace

std::string_view modelName(WinModel model)
{
    return model == WinModel::Seed ? "seed" : "even";
}

std::optional<WinModel> modelFromName(std::string_view name)
{
    if (name == "seed")
        return WinModel::Seed;
    if (name == "even")
        return WinModel::Even;
    return std::nullopt;
}

std::span<const SeedPairing> seedPairingTable()
{
    return kSeedPairings;
}

double seedFormula(int seed, int opponent)
{
    const double a = std::pow(double(seed), kSeedFormulaExponent);
    const double b = std::pow(double(opponent), kSeedFormulaExponent);
    return b / (a + b);
}

double winProbability(WinModel model, int seed, int opponent)
{
    if (model == WinModel::Even || !isSeed(seed) || !isSeed(opponent) || seed == opponent)
        return 0.5;
    return seed < opponent ? favouriteChance(seed, opponent) : 1.0 - favouriteChance(opponent, seed);
}

} // namespace analysis
