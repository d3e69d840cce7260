/*
 * Puts the outcome engine's results into words for the page and turns the choice of odds into its
 * name and back. One table serves both directions of the name lookup. The sentences and places
 * follow the engine's own flags for what is proved, so a place that is not proved shows as an
 * interval or with a tilde.
 */
#include "publish/odds.h"

#include <limits>

namespace publish {

namespace {

constexpr std::pair<OddsChoice, std::string_view> kChoiceNames[] = {
    {OddsChoice::Auto, "auto"},
    {OddsChoice::Exact, "exact"},
    {OddsChoice::Sampled, "sampled"},
    {OddsChoice::None, "none"},
};

/// 2147483648 as "2,147,483,648".
std::string grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
    // then at 1. Stopping above 0 keeps "123" from starting with one.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

std::string gamesLeftText(int gamesLeft)
{
    return gamesLeft == 1 ? "the 1 game left" : "the " + std::to_string(gamesLeft) + " games left";
}

bool hasUnprovedPlace(const analysis::Analysis &odds)
{
    for (const analysis::PlayerOdds &player : odds.players) {
        if (!player.bestPlaceExact || !player.worstPlaceExact)
            return true;
    }
    return false;
}

} // namespace

std::string_view oddsChoiceName(OddsChoice choice)
{
    for (const auto &[value, name] : kChoiceNames) {
        if (value == choice)
            return name;
    }
    return {};
}

std::optional<OddsChoice> oddsChoiceFromName(std::string_view name)
{
    // The match is exact, so "Auto" with a capital finds nothing.
    for (const auto &[value, known] : kChoiceNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

analysis::Options oddsOptions(OddsChoice choice, analysis::WinModel model)
{
    analysis::Options options;
    options.model = model;
    // Auto sets nothing but the model and so leaves the engine its default way of choosing.
    if (choice == OddsChoice::Exact)
        options.exact = true;
    else if (choice == OddsChoice::Sampled)
        options.samples = options.defaultSamples;
    return options;
}

std::string methodLine(const analysis::Analysis &odds)
{
    std::string line;
    // Tested before the method, so a finished pool reads as exact however its odds were found.
    if (odds.gamesLeft == 0) {
        line = "Exact: no games are left, so every place is final.";
    } else if (odds.method == analysis::Method::Exact) {
        line = "Exact: every one of the " + grouped(odds.outcomes) + " outcomes of " +
               gamesLeftText(odds.gamesLeft) + " counted.";
    } else {
        line = "Sampled: " + grouped(odds.samples) + " of the " + grouped(odds.outcomes) + " outcomes of " +
               gamesLeftText(odds.gamesLeft) + " drawn at random (random seed " +
               std::to_string(odds.randomSeed) + "); \u00b1 is a standard error.";
    }
    if (hasUnprovedPlace(odds))
        line += " ~ marks a place an outcome gives, not proved the best or worst.";
    return line;
}

std::string modelLine(analysis::WinModel model)
{
    if (model == analysis::WinModel::Even)
        return "Model: even, every game is 50/50, so chances are shares of outcomes.";
    return "Model: seed, the better seed wins each game as often as it has in past seeded 64-team "
           "tournaments.";
}

std::string placeText(int place, bool proved, const std::array<int, 2> &range)
{
    if (proved)
        return std::to_string(place);
    // The interval must have some width and contain the place: 3 to 7 around 4 prints as the
    // interval, while 4 to 4 falls through to "~4".
    if (range[0] < range[1] && range[0] <= place && place <= range[1])
        return std::to_string(range[0]) + "\u2013" + std::to_string(range[1]);
    return "~" + std::to_string(place);
}

bool provedEliminated(const analysis::Analysis &odds, const analysis::PlayerOdds &player)
{
    if (!player.eliminated)
        return false;
    // With every outcome counted the flag is proof in itself. Otherwise a best place proved to be
    // 1 keeps the player in, though no sample put them first.
    return odds.method == analysis::Method::Exact || (player.bestPlaceExact && player.bestPlace > 1);
}

} // namespace publish
