#include "picks/columns.h"

#include "picks/bracket.h"
#include "picks/text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace picks {

namespace {

enum Target { kLastName = -1, kFirstName = -2, kTieBreaker = -3 }; // slots are 0..62

const std::unordered_map<std::string, int> &headerTargets()
{
    static const std::unordered_map<std::string, int> targets = [] {
        std::unordered_map<std::string, int> map{{"lastname", kLastName},     {"last name", kLastName},
                                                 {"firstname", kFirstName},   {"first name", kFirstName},
                                                 {"tiebreaker", kTieBreaker}, {"tie breaker", kTieBreaker}};
        const std::vector<BracketSlot> &slots = bracketSlots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            map.emplace(looseKey(slots[i].field), static_cast<int>(i));
            map.emplace(looseKey(slots[i].headerKey), static_cast<int>(i));
        }
        return map;
    }();
    return targets;
}

/// The header up to a colon, where the entry form's headers begin describing the game.
std::string_view headerLabel(std::string_view header)
{
    const std::string_view trimmed = trimBlanks(header);
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos)
        return trimmed;
    const std::string_view label = trimBlanks(trimmed.substr(0, colon));
    return label.empty() ? trimmed : label;
}

std::optional<int> targetOf(std::string_view header)
{
    const auto &targets = headerTargets();
    for (const std::string_view text : {trimBlanks(header), headerLabel(header)}) {
        const auto found = targets.find(foldCase(text));
        if (found != targets.end())
            return found->second;
    }
    return std::nullopt;
}

std::string fieldName(int target)
{
    switch (target) {
    case kLastName:
        return "LastName";
    case kFirstName:
        return "FirstName";
    case kTieBreaker:
        return "TieBreaker";
    default:
        return bracketSlots()[std::size_t(target)].field;
    }
}

int &columnOf(ColumnLayout &layout, int target)
{
    switch (target) {
    case kLastName:
        return layout.lastName;
    case kFirstName:
        return layout.firstName;
    case kTieBreaker:
        return layout.tieBreaker;
    default:
        return layout.picks[std::size_t(target)];
    }
}

/// Which of the header's columns hold text below the header, found in one pass over the cells.
std::vector<bool> columnsHoldingText(const Sheet &sheet)
{
    std::vector<bool> holding(sheet.rows.front().cells.size());
    for (auto row = sheet.rows.begin() + 1; row != sheet.rows.end(); ++row) {
        const std::size_t width = std::min(row->cells.size(), holding.size());
        for (std::size_t column = 0; column < width; ++column) {
            if (!holding[column] && !isBlankText(row->cells[column]))
                holding[column] = true;
        }
    }
    return holding;
}

} // namespace

ColumnLayout matchColumns(const Sheet &sheet)
{
    if (sheet.rows.empty())
        throw PicksError("The file is empty: it has no header row and no players.");
    const SheetRow &header = sheet.rows.front();
    ColumnLayout layout;
    layout.headerRow = header.number;
    layout.picks.fill(-1);
    const std::vector<bool> holdingText = columnsHoldingText(sheet);
    for (int column = 0; column < static_cast<int>(header.cells.size()); ++column) {
        const std::string &text = header.cells[std::size_t(column)];
        layout.headers.push_back(singleLine(headerLabel(text)));
        const auto target = targetOf(text);
        if (!target) {
            if (!isBlankText(text))
                layout.ignored.push_back(layout.headers.back());
            else if (holdingText[std::size_t(column)])
                layout.ignored.push_back("column " + columnName(column));
            continue;
        }
        int &slot = columnOf(layout, *target);
        if (slot >= 0)
            throw PicksError("The header row (row " + std::to_string(header.number) + ") names " +
                             fieldName(*target) + " twice: in columns " + columnName(slot) + " and " +
                             columnName(column) + ".");
        slot = column;
    }
    if (layout.lastName < 0)
        throw PicksError("The header row (row " + std::to_string(header.number) +
                         ") has no LastName column. The first row that holds anything must name the columns: "
                         "LastName, FirstName, TieBreaker and the picks B1_R2_01 .. R6_02, Champion (or the "
                         "headers of the entry form), in any order.");
    if (sheet.rows.size() == 1)
        throw PicksError("The file has a header row but no players.");
    for (const int target : {kFirstName, kTieBreaker}) {
        if (columnOf(layout, target) < 0)
            layout.missing.push_back(fieldName(target));
    }
    for (std::size_t i = 0; i < layout.picks.size(); ++i) {
        if (layout.picks[i] < 0)
            layout.missing.push_back(bracketSlots()[i].field);
    }
    return layout;
}

} // namespace picks
