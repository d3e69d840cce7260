#include "pool/clickrules.h"

#include "pool/slotmodel.h"
#include "pool/table.h"

#include <algorithm>
#include <string>

namespace pool {

namespace {

constexpr std::string_view kChampionCell = "R7_01";

bool isTeamCell(std::string_view cell)
{
    const auto &cells = teamCells();
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

std::string fieldOfCell(std::string_view cell)
{
    return cellToField(cell)->field;
}

/// Only the master table keeps game scores beside its slots.
bool keepsGameScores(const Table &bracket)
{
    return bracket.definition().fieldIndex("R6_01_Points") >= 0;
}

/// A players table without records has no bracket to edit; editing it would add a nameless player. The
/// master table's one record, by contrast, comes into being with its first change.
bool hasNoBracket(const Table &bracket)
{
    return bracket.rowCount() == 0 && !keepsGameScores(bracket);
}

/// The text a cell shows: first-round cells show the teams table, all others the bracket.
std::string cellText(const ClickTables &tables, std::string_view cell)
{
    const auto field = cellToField(cell);
    const Table &table = field->source == CellSource::Teams ? tables.teams : tables.bracket;
    return table.text(field->field);
}

bool isFilled(const Table &bracket, std::string_view cell)
{
    return !bracket.text(fieldOfCell(cell)).empty();
}

} // namespace

ClickResult advancePick(const ClickTables &tables, std::string_view cell)
{
    if (cell == kChampionCell || !isTeamCell(cell) || hasNoBracket(tables.bracket))
        return ClickResult::Ignored;
    const std::string next = *nextSlot(cell);
    if (isFilled(tables.bracket, next))
        return ClickResult::ChangeRefused;
    const std::string team = cellText(tables, cell);
    tables.bracket.edit();
    tables.bracket.setText(fieldOfCell(next), team);
    tables.bracket.post();
    return ClickResult::Done;
}

ClickResult clearPick(const ClickTables &tables, std::string_view cell)
{
    if (!isTeamCell(cell) || hasNoBracket(tables.bracket))
        return ClickResult::Ignored;
    if (cell != kChampionCell && isFilled(tables.bracket, *nextSlot(cell)))
        return ClickResult::ClearRefused;
    // A first-round cell shows a team's name in the teams table, not a pick; blanking it would lose the
    // organiser's set-up.
    const int round = roundOfCell(cell);
    if (round == 1)
        return ClickResult::Ignored;
    Table &bracket = tables.bracket;
    bracket.edit();
    bracket.setText(fieldOfCell(cell), "");
    if (round < kChampionRound && keepsGameScores(bracket))
        bracket.setNumber(*scoreCell(cell), 0);
    bracket.post();
    return ClickResult::Done;
}

} // namespace pool
