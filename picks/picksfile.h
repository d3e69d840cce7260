#pragma once

#include "picks/sheet.h"

#include <string>
#include <string_view>

namespace picks {

/// Reads the sheet of a picks file: the first sheet of an .xlsx or .ods workbook (known by its contents,
/// whatever the file is called), or else CSV or tab-separated text (UTF-8, UTF-16 with its byte-order mark,
/// or Windows-1252). A file that cannot be read fails with a PicksError saying why and, where it helps, how
/// to save it so that it can; so does a folder, and a file named as a workbook that holds none.
Sheet readPicksFile(const std::string &path);

/// As readPicksFile, for a file's bytes already in memory.
Sheet readPicksBytes(std::string_view bytes);

/// Rows pasted from a spreadsheet (tab-separated text, as spreadsheets put copied cells on the clipboard)
/// or CSV text, UTF-8.
Sheet readPicksText(std::string_view text);

} // namespace picks
