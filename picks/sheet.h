#pragma once

#include <stdexcept>
#include <string>
#include <vector>

/// Reading and writing players' picks as spreadsheets and text: CSV, tab-separated text and .xlsx.
namespace picks {

/// One row of a sheet: its number as the spreadsheet shows it (1 for the first row) and its cells from
/// column A on, as the file holds them.
struct SheetRow {
    int number = 0;
    std::vector<std::string> cells;

    /// The cell of a column, empty past the row's last cell.
    const std::string &cell(int column) const;
};

/// The rows of a sheet that hold anything but blanks, in order; the first of them is the header row.
struct Sheet {
    std::vector<SheetRow> rows;
};

/// A file or text that cannot be read as picks at all. Its text is shown to the organiser as it stands.
class PicksError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace picks
