#pragma once

#include "publish/bracketscore.h"
#include "publish/poolsnapshot.h"

#include <optional>
#include <string>
#include <vector>

namespace publish {

/// A moment the race chart shows: the pool as it stood when a round's last game was played, or now.
struct Checkpoint {
    std::string label; ///< "Round 2" .. "Champion" (by pool::roundLabel), or "Now"
    int gamesPlayed = 0;
};

/// One player's standing now and after each checkpoint.
struct Standing {
    int player = 0; ///< index into PoolSnapshot::players
    ScoredBracket scored;
    /// 1 + the players with more points; tied players share it.
    int place = 1;
    /// The player's place at each checkpoint, in the order of Standings::checkpoints.
    std::vector<int> race;
    /// Places gained since the checkpoint before now (negative when lost); none without one.
    std::optional<int> placeChange;
};

struct Standings {
    std::vector<Checkpoint> checkpoints;
    /// Best first: by points, then last and first name, then the order of the players table.
    std::vector<Standing> rows;
    int gamesPlayed = 0;
};

/// The master with only the slots of rounds up to `lastRound` as they are and every later slot open: the
/// pool as it stood when that round was complete.
SlotTexts masterAfterRound(const SlotTexts &master, int lastRound);

/// Scores every player of the pool now and after each completed round, in memory. A round is complete when
/// every slot of it and of the rounds before is decided; "Now" is added when games beyond the last complete
/// round have been played, so the last checkpoint is always the pool as it stands.
Standings standings(const PoolSnapshot &snapshot);

} // namespace publish
