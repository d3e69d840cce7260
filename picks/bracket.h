#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace picks {

/// Where a slot's team comes from: a first-round team, by its place in bracket order, or an earlier slot.
struct Feeder {
    bool firstRound = false;
    int index = 0; ///< bracket place 0..63 of a first-round team, or canonical index of a slot
};

/// A slot of the players table as the checks and the entry form see it.
struct BracketSlot {
    std::string field; ///< "B1_R2_01" .. "R6_02", "Champion"
    int round = 0;     ///< 2..7
    int region = 0;    ///< 1..4; 0 for rounds 6 and 7
    int number = 0;    ///< the slot's number within its region and round ("#3"), or within round 6
    std::array<Feeder, 2> feeders;
    /// The first-round teams that can reach the slot, as a run of bracket places.
    int firstPlace = 0;
    int placeCount = 0;
    /// The start of the entry form's header, which the import also matches: "Top Left Round 2 #1".
    std::string headerKey;
};

/// The 63 slots in canonical order, each after its feeders.
const std::vector<BracketSlot> &bracketSlots();

/// The first-round team fields in bracket order: region by region, each by board position 1..16, so that
/// the teams that can reach any slot stand together.
const std::vector<std::string> &teamFieldsInBracketOrder();

/// "Top Left", "Bottom Left", "Top Right", "Bottom Right" for regions 1..4.
std::string_view regionName(int region);

} // namespace picks
