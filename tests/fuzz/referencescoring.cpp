#include "tests/fuzz/referencescoring.h"

#include "pool/slotmodel.h"
#include "pool/value.h"

#include <algorithm>
#include <limits>

namespace fuzzsupport {

namespace {

std::string trimmed(const std::string &pick)
{
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    const auto begin = std::find_if(pick.begin(), pick.end(), keep);
    const auto end = std::find_if(pick.rbegin(), pick.rend(), keep).base();
    return begin < end ? std::string(begin, end) : std::string();
}

/// Appends the name unless the list holds its key; the field then keeps only its first `size` characters.
void appendTo(std::string &list, const std::string &name, std::size_t size)
{
    if (list.find("," + name + ",") != std::string::npos)
        return;
    list += name + ",";
    if (size > 0)
        list = std::string(pool::cutToCharacters(list, size));
}

std::int32_t stored(std::int64_t sum)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

ScoredRecord referenceScore(const std::vector<std::string> &picks, const std::vector<std::string> &master,
                            const std::array<std::int32_t, 6> &roundValues)
{
    ScoredRecord record{0, 0, ",", ",", ",", ","};
    std::string out = ",";
    std::int64_t points = 0;
    std::int64_t possible = 0;
    const std::vector<std::string> &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int round = pool::roundOfSlotField(slots[i]);
        const std::int64_t value = roundValues[static_cast<std::size_t>(round - 2)];
        const std::string name = trimmed(picks[i]);
        const std::string key = "," + name + ",";
        std::string *finalList = round == 5   ? &record.teamsLeft4
                                 : round == 6 ? &record.teamsLeft2
                                 : round == 7 ? &record.teamsLeft1
                                              : nullptr;
        const std::size_t finalSize = round == 5 ? 100 : round == 6 ? 50 : 25;
        const bool decided = master[i] > " ";
        if (decided && picks[i] == master[i]) {
            if (finalList)
                appendTo(*finalList, name, finalSize);
            points += value;
            possible += value;
        } else if (decided) {
            appendTo(out, name, 0);
        } else if (out.find(key) == std::string::npos) {
            appendTo(record.teamsLeft, name, 1500);
            if (finalList)
                appendTo(*finalList, name, finalSize);
            possible += value;
        }
    }
    record.points = stored(points);
    record.possiblePoints = stored(possible);
    return record;
}

} // namespace fuzzsupport
