#pragma once

#include "picks/sheet.h"

#include <string_view>

namespace picks {

/// The delimiter a text's header row uses: a tab when it holds any, else the more frequent of the semicolon
/// and the comma (the comma when neither is there).
char detectDelimiter(std::string_view text);

/// Reads delimited text as RFC 4180 has it: cells in double quotes may hold delimiters, line breaks and
/// doubled quotes; rows end with CR LF, LF or CR. The text must be UTF-8 (an optional byte-order mark is
/// skipped); a quote left open fails with a PicksError naming its row.
Sheet readDelimitedText(std::string_view text, char delimiter);

/// As readDelimitedText, with the delimiter that the header row shows.
Sheet readDelimitedText(std::string_view text);

} // namespace picks
