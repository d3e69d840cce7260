#pragma once

#include "picks/importplan.h"
#include "picks/sheet.h"

/// What the picks fuzzers check of every input that reads: the plan made of its sheet, against a reading of
/// the import's rules written apart from the library's own checks.
namespace fuzzsupport {

/// Plans the import of the sheet into a pool with the generated pools' teams and a few players, with
/// players replaced or not, and aborts when a row the plan would import breaks a rule, when statuses or
/// counts disagree with the rows, or when a row's values are not those of its cells.
void verifyPicksImport(const picks::Sheet &sheet, bool replace);

/// Aborts when the rows written as CSV do not read back as the same rows.
void verifyTextRoundTrip(const picks::Sheet &sheet);

} // namespace fuzzsupport
