#pragma once

#include "pool/poolsettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fuzzsupport {

/// What a scoring pass stores in one player's record.
struct ScoredRecord {
    std::int32_t points = 0;
    std::int32_t possiblePoints = 0;
    std::string teamsLeft;
    std::string teamsLeft4;
    std::string teamsLeft2;
    std::string teamsLeft1;

    bool operator==(const ScoredRecord &) const = default;
};

/// The scoring rules read word for word, as slowly as they are written: every list is a text searched for
/// ",name," and cut to its field's size after each append. `picks` and `master` hold the 63 slots in
/// canonical order; `roundValues` the points of rounds 2 to 6 and of the champion.
ScoredRecord referenceScore(const std::vector<std::string> &picks, const std::vector<std::string> &master,
                            const std::array<std::int32_t, 6> &roundValues);

/// Points and PossiblePoints under any rule, in 64 bits, read the long way: each team's seed found by
/// walking back to the first-round field holding its name (0 for a blank or doubled name), PossiblePoints by
/// playing out every outcome of the open games. `teams` holds the 64 first-round names in field order. The
/// most is left out when more than `mostOpen` games are open.
struct RuleFigures {
    std::int64_t points = 0;
    std::optional<std::int64_t> possiblePoints;
};
RuleFigures referenceRuleFigures(const std::vector<std::string> &picks,
                                 const std::vector<std::string> &master,
                                 const std::vector<std::string> &teams,
                                 const std::array<std::int32_t, 6> &roundValues, pool::ScoringRule rule,
                                 int mostOpen = 12);

} // namespace fuzzsupport
