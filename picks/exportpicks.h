#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {
class Table;
}

namespace picks {

enum class PicksFormat { Csv, Tsv, Xlsx };

/// The format a file name asks for by its extension, case ignored: .csv, .tsv or .txt (tab-separated),
/// .xlsx; none for any other.
std::optional<PicksFormat> formatOfFileName(std::string_view path);

using TextRows = std::vector<std::vector<std::string>>;

/// What an export writes: a header row of field names (LastName, FirstName, TieBreaker and the 63 slots
/// in canonical order), then each player's row, in the order of last and first names.
TextRows exportRows(const pool::Table &players);

/// Rows as delimited text: cells quoted where they hold the delimiter, a quote or a line break, rows ending
/// with CR LF; a cell that begins with =, +, - or @, or a number with leading zeros, written as a formula of
/// its text (="=SUM(1)", ="007") so that a spreadsheet shows it as it is and runs nothing. What an import
/// reads back unchanged.
std::string delimitedText(const TextRows &rows, char delimiter);

/// Writes every player's row to a file in the format of its extension (CSV as UTF-8 with a byte-order
/// mark, so that spreadsheets take it for UTF-8), through a temporary file beside it. Fails with a
/// PicksError, leaving a file of that name as it was.
void exportPicks(const std::string &path, const pool::Table &players);

} // namespace picks
