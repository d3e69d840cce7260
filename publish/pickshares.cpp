/*
 * Tallies the picks slot by slot, in two passes over the players. The first fills the slot's
 * counts, and the second can judge rarity because those counts are then complete. Rare picks add
 * up per player across the slots.
 */
#include "publish/pickshares.h"

#include "scoring/teamlist.h"

#include <algorithm>
#include <map>

namespace publish {

namespace {

bool isBlank(const std::string &pick)
{
    return scoring::trimmedPick(pick).empty();
}

bool isRare(int players, int poolSize)
{
    // Multiplying avoids integer division: in a pool of 25, 2 players give 20 < 25 and are rare, 3
    // give 30 and are not. With ten players or fewer no pick can be rare.
    return players * kRareDivisor < poolSize;
}

} // namespace

PoolPicks poolPicks(const PoolSnapshot &snapshot)
{
    PoolPicks result;
    result.slotShares.resize(pool::kSlotCount);
    result.rarePicks.assign(snapshot.players.size(), 0);
    const int poolSize = int(snapshot.players.size());
    for (std::size_t slot = 0; slot < pool::kSlotCount; ++slot) {
        // The keys view the snapshot's own strings, hence the copy into TeamShare.
        std::map<std::string_view, int> counts;
        SlotShares &shares = result.slotShares[slot];
        for (const PlayerEntry &player : snapshot.players) {
            if (isBlank(player.picks[slot]))
                ++shares.blank;
            else
                ++counts[player.picks[slot]];
        }
        for (const auto &[team, players] : counts)
            shares.teams.push_back({std::string(team), players});
        // The map yields teams by name, and the stable sort keeps that order among equal counts.
        std::stable_sort(shares.teams.begin(), shares.teams.end(),
                         [](const TeamShare &a, const TeamShare &b) { return a.players > b.players; });
        for (std::size_t p = 0; p < snapshot.players.size(); ++p) {
            const std::string &pick = snapshot.players[p].picks[slot];
            if (!isBlank(pick) && isRare(counts[pick], poolSize))
                ++result.rarePicks[p];
        }
    }
    return result;
}

} // namespace publish
