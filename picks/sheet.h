#pragma once

#include <stdexcept>
#include <string>
#include <vector>

/// Reading and writing players' picks as spreadsheets and text: CSV, tab-separated text, .xlsx and .ods.
namespace picks {

/// One row of a sheet: its number as the spreadsheet shows it (1 for the first row) and its cells from
/// column A on, as the file holds them.
struct SheetRow {
    int number = 0;
    std::vector<std::string> cells;
    /// The columns, in order, of the cells a workbook formats as dates (their text is the date,
    /// "2027-04-05"), so that a date is never taken for the number the workbook stores.
    std::vector<int> dateColumns;

    /// The cell of a column, empty past the row's last cell.
    const std::string &cell(int column) const;
    bool isDate(int column) const;
};

/// The rows of a sheet that hold anything but blanks, in order; the header row is the first of them, or
/// the one after a title row.
struct Sheet {
    std::vector<SheetRow> rows;
    /// What the reader tells the organiser about how it read the file: the workbook's sheet it read, or
    /// the character set text was taken to be in when it was not UTF-8.
    std::vector<std::string> notes;
};

/// A file or text that cannot be read as picks at all. Its text is shown to the organiser as it stands.
class PicksError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace picks
