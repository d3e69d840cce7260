/*
 * Ranks the players by points now and at each completed round. For every such round the master is
 * cut back to what was decided by then, all players are scored against it, and the places are kept
 * as a checkpoint. The full master then gives the current points and places, which join the
 * checkpoints as "Now" if games were played since the last one. Rows are sorted at the very end,
 * because until then everything is matched by player index.
 */
#include "publish/standings.h"

#include "scoring/rule.h"

#include <algorithm>
#include <numeric>

namespace publish {

namespace {

int decidedCount(const SlotTexts &master)
{
    return int(std::count_if(master.begin(), master.end(),
                             [](const std::string &slot) { return scoring::isDecided(slot); }));
}

/// The last round r such that every slot of rounds 2..r is decided; 1 when round 2 is not complete.
int lastCompleteRound(const SlotTexts &master)
{
    // Starts from the champion's round and lets each open slot pull it down to the round before
    // its own: open slots in rounds 4 and 5 give 3 and 4, so the result is 3, even if a later slot
    // is filled.
    int complete = pool::kChampionRound;
    for (std::size_t i = 0; i < master.size(); ++i) {
        if (!scoring::isDecided(master[i]))
            complete = std::min(complete, pool::roundOfSlotField(pool::canonicalSlots()[i]) - 1);
    }
    return complete;
}

/// Places by points: 1 + the number of players with more.
std::vector<int> placesOf(const std::vector<std::int32_t> &points)
{
    std::vector<std::int32_t> sorted = points;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<int> places(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // In descending order this finds the first entry not greater than the player's points, so
        // its offset is the number of players with more. Points 50, 40, 40, 30 give places 1, 2,
        // 2, 4: ties share a place and the next one is skipped.
        const auto above = std::lower_bound(sorted.begin(), sorted.end(), points[i], std::greater<>());
        places[i] = 1 + int(above - sorted.begin());
    }
    return places;
}

std::vector<int> placesAt(const PoolSnapshot &snapshot, const scoring::PointsRule &rule,
                          const SlotTexts &master)
{
    const BracketScorer scorer(snapshot.teams, master, rule);
    std::vector<std::int32_t> points;
    points.reserve(snapshot.players.size());
    for (const PlayerEntry &player : snapshot.players)
        points.push_back(scorer.points(player.picks));
    return placesOf(points);
}

/// Best first: more points, then names as the players table orders them, then the table's order.
void sortRows(std::vector<Standing> &rows, const PoolSnapshot &snapshot)
{
    std::stable_sort(rows.begin(), rows.end(), [&snapshot](const Standing &a, const Standing &b) {
        if (a.scored.points != b.scored.points)
            return a.scored.points > b.scored.points;
        const PlayerEntry &playerA = snapshot.players[std::size_t(a.player)];
        const PlayerEntry &playerB = snapshot.players[std::size_t(b.player)];
        if (playerA.lastName != playerB.lastName)
            return playerA.lastName < playerB.lastName;
        return playerA.firstName < playerB.firstName;
    });
}

} // namespace

SlotTexts masterAfterRound(const SlotTexts &master, int lastRound)
{
    SlotTexts cut = master;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        // Later slots are emptied, not removed, so that an index still stands for the same
        // canonical slot.
        if (pool::roundOfSlotField(pool::canonicalSlots()[i]) > lastRound)
            cut[i].clear();
    }
    return cut;
}

Standings standings(const PoolSnapshot &snapshot)
{
    Standings result;
    const scoring::PointsRule rule = pointsRule(snapshot);
    result.gamesPlayed = decidedCount(snapshot.master);
    const int complete = lastCompleteRound(snapshot.master);
    std::vector<std::vector<int>> placesByCheckpoint;
    // When round 2 is incomplete, complete is 1 and no checkpoint is made here.
    for (int round = 2; round <= complete; ++round) {
        const SlotTexts master = masterAfterRound(snapshot.master, round);
        result.checkpoints.push_back({pool::roundLabel(round), decidedCount(master)});
        placesByCheckpoint.push_back(placesAt(snapshot, rule, master));
    }

    BracketScorer scorer(snapshot.teams, snapshot.master, rule);
    std::vector<std::int32_t> points;
    result.rows.resize(snapshot.players.size());
    for (std::size_t i = 0; i < snapshot.players.size(); ++i) {
        // The index into snapshot.players stays with the row, since sorting separates a row's
        // position from its player.
        result.rows[i].player = int(i);
        result.rows[i].scored = scorer.score(snapshot.players[i].picks);
        points.push_back(result.rows[i].scored.points);
    }
    const std::vector<int> placesNow = placesOf(points);
    // If the last completed round already covers every decided game, "Now" would repeat it. With
    // 48 games at the last checkpoint and 50 decided, it is added; without checkpoints, one
    // decided game is enough.
    const bool playedBeyond = result.checkpoints.empty()
                                  ? result.gamesPlayed > 0
                                  : result.gamesPlayed > result.checkpoints.back().gamesPlayed;
    if (playedBeyond) {
        result.checkpoints.push_back({"Now", result.gamesPlayed});
        placesByCheckpoint.push_back(placesNow);
    }
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        Standing &row = result.rows[i];
        row.place = placesNow[i];
        for (const std::vector<int> &places : placesByCheckpoint)
            row.race.push_back(places[i]);
        // The second-to-last place minus the current one, so a climb is positive: from 5th to 2nd
        // gives 3. With fewer than two checkpoints there is nothing to compare and the default
        // stays.
        if (row.race.size() >= 2)
            row.placeChange = row.race[row.race.size() - 2] - row.place;
    }
    // Must come after the loop above, which pairs rows[i] with places[i] in the players' original
    // order.
    sortRows(result.rows, snapshot);
    return result;
}

} // namespace publish
