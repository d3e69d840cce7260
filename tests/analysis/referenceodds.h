#pragma once

#include "analysis/model.h"
#include "analysis/poolstate.h"

#include <array>
#include <cstdint>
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

Figures rescoreEveryOutcome(const analysis::PoolState &state, analysis::WinModel model);

} // namespace reference
