#pragma once

#include "pool/poolsettings.h"

namespace report {

/// What the standings report shows and in which order: the choices of the selection dialog, with its
/// defaults.
struct StandingsOptions {
    bool sortByPoints = true; ///< otherwise by name
    bool showPossiblePoints = true;
    bool showTeamsLeft = true;
    bool showTeamsLeft4 = false;
    bool showTeamsLeft2 = false;
    bool showTeamsLeft1 = false;
    bool showTieBreaker = false;
    /// The rule the points were scored by, named in the headings unless it is the round rule.
    pool::ScoringRule scoringRule = pool::ScoringRule::Round;

    bool operator==(const StandingsOptions &) const = default;
};

} // namespace report
