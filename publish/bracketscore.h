#pragma once

#include "pool/slotmodel.h"
#include "scoring/pickmark.h"

#include <array>
#include <cstdint>
#include <string>

namespace publish {

using SlotTexts = std::array<std::string, pool::kSlotCount>;
/// Points for a right pick in rounds 2..7 (R2 .. R6, Champion).
using RoundValues = std::array<std::int32_t, pool::kChampionRound - 1>;

/// One player's bracket scored against a master bracket, as the scoring pass stores it in the player's
/// record, with the mark of every pick as the printed sheets colour it.
struct ScoredBracket {
    std::int32_t points = 0;
    std::int32_t possiblePoints = 0;
    std::string teamsLeft;
    std::string teamsLeft4;
    std::string teamsLeft2;
    std::string teamsLeft1;
    /// In canonical slot order.
    std::array<scoring::PickMark, pool::kSlotCount> marks{};
};

/// Scores one bracket in memory, by the rules of the scoring pass, without a table or a save; the page scores
/// the pool as it stands and as it stood after each completed round this way. Every figure equals what the
/// scoring pass would store for the same master, points and picks.
ScoredBracket scoreBracket(const SlotTexts &master, const RoundValues &roundValues, const SlotTexts &picks);

} // namespace publish
