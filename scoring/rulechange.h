#pragma once

#include "pool/poolsettings.h"

#include <optional>
#include <string>

namespace pool {
class Pool;
class SaveReport;
} // namespace pool

namespace scoring {

/// Why a pool cannot play by a rule, in words; none when it can. A rule that counts seeds needs the
/// pool's teams, and its totals must fit the players' stored figures with the pool's points per round.
std::optional<std::string> ruleProblem(const pool::Pool &pool, pool::ScoringRule rule);

/// Makes a rule the pool's: checks it (a ScoringRangeError saying why, nothing written), scores every
/// player under it, writes the settings file and then saves the players. A settings file that cannot be
/// written is thrown with nothing changed on disk; the players' save reports its own failure.
pool::SaveReport setScoringRule(pool::Pool &pool, pool::ScoringRule rule);

} // namespace scoring
