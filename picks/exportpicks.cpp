#include "picks/exportpicks.h"

#include "picks/bracket.h"
#include "picks/safefile.h"
#include "picks/sheet.h"
#include "picks/text.h"
#include "picks/xlsxsheet.h"
#include "pool/table.h"

#include <algorithm>
#include <numeric>
#include <xlsxwriter.h>

namespace picks {

namespace {

std::vector<std::string> exportFields()
{
    std::vector<std::string> fields{"LastName", "FirstName", "TieBreaker"};
    for (const BracketSlot &slot : bracketSlots())
        fields.push_back(slot.field);
    return fields;
}

/// Cells holding a delimiter, a quote or a line break are quoted, and so is one that begins as a byte-order
/// mark does, which a reader would take for one at the start of the text.
bool needsQuotes(std::string_view cell, char delimiter)
{
    return cell.find_first_of(std::string{delimiter, '"', '\r', '\n', ',', ';', '\t'}) !=
               std::string_view::npos ||
           cell.substr(0, 3) == "\xEF\xBB\xBF";
}

/// A cell a spreadsheet would run as a formula (it begins with =, +, - or @) or read as a number that loses
/// its leading zeros, written as a formula of its text, ="=SUM(1)", which the spreadsheet shows as the text
/// and the import reads back as it.
std::string shownAsText(std::string_view cell)
{
    const bool formula =
        !cell.empty() && std::string_view("=+-@").find(cell.front()) != std::string_view::npos;
    const bool leadingZero =
        cell.size() > 1 && cell.front() == '0' &&
        std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!formula && !leadingZero)
        return std::string(cell);
    std::string text = "=\"";
    for (const char c : cell) {
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + '"';
}

void appendCell(std::string &text, std::string_view original, char delimiter)
{
    const std::string guarded = shownAsText(original);
    const std::string_view cell = guarded;
    if (!needsQuotes(cell, delimiter)) {
        text.append(cell);
        return;
    }
    text += '"';
    for (char c : cell) {
        if (c == '"')
            text += '"';
        text += c;
    }
    text += '"';
}

void check(lxw_error error, const std::string &path)
{
    if (error != LXW_NO_ERROR)
        throw PicksError("Cannot write " + path + ": " + lxw_strerror(error) + ".");
}

/// A row as it reads back: the cells up to its last one that is not blank.
std::vector<std::string> withoutTrailingBlanks(std::vector<std::string> cells)
{
    while (!cells.empty() && cells.back().empty())
        cells.pop_back();
    return cells;
}

/// The workbook writer can lose a write into its temporary files without a word, and still make a well-formed
/// workbook: what it wrote is read back and must hold every row as it was meant.
void checkWrittenRows(const std::string &bytes, const TextRows &rows, const std::string &path)
{
    const Sheet sheet = readXlsxSheet(bytes);
    bool same = sheet.rows.size() == rows.size();
    for (std::size_t r = 0; same && r < rows.size(); ++r)
        same = withoutTrailingBlanks(sheet.rows[r].cells) == withoutTrailingBlanks(rows[r]);
    if (!same)
        throw PicksError("Cannot write " + path +
                         ": the workbook came out different from the picks and was not saved; is the disk or "
                         "the temporary folder full?");
}

void writeWorkbook(const std::string &path, const std::string &temporary, const TextRows &rows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; no copy of the whole sheet is kept
    lxw_workbook *workbook = workbook_new_opt(temporary.c_str(), &options);
    if (!workbook)
        throw PicksError("Cannot write " + path + ": the workbook could not be made.");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Picks");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, 0, 1, 18, nullptr);
    worksheet_set_column(sheet, 2, static_cast<lxw_col_t>(rows.front().size() - 1), 14, nullptr);
    lxw_error error = LXW_NO_ERROR;
    for (std::size_t r = 0; r < rows.size() && error == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < rows[r].size() && error == LXW_NO_ERROR; ++c) {
            const std::string &cell = rows[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto column = static_cast<lxw_col_t>(c);
            if (cell.empty())
                continue;
            if (r > 0 && c == 2)
                error = worksheet_write_number(sheet, row, column, std::stod(cell), nullptr);
            else
                error = worksheet_write_string(sheet, row, column, cell.c_str(), r == 0 ? bold : nullptr);
        }
    }
    const lxw_error closed = workbook_close(workbook);
    check(error, path);
    check(closed, path);
    checkWrittenRows(verifyWrittenWorkbookFile(temporary), rows, path);
}

} // namespace

std::optional<PicksFormat> formatOfFileName(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    const std::string extension = foldCase(path.substr(dot + 1));
    if (extension == "csv")
        return PicksFormat::Csv;
    if (extension == "tsv" || extension == "txt")
        return PicksFormat::Tsv;
    if (extension == "xlsx")
        return PicksFormat::Xlsx;
    return std::nullopt;
}

TextRows exportRows(const pool::Table &players)
{
    const std::vector<std::string> fields = exportFields();
    std::vector<int> positions;
    for (const std::string &field : fields)
        positions.push_back(players.fieldIndex(field));
    TextRows rows;
    rows.reserve(static_cast<std::size_t>(players.recordCount()) + 1);
    for (int row = 0; row < players.recordCount(); ++row) {
        std::vector<std::string> cells;
        cells.reserve(positions.size());
        for (int position : positions)
            cells.push_back(players.textAt(row, position));
        rows.push_back(std::move(cells));
    }
    // Names order, whichever order the table shows; equal names keep the order they were added in.
    std::vector<std::uint64_t> ids;
    for (int row = 0; row < players.recordCount(); ++row)
        ids.push_back(players.recordIdAt(row));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(rows[a][0], rows[a][1], ids[a]) < std::tie(rows[b][0], rows[b][1], ids[b]);
    });
    TextRows sorted;
    sorted.reserve(rows.size() + 1);
    sorted.push_back(fields);
    for (std::size_t index : order)
        sorted.push_back(std::move(rows[index]));
    return sorted;
}

std::string delimitedText(const TextRows &rows, char delimiter)
{
    std::string text;
    for (const std::vector<std::string> &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += delimiter;
            appendCell(text, row[c], delimiter);
        }
        text += "\r\n";
    }
    return text;
}

void exportPicks(const std::string &path, const pool::Table &players)
{
    const auto format = formatOfFileName(path);
    if (!format)
        throw PicksError("Cannot tell the format of " + path +
                         " from its extension: name it .csv, .xlsx, or .txt for tab-separated text.");
    const TextRows rows = exportRows(players);
    switch (*format) {
    case PicksFormat::Csv:
        writeFileSafely(path, "\xEF\xBB\xBF" + delimitedText(rows, ','));
        break;
    case PicksFormat::Tsv:
        writeFileSafely(path, delimitedText(rows, '\t'));
        break;
    case PicksFormat::Xlsx:
        writeFileSafely(path, [&](const std::string &temporary) { writeWorkbook(path, temporary, rows); });
        break;
    }
}

} // namespace picks
