/*
 * Marks a pick by testing for a hit first, then for dead, leaving alive. The hit compares the
 * untrimmed pick, but the TeamsLeft lookup trims it, so " Alpha" misses a master "Alpha" and can
 * still be alive.
 */
#include "scoring/pickmark.h"

#include "scoring/rule.h"
#include "scoring/teamlist.h"

namespace scoring {

namespace {

bool isPlayed(Played played, std::string_view master)
{
    switch (played) {
    case Played::WhenNotEmpty:
        return !master.empty();
    case Played::WhenDecided:
        return isDecided(master);
    }
    return false;
}

} // namespace

PickMark pickMark(Played played, std::string_view master, std::string_view pick, std::string_view teamsLeft)
{
    if (isPlayed(played, master) && pick == master)
        return PickMark::Hit;
    if (!listHolds(teamsLeft, trimmedPick(pick)))
        return PickMark::Dead;
    return PickMark::Alive;
}

} // namespace scoring
