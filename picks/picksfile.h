#pragma once

#include "picks/sheet.h"

#include <string>
#include <string_view>

namespace picks {

/// Reads the sheet of a picks file: the first sheet of an .xlsx workbook (known by its contents, whatever
/// the file is called), or else CSV or tab-separated text. A file that cannot be read fails with a
/// PicksError saying why and, where it helps, how to save it so that it can.
Sheet readPicksFile(const std::string &path);

/// As readPicksFile, for a file's bytes already in memory.
Sheet readPicksBytes(std::string_view bytes);

/// Rows pasted from a spreadsheet (tab-separated text, as spreadsheets put copied cells on the clipboard)
/// or CSV text; UTF-8.
Sheet readPicksText(std::string_view text);

} // namespace picks
