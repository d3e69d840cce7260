#pragma once

#include "picks/sheet.h"

#include <string_view>

namespace picks {

/// Reads the first sheet of an OpenDocument spreadsheet (.ods, as LibreOffice saves it) held in memory:
/// text, numbers as the spreadsheet shows them in a General cell, dates, booleans, and cells and rows
/// written once for many. A file that is no such workbook, or a damaged one, fails with a PicksError.
Sheet readOdsSheet(std::string_view bytes);

/// True when a zip archive holds an OpenDocument document rather than an .xlsx workbook.
bool looksLikeOpenDocument(std::string_view zipBytes);

} // namespace picks
