#pragma once

#include <string_view>

namespace scoring {

/// How the board marks one of a player's picks against the master bracket.
enum class PickMark {
    Alive, ///< the team is still in the player's TeamsLeft and the game is not settled for it
    Dead,  ///< the team can no longer score for the player
    Hit,   ///< the master holds the same team in the same slot
};

/// The board's mark of a pick: a hit when the master's slot is not empty and equals the pick exactly;
/// otherwise dead when the pick's key is not in the player's TeamsLeft; alive else. A hit stays a hit
/// even after the team lost a later game.
PickMark boardPickMark(std::string_view pick, std::string_view master, std::string_view teamsLeft);

} // namespace scoring
