#pragma once

#include <string>
#include <string_view>

/// Team lists: "," followed by each name and a comma, so ",Alpha,Beta,"; the empty list is ",".
namespace scoring {

inline constexpr std::string_view kEmptyTeamList = ",";

/// A pick's name with leading and trailing blanks and control characters removed.
std::string_view trimmedPick(std::string_view pick);

/// True when the list holds the name, that is, contains "," + name + ",".
bool listHolds(std::string_view list, std::string_view name);

/// The number of entries of a list, an empty entry counted like any other; 0 for ",".
int teamListCount(std::string_view list);

/// The names of a list without its first and last character, its outer commas unless the list was cut
/// ("Alpha,Beta"); blank for texts shorter than 4 characters.
std::string teamListInnerText(std::string_view list);

} // namespace scoring
