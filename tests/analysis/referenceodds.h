#pragma once

#include "analysis/model.h"
#include "analysis/poolstate.h"
#include "pool/poolsettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The outcome analysis done the plain way, for the tests: every outcome of the open games filled into a copy
/// of the master bracket and every player rescored in it by the scoring pass's rules.
namespace reference {

struct PlayerFigures {
    std::int64_t points = 0;
    std::int64_t maxPoints = 0;
    int bestPlace = 0;
    int worstPlace = 0;
    std::uint64_t wins = 0;
    std::uint64_t ties = 0;
    double winProbability = 0;
    bool eliminated = true;
    /// The chance of each paid place, a place shared equally among the players tied over it.
    std::vector<double> placeProbabilities;
    double expectedPrize = 0; ///< cents
};

struct GameFigures {
    std::string slotName;
    std::array<std::string, 2> teams;
    std::vector<std::array<double, 2>> winProbability; ///< per player
};

struct Figures {
    int gamesLeft = 0;
    std::vector<PlayerFigures> players;
    std::vector<GameFigures> rooting;
};

/// Every figure over every outcome; with a prize table, the paid places and expected prizes as it sets them
/// (places 1..m, a shares table paying the players times the fee).
Figures rescoreEveryOutcome(const analysis::PoolState &state, analysis::WinModel model,
                            const std::optional<pool::PrizeTable> &prizes = std::nullopt);

/// Every player's points when each open game of the master goes to the named winner (one name for each open
/// slot in canonical order); nothing when some winner is not one of the two teams that meet in its slot.
std::optional<std::vector<std::int64_t>> rescoreOutcome(const analysis::PoolState &state,
                                                        const std::vector<std::string> &winners);

/// The same winners with one open game (by its place among the open slots) gone the other way: its loser wins
/// it, and every later game that its winner won on the way up.
std::vector<std::string> otherWay(const analysis::PoolState &state, std::vector<std::string> winners,
                                  std::size_t game);

} // namespace reference
