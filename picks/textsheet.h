#pragma once

#include "picks/sheet.h"

#include <string>
#include <string_view>

namespace picks {

/// The delimiter a text's header row uses (the first of its top five rows that holds one, below a title of
/// one cell): a tab when it holds any, else the more frequent of the semicolon and the comma (the comma when
/// neither is there).
char detectDelimiter(std::string_view text);

/// Reads delimited text as RFC 4180 has it: cells in double quotes may hold delimiters, line breaks and
/// doubled quotes; rows end with CR LF, LF or CR. A cell that is a formula of one text, ="=SUM(1)" or
/// ="007", reads as that text. The bytes are decoded as decodeText() does, noting on the sheet how; a quote
/// left open fails with a PicksError naming its row.
Sheet readDelimitedText(std::string_view bytes, char delimiter);

/// As readDelimitedText, with the delimiter that the header row shows.
Sheet readDelimitedText(std::string_view bytes);

/// The text of a cell that is a formula of one text, ="..." with its quotes doubled inside, as it stands
/// between the quotes (quotes still doubled); empty for any other cell.
std::string_view textOfFormula(std::string_view cell);

} // namespace picks
