#pragma once

#include "picks/exportpicks.h"
#include "picks/poolteams.h"
#include "picks/sheet.h"
#include "pool/slotmodel.h"

#include <array>
#include <string>
#include <vector>

/// Sheets of players' picks for the tests and fuzzers, on the generated pools' teams.
namespace picksfixture {

using Bracket = std::array<std::string, pool::kSlotCount>;

/// The teams of the generated pools (the pool generator's sample names).
const picks::PoolTeams &sampleTeams();

/// A complete bracket in which the upper team of every game wins.
Bracket upperBracket(const picks::PoolTeams &teams);

/// The pick position of a slot field in canonical order.
std::size_t slotIndex(const std::string &field);

/// The header of field names an export writes: LastName, FirstName, TieBreaker and the 63 slots.
std::vector<std::string> fieldHeader();

/// A player's row under fieldHeader().
std::vector<std::string> playerRow(const std::string &lastName, const std::string &firstName,
                                   const std::string &tieBreaker, const Bracket &picks);

/// A sheet of the rows as they would be read, numbered from 1.
picks::Sheet sheetOf(const picks::TextRows &rows);

} // namespace picksfixture
