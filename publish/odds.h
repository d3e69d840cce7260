#pragma once

#include "analysis/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace publish {

/// How the page finds who can still win.
enum class OddsChoice {
    Auto,    ///< the outcome engine's own choice: every outcome counted when that is quick, else sampled
    Exact,   ///< every outcome counted, however long it takes
    Sampled, ///< outcomes drawn at random
    None,    ///< no odds on the page
};

/// "auto", "exact", "sampled", "none".
std::string_view oddsChoiceName(OddsChoice choice);
std::optional<OddsChoice> oddsChoiceFromName(std::string_view name);

/// The engine's options for a choice other than None.
analysis::Options oddsOptions(OddsChoice choice, analysis::WinModel model);

/// How the figures were found, in one sentence, as the who-can-still-win report says it.
std::string methodLine(const analysis::Analysis &odds);

/// The model the chances rest on, in one sentence.
std::string modelLine(analysis::WinModel model);

/// A place as the engine gives it: the number when proved; otherwise an interval where the engine gives one,
/// or the place an outcome was found to give, marked "~".
std::string placeText(int place, bool proved, const std::array<int, 2> &range);

/// True when the player is proved out of the running: sampling alone proves nothing, so a sampled player
/// counts only when the search for their best place proved it lower than first.
bool provedEliminated(const analysis::Analysis &odds, const analysis::PlayerOdds &player);

} // namespace publish
