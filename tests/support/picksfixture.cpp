/*
 * Builds brackets, rows and sheets of picks in the form the picks code reads. The header, the rows
 * and the brackets all follow the order of bracketSlots(), so a pick's position in a bracket is
 * also its column after the three leading ones. Changing the order in one place would put picks
 * under the wrong field.
 */
#include "tests/support/picksfixture.h"

#include "picks/bracket.h"
#include "poolgen/poolgenerator.h"

#include <stdexcept>

namespace picksfixture {

const picks::PoolTeams &sampleTeams()
{
    static const picks::PoolTeams teams(poolgen::sampleTeamNames());
    return teams;
}

Bracket upperBracket(const picks::PoolTeams &teams)
{
    Bracket picks;
    const std::vector<picks::BracketSlot> &slots = picks::bracketSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const picks::Feeder &upper = slots[i].feeders[0];
        // A feeder is a team's place in the first round and the position of another slot after it.
        // That slot must come earlier in the list, or a pick still empty would be copied.
        picks[i] = upper.firstRound ? teams.atPlace(upper.index) : picks[std::size_t(upper.index)];
    }
    return picks;
}

std::size_t slotIndex(const std::string &field)
{
    const std::vector<picks::BracketSlot> &slots = picks::bracketSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].field == field)
            return i;
    }
    throw std::invalid_argument("no slot " + field);
}

std::vector<std::string> fieldHeader()
{
    std::vector<std::string> header{"LastName", "FirstName", "TieBreaker"};
    for (const picks::BracketSlot &slot : picks::bracketSlots())
        header.push_back(slot.field);
    return header;
}

std::vector<std::string> playerRow(const std::string &lastName, const std::string &firstName,
                                   const std::string &tieBreaker, const Bracket &picks)
{
    std::vector<std::string> row{lastName, firstName, tieBreaker};
    row.insert(row.end(), picks.begin(), picks.end());
    return row;
}

picks::Sheet sheetOf(const picks::TextRows &rows)
{
    picks::Sheet sheet;
    for (std::size_t i = 0; i < rows.size(); ++i)
        sheet.rows.push_back(picks::SheetRow{static_cast<int>(i) + 1, rows[i], {}});
    return sheet;
}

} // namespace picksfixture
