/*
 * Converts between the names of bracket slots, board cells and team fields by arithmetic on their
 * parts. Two parsers split a name into region, round and index and reject values out of range; the
 * public functions compute with those numbers and build the new name. Games pair up by index:
 * cells 2k-1 and 2k of one round feed cell k of the next, which nextSlot and feeders apply in
 * opposite directions. The rounds after the regional ones do not follow that pattern and are
 * spelled out case by case. The three lists are built on first use and then shared.
 */
#include "pool/slotmodel.h"

#include <charconv>

namespace pool {

namespace {

// Neighbours at positions 2k-1 and 2k meet in the first round, and their seeds add up to 17 (1 and
// 16, 8 and 9). Each seed must occur exactly once, or positionOfSeed stops being the inverse of
// seedAtPosition.
constexpr std::array<int, kSeedsPerRegion> kSeedByPosition{1, 16, 8, 9,  5, 12, 4, 13,
                                                           6, 11, 3, 14, 7, 10, 2, 15};

// Entry i belongs to round i + 2. Both roundOfSlotField and pointsFieldOfRound count on this
// order.
constexpr std::array<std::string_view, 6> kRoundTexts{"R2", "R3", "R4", "R5", "R6", "Champion"};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

int digitAt(std::string_view text, std::size_t position)
{
    if (position >= text.size() || text[position] < '0' || text[position] > '9')
        return -1;
    return text[position] - '0';
}

int numberFrom(std::string_view text)
{
    // The whole text must be the number: "1x" stops before the end and gives -1, as does an empty
    // text. A minus sign does parse, so callers must test the lower bound too.
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

std::string regionalSlot(int region, int round, int index)
{
    return "B" + std::to_string(region) + "_R" + std::to_string(round) + "_" + twoDigits(index);
}

/// Slots per region in rounds 1..5.
int slotsInRound(int round)
{
    // Halves with each round: 16 in round 1, then 8, 4, 2 and 1 in round 5.
    return kSeedsPerRegion >> (round - 1);
}

struct RegionalCell {
    int region;
    int round;
    // A board position or slot number when it comes from parseRegionalCell, but a seed when it
    // comes from parseTeamField.
    int index;
};

/// Parses "B<r>_R<n>_<kk>" with a valid region, round 1..5 and index; none otherwise.
std::optional<RegionalCell> parseRegionalCell(std::string_view cell)
{
    // The length is tested first, so that the fixed positions read here and below exist.
    if (cell.size() != 8 || cell[0] != 'B' || cell[2] != '_' || cell[3] != 'R' || cell[5] != '_')
        return std::nullopt;
    const int region = digitAt(cell, 1);
    const int round = digitAt(cell, 4);
    const int index = numberFrom(cell.substr(6));
    if (region < 1 || region > kRegionCount || round < 1 || round > 5)
        return std::nullopt;
    if (index < 1 || index > slotsInRound(round))
        return std::nullopt;
    return RegionalCell{region, round, index};
}

/// Parses "B<r>_<ss>", a first-round team field.
std::optional<RegionalCell> parseTeamField(std::string_view field)
{
    if (field.size() != 5 || field[0] != 'B' || field[2] != '_')
        return std::nullopt;
    const int region = digitAt(field, 1);
    const int seed = numberFrom(field.substr(3));
    if (region < 1 || region > kRegionCount || seed < 1 || seed > kSeedsPerRegion)
        return std::nullopt;
    return RegionalCell{region, 1, seed};
}

} // namespace

int seedAtPosition(int position)
{
    if (position < 1 || position > kSeedsPerRegion)
        return 0;
    return kSeedByPosition[position - 1];
}

int positionOfSeed(int seed)
{
    for (int position = 1; position <= kSeedsPerRegion; ++position) {
        if (kSeedByPosition[position - 1] == seed)
            return position;
    }
    return 0;
}

std::string twoDigits(int number)
{
    std::string text = std::to_string(number);
    return text.size() < 2 ? "0" + text : text;
}

std::optional<std::string> nextSlot(std::string_view cell)
{
    if (startsWith(cell, "R7"))
        return std::nullopt;
    // The four regional winners leave their regions here: 1 and 2 meet in R6_01, 3 and 4 in R6_02.
    // This must come before the general rule, which would turn "B1_R5_01" into "B1_R6_01".
    if (cell.size() >= 5 && cell.substr(3, 2) == "R5")
        return std::string(startsWith(cell, "B1") || startsWith(cell, "B2") ? "R6_01" : "R6_02");
    if (startsWith(cell, "R6"))
        return std::string("R7_01");
    const auto parsed = parseRegionalCell(cell);
    if (!parsed)
        return std::nullopt;
    // Rounding up puts both cells of a pair in the same slot: "B1_R1_05" and "B1_R1_06" both give
    // "B1_R2_03". The highest index, 16, gives 8, so the written zero always makes two digits.
    return std::string(cell.substr(0, 4)) + std::to_string(parsed->round + 1) + "_0" +
           std::to_string((parsed->index + 1) / 2);
}

std::optional<std::array<std::string, 2>> feeders(std::string_view slot)
{
    if (slot == "R7_01" || slot == "Champion")
        return std::array<std::string, 2>{"R6_01", "R6_02"};
    if (slot == "R6_01")
        return std::array<std::string, 2>{regionalSlot(1, 5, 1), regionalSlot(2, 5, 1)};
    if (slot == "R6_02")
        return std::array<std::string, 2>{regionalSlot(3, 5, 1), regionalSlot(4, 5, 1)};
    const auto parsed = parseRegionalCell(slot);
    // First-round cells are filled by teams, not by games, so they have no feeders.
    if (!parsed || parsed->round < 2)
        return std::nullopt;
    const int feederRound = parsed->round - 1;
    // Undoes the halving in nextSlot: "B1_R3_02" has the feeders "B1_R2_03" and "B1_R2_04".
    return std::array<std::string, 2>{regionalSlot(parsed->region, feederRound, 2 * parsed->index - 1),
                                      regionalSlot(parsed->region, feederRound, 2 * parsed->index)};
}

bool isSlotField(std::string_view field)
{
    return !field.empty() && (field[0] == 'B' || field[0] == 'R' || field[0] == 'C');
}

int roundOfSlotField(std::string_view field)
{
    for (std::size_t i = 0; i < kRoundTexts.size(); ++i) {
        if (field.find(kRoundTexts[i]) != std::string_view::npos)
            return static_cast<int>(i) + 2;
    }
    return 0;
}

std::string_view pointsFieldOfRound(int round)
{
    if (round < 2 || round > kChampionRound)
        return {};
    return kRoundTexts[static_cast<std::size_t>(round - 2)];
}

std::string roundLabel(int round)
{
    if (round == kChampionRound)
        return "Champion";
    if (round < 2 || round > kChampionRound)
        return {};
    return "Round " + std::to_string(round);
}

std::string gameLabel(std::string_view slotField, std::string_view upperTeam, std::string_view lowerTeam)
{
    std::string label = roundLabel(roundOfSlotField(slotField));
    label += ": ";
    label += upperTeam;
    label += " v ";
    label += lowerTeam;
    return label;
}

int roundOfCell(std::string_view cell)
{
    if (startsWith(cell, "R7_"))
        return 7;
    if (startsWith(cell, "R6_"))
        return 6;
    // Cutting to eight characters drops a suffix, so "B1_R2_01_Points" has the same round as
    // "B1_R2_01".
    const auto parsed = parseRegionalCell(cell.substr(0, 8));
    return parsed ? parsed->round : 0;
}

int regionOf(std::string_view name)
{
    if (name.size() < 2 || name[0] != 'B')
        return 0;
    const int region = digitAt(name, 1);
    return region >= 1 && region <= kRegionCount ? region : 0;
}

std::optional<CellField> cellToField(std::string_view cell)
{
    if (cell == "TieBreaker")
        return CellField{CellSource::Bracket, "TieBreaker"};
    if (cell == "R7_01")
        return CellField{CellSource::Bracket, "Champion"};
    constexpr std::string_view suffix = "_Points";
    // The name must be longer than the suffix, so that a slot name is left once the suffix is cut
    // off.
    const bool isScore = cell.size() > suffix.size() && cell.substr(cell.size() - suffix.size()) == suffix;
    const std::string_view slot = isScore ? cell.substr(0, cell.size() - suffix.size()) : cell;
    if (slot == "R6_01" || slot == "R6_02")
        return CellField{isScore ? CellSource::Master : CellSource::Bracket, std::string(cell)};
    // "R7_01_Points" ends here with none, because the champion's cell has no game score.
    const auto parsed = parseRegionalCell(slot);
    if (!parsed)
        return std::nullopt;
    // The board counts first-round cells by position, the teams table by seed: "B1_R1_02" shows
    // seed 16 and so becomes "B1_16", and its score "B1_16_Points".
    if (parsed->round == 1) {
        std::string field =
            "B" + std::to_string(parsed->region) + "_" + twoDigits(seedAtPosition(parsed->index));
        return CellField{CellSource::Teams, isScore ? field + std::string(suffix) : field};
    }
    return CellField{isScore ? CellSource::Master : CellSource::Bracket, std::string(cell)};
}

std::string cellOfField(std::string_view field)
{
    if (field == "Champion")
        return "R7_01";
    // Turns the seed back into a position, so "B1_16" gives "B1_R1_02". Names that are neither a
    // team field nor "Champion" pass through unchanged.
    if (const auto team = parseTeamField(field))
        return regionalSlot(team->region, 1, positionOfSeed(team->index));
    return std::string(field);
}

std::optional<std::string> scoreCell(std::string_view cell)
{
    if (cell == "R7_01" || roundOfCell(cell) == 0)
        return std::nullopt;
    return std::string(cell) + "_Points";
}

const std::vector<std::string> &canonicalSlots()
{
    // Each region gives 8 + 4 + 2 + 1 = 15 slots, so four regions and the last three make 63.
    // Running the rounds upwards is what puts feeders before the slots they fill.
    static const std::vector<std::string> slots = [] {
        std::vector<std::string> list;
        list.reserve(kSlotCount);
        for (int region = 1; region <= kRegionCount; ++region) {
            for (int round = 2; round <= 5; ++round) {
                for (int index = 1; index <= slotsInRound(round); ++index)
                    list.push_back(regionalSlot(region, round, index));
            }
        }
        list.insert(list.end(), {"R6_01", "R6_02", "Champion"});
        return list;
    }();
    return slots;
}

const std::vector<std::string> &firstRoundFields()
{
    // Ordered by seed within a region, whereas teamCells runs by board position.
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> list;
        for (int region = 1; region <= kRegionCount; ++region) {
            for (int seed = 1; seed <= kSeedsPerRegion; ++seed)
                list.push_back("B" + std::to_string(region) + "_" + twoDigits(seed));
        }
        return list;
    }();
    return fields;
}

const std::vector<std::string> &teamCells()
{
    static const std::vector<std::string> cells = [] {
        std::vector<std::string> list;
        for (int region = 1; region <= kRegionCount; ++region) {
            for (int position = 1; position <= kSeedsPerRegion; ++position)
                list.push_back(regionalSlot(region, 1, position));
        }
        // Adds the 63 later slots to the 64 first-round cells; cellOfField is needed here because
        // the last slot is named "Champion" and its cell "R7_01".
        for (const std::string &slot : canonicalSlots())
            list.push_back(cellOfField(slot));
        return list;
    }();
    return cells;
}

} // namespace pool
