#pragma once

#include <string>
#include <string_view>

/// Small text helpers shared by the readers, the checks and the writers. Text is UTF-8.
namespace picks {

/// True for the blanks that surround a cell's text: spaces, tabs, line breaks and no-break spaces.
bool isBlankText(std::string_view text);

/// The text without the blanks that surround it.
std::string_view trimBlanks(std::string_view text);

/// The text with upper-case letters made lower-case, for comparisons that ignore case: ASCII, the Latin-1
/// and Latin Extended-A letters, Greek and Cyrillic.
std::string foldCase(std::string_view text);

/// Trimmed and case-folded: the key under which headers and team names are compared ignoring case and
/// surrounding blanks.
std::string looseKey(std::string_view text);

/// The spreadsheet's name of a column counted from 0: "A", "Z", "AA".
std::string columnName(int column);

/// Appends a code point as UTF-8.
void appendUtf8(char32_t codePoint, std::string &text);

/// The text with each control character (line breaks, tabs...) replaced by a space, for one-line messages.
std::string singleLine(std::string_view text);

/// True when the text holds a control character (a line break, a tab, a zero byte...).
bool hasControlCharacter(std::string_view text);

} // namespace picks
