#pragma once

#include "pool/slotmodel.h"
#include "scoring/pickmark.h"
#include "scoring/rule.h"

#include <array>
#include <cstdint>
#include <string>

namespace publish {

using SlotTexts = std::array<std::string, pool::kSlotCount>;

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

/// Scores one bracket in memory by the pool's rule (when a game is decided, when a pick hits, what it earns),
/// as the scoring pass does but without a table or a save; the page scores the pool as it stands and as it
/// stood after each completed round this way. Every figure equals what the scoring pass would store for the
/// same master, rule and picks.
ScoredBracket scoreBracket(const SlotTexts &master, const scoring::PointsRule &rule, const SlotTexts &picks);

} // namespace publish
