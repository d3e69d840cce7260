#pragma once

#include "picks/sheet.h"

#include <string>
#include <string_view>

namespace picks {

/// True when the bytes begin as a zip archive does, as every .xlsx workbook does.
bool looksLikeZip(std::string_view bytes);

/// Checks a workbook this program has just written, before it takes the place of a file: every part unpacks
/// whole, its checksum agreeing, and every XML part is well-formed. The workbook writer does not notice a
/// write that failed in its temporary files, so a full disk would otherwise give a damaged workbook and no
/// error. Fails with a PicksError saying the workbook came out damaged, and why.
void verifyWrittenWorkbook(std::string_view bytes);
/// As above for a workbook file; returns the bytes it checked.
std::string verifyWrittenWorkbookFile(const std::string &path);

/// Reads the first sheet of an .xlsx workbook held in memory: shared strings, inline strings, numbers
/// (whole numbers written without a decimal point), booleans and the results of formulas. A file that is
/// no workbook, or a damaged or cut-short one, fails with a PicksError that says so.
Sheet readXlsxSheet(std::string_view bytes);

} // namespace picks
