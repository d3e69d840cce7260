#include "scoring/pickmark.h"

#include "scoring/teamlist.h"

namespace scoring {

PickMark boardPickMark(std::string_view pick, std::string_view master, std::string_view teamsLeft)
{
    if (!master.empty() && pick == master)
        return PickMark::Hit;
    if (!listHolds(teamsLeft, trimmedPick(pick)))
        return PickMark::Dead;
    return PickMark::Alive;
}

} // namespace scoring
