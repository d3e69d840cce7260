#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace analysis {

/// How likely each team is to win a game.
enum class WinModel {
    Seed, ///< the better seed wins as often as it has in past seeded 64-team tournaments
    Even, ///< every game is 50/50, so probabilities are shares of outcomes
};

std::string_view modelName(WinModel model);
std::optional<WinModel> modelFromName(std::string_view name);

/// The better seed's share of wins in a pairing that past tournaments played often enough to tell.
struct SeedPairing {
    int better;
    int worse;
    double share;
};

/// The pairings with a historical share, better seed first.
std::span<const SeedPairing> seedPairingTable();

/// The smooth formula for pairings the table lacks: seed s beats seed t with probability t^a / (s^a + t^a),
/// a = kSeedFormulaExponent, the exponent that fits the table best (least squares).
constexpr double kSeedFormulaExponent = 0.78;
double seedFormula(int seed, int opponent);

/// Probability that a team of seed `seed` beats one of seed `opponent`. Seeds are 1..16; 0 stands for a team
/// whose seed is unknown, which plays at even odds, as do equal seeds.
double winProbability(WinModel model, int seed, int opponent);

} // namespace analysis
