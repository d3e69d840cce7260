#pragma once

#include <string>
#include <string_view>

/// Small text helpers shared by the readers, the checks and the writers. Text is UTF-8.
namespace picks {

/// True for the blanks that surround a cell's text: spaces, tabs, line breaks and no-break spaces.
bool isBlankText(std::string_view text);

/// The text without the blanks that surround it.
std::string_view trimBlanks(std::string_view text);

/// The text in Unicode's composed form (NFC) with its case folded, for comparisons that ignore case and
/// how an accented letter was typed ("Müller" as one character or as "u" and a combining diaeresis).
std::string foldCase(std::string_view text);

/// Trimmed, each run of blanks inside made one space, composed and case-folded: the key under which names
/// and team names are compared.
std::string looseKey(std::string_view text);

/// Composed and case-folded with only its letters and digits kept: the key under which headers are
/// compared, so that "Last Name", "last_name" and "LASTNAME" are one.
std::string headerKey(std::string_view text);

/// The text in Unicode's composed form (NFC); text that is not UTF-8 as it is.
std::string composed(std::string_view text);

/// How many characters must be inserted, removed or replaced to turn one text into the other.
std::size_t editDistance(std::string_view from, std::string_view to);

/// The spreadsheet's name of a column counted from 0: "A", "Z", "AA".
std::string columnName(int column);

/// Appends a code point as UTF-8.
void appendUtf8(char32_t codePoint, std::string &text);

/// The text with each control character (line breaks, tabs...) replaced by a space, for one-line messages.
std::string singleLine(std::string_view text);

/// True when the text holds a control character (a line break, a tab, a zero byte...).
bool hasControlCharacter(std::string_view text);

} // namespace picks
