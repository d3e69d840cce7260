#pragma once

#include <string_view>

namespace scoring {

/// How one of a player's picks stands against the master bracket.
enum class PickMark {
    Alive, ///< the game is not played and the team is still in the player's TeamsLeft
    Dead,  ///< the team can no longer score for the player in this slot
    Hit,   ///< the master holds the same team in the same slot
};

/// When a master slot counts as played. The board takes any text; the printed sheets, like the scoring
/// pass, take only a text greater than a single space (a lone blank is not a team).
enum class Played {
    WhenNotEmpty,
    WhenDecided,
};

/// The mark of a pick: a hit when the slot is played and the master's entry equals the pick exactly;
/// otherwise dead when the pick's key is not in the player's TeamsLeft; alive else. A hit stays a hit
/// even after the team lost a later game.
PickMark pickMark(Played played, std::string_view master, std::string_view pick, std::string_view teamsLeft);

} // namespace scoring
