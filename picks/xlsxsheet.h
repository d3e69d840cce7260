#pragma once

#include "picks/sheet.h"

#include <string_view>

namespace picks {

/// True when the bytes begin as a zip archive does, as every .xlsx workbook does.
bool looksLikeZip(std::string_view bytes);

/// Reads the first sheet of an .xlsx workbook held in memory: shared strings, inline strings, numbers
/// (whole numbers written without a decimal point), booleans and the results of formulas. A file that is
/// no workbook, or a damaged or cut-short one, fails with a PicksError that says so.
Sheet readXlsxSheet(std::string_view bytes);

} // namespace picks
