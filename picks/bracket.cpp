/*
 * Builds the two tables that describe the bracket, each on its first use and then shared by
 * reference: the slots with their feeders, and the first-round team fields in bracket order. The
 * slots come from one pass over the canonical names, in which a slot fed by others takes its range
 * of teams from those already built. The bracket place, counted region by region, ties the two
 * tables together.
 */
#include "picks/bracket.h"

#include "pool/slotmodel.h"

#include <algorithm>
#include <map>

namespace picks {

namespace {

constexpr std::array<std::string_view, 4> kRegionNames{"Top Left", "Bottom Left", "Top Right",
                                                       "Bottom Right"};

/// The two-digit number at the end of a cell or slot name.
int trailingNumber(std::string_view name)
{
    // Expects at least two characters, the last two being digits; "B1_R2_01" gives 0 * 10 + 1 = 1.
    return (name[name.size() - 2] - '0') * 10 + (name[name.size() - 1] - '0');
}

std::string headerKeyOf(const BracketSlot &slot)
{
    if (slot.round == pool::kChampionRound)
        return "Champion";
    const std::string roundText = "Round " + std::to_string(slot.round) + " #" + std::to_string(slot.number);
    return slot.region == 0 ? roundText : std::string(regionName(slot.region)) + " " + roundText;
}

std::vector<BracketSlot> makeSlots()
{
    std::map<std::string, int, std::less<>> indexOf;
    std::vector<BracketSlot> slots;
    for (const std::string &field : pool::canonicalSlots()) {
        BracketSlot slot;
        slot.field = field;
        slot.round = pool::roundOfSlotField(field);
        slot.region = pool::regionOf(field);
        slot.number = slot.round == pool::kChampionRound ? 1 : trailingNumber(field);
        const auto cells = *pool::feeders(field);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (pool::roundOfCell(cells[i]) == 1) {
                // Places count from 0 across the regions: with 16 seeds a region, position 3 of
                // region 2 is (2 - 1) * 16 + 3 - 1 = 18.
                const int place =
                    (pool::regionOf(cells[i]) - 1) * pool::kSeedsPerRegion + trailingNumber(cells[i]) - 1;
                slot.feeders[i] = Feeder{true, place};
            } else {
                // A feeder slot must come earlier in canonical order, or at() throws.
                slot.feeders[i] = Feeder{false, indexOf.at(cells[i])};
            }
        }
        const auto range = [&slots](const Feeder &feeder) {
            return feeder.firstRound ? std::pair{feeder.index, 1}
                                     : std::pair{slots[std::size_t(feeder.index)].firstPlace,
                                                 slots[std::size_t(feeder.index)].placeCount};
        };
        const auto [firstA, countA] = range(slot.feeders[0]);
        const auto [firstB, countB] = range(slot.feeders[1]);
        // The sum is a true run only because the two feeders' runs adjoin: 0..1 and 2..3 give
        // first place 0 and count 4.
        slot.firstPlace = std::min(firstA, firstB);
        slot.placeCount = countA + countB;
        slot.headerKey = headerKeyOf(slot);
        // Taken before the push, the size is the index this slot is about to get.
        indexOf.emplace(field, static_cast<int>(slots.size()));
        slots.push_back(std::move(slot));
    }
    return slots;
}

std::vector<std::string> makeTeamFields()
{
    std::vector<std::string> fields;
    for (int region = 1; region <= pool::kRegionCount; ++region) {
        // Walks board positions, not seeds, so that an entry's index is the bracket place used by
        // the feeders.
        for (int position = 1; position <= pool::kSeedsPerRegion; ++position)
            fields.push_back("B" + std::to_string(region) + "_" +
                             pool::twoDigits(pool::seedAtPosition(position)));
    }
    return fields;
}

} // namespace

const std::vector<BracketSlot> &bracketSlots()
{
    static const std::vector<BracketSlot> slots = makeSlots();
    return slots;
}

const std::vector<std::string> &teamFieldsInBracketOrder()
{
    static const std::vector<std::string> fields = makeTeamFields();
    return fields;
}

std::string_view regionName(int region)
{
    // Region 0, as rounds 6 and 7 have it, gets an empty name.
    return region >= 1 && region <= 4 ? kRegionNames[std::size_t(region - 1)] : std::string_view();
}

} // namespace picks
