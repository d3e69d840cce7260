/*
 * Writes a data table as a one-sheet Excel workbook with libxlsxwriter and returns the file's
 * bytes. The workbook is filled, closed into a temporary folder, read back, and compared cell by
 * cell with the table. Closing must come before reading, since the library puts the file together
 * only then. The caller gets either bytes that passed the comparison or an exception, never a
 * partial result.
 */
#include "picks/xlsxsheet.h"
#include "reports/exporters.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <xlsxwriter.h>

namespace report {

namespace {

constexpr qsizetype kMaxSheetName = 31;

/// The title as a sheet name: Excel refuses names longer than 31 characters or holding []:*?/\.
QString sheetName(const QString &title)
{
    QString name;
    for (QChar c : title) {
        if (!QStringLiteral("[]:*?/\\").contains(c))
            name += c;
    }
    // Trimmed after the cut, because the cut can leave a blank at the new end. The same holds for
    // the apostrophes below, which Excel refuses at either end of a sheet name.
    name = name.left(kMaxSheetName).trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

// Does not return, so callers need no error path after it.
void fail(const char *what, lxw_error error)
{
    throw std::runtime_error(std::string("The Excel file could not be written (") + what +
                             "): " + lxw_strerror(error));
}

void writeCell(lxw_worksheet *sheet, int row, int column, const QString &text, bool numeric,
               lxw_format *format)
{
    if (text.isEmpty())
        return;
    bool isNumber = false;
    const double number = numeric ? text.toDouble(&isNumber) : 0;
    const lxw_error error =
        isNumber ? worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                          number, format)
                 : worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                          text.toUtf8().constData(), format);
    if (error != LXW_NO_ERROR)
        fail("cell", error);
}

void writeSheet(lxw_workbook *workbook, const DataTable &table)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName(table.title).toUtf8().constData());
    if (!sheet)
        throw std::runtime_error("The Excel file could not be written: the sheet could not be added");
    // The format belongs to the workbook, which frees it on closing.
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    QList<qsizetype> widths;
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        writeCell(sheet, 0, static_cast<int>(column), table.headers.at(column), false, bold);
        widths.append(table.headers.at(column).size());
    }
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        const QStringList &cells = table.rows.at(row);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            writeCell(sheet, static_cast<int>(row + 1), static_cast<int>(column), cells.at(column),
                      table.isNumeric(static_cast<int>(column)), nullptr);
            // Cells beyond the headers are written too, but take no part in the widths.
            if (column < widths.size())
                widths[column] = std::max(widths[column], cells.at(column).size());
        }
    }
    for (qsizetype column = 0; column < widths.size(); ++column) {
        const auto c = static_cast<lxw_col_t>(column);
        // Widths are in characters, with 2 to spare and a cap for long texts: 10 gives 12, 75
        // gives 62.
        worksheet_set_column(sheet, c, c, static_cast<double>(std::min<qsizetype>(widths.at(column), 60) + 2),
                             nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
}

/// True when a cell read back shows what was meant: the same text, or for a number the same value.
bool sameCell(const QString &meant, const QString &read, bool numeric)
{
    if (meant == read)
        return true;
    bool meantIsNumber = false;
    bool readIsNumber = false;
    const double meantValue = numeric ? meant.toDouble(&meantIsNumber) : 0;
    const double readValue = read.toDouble(&readIsNumber);
    // A number may come back spelled differently, such as "1.50" as "1.5", and still match. In a
    // text column meantIsNumber stays false, so there only equal text passes.
    return meantIsNumber && readIsNumber && meantValue == readValue;
}

/// The workbook writer can lose a write into its temporary files without a word and still make a
/// well-formed workbook: the sheet is read back and must hold every cell as it was meant.
void checkWrittenSheet(const QByteArray &bytes, const DataTable &table)
{
    const picks::Sheet sheet =
        picks::readXlsxSheet(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The headers go in front so that row n here is row n of the sheet, as writeSheet placed them.
    const QList<QStringList> meant = QList<QStringList>{table.headers} + table.rows;
    // The row counts must agree before the loop indexes the sheet's rows; the loops then stop at
    // the first difference.
    bool same = sheet.rows.size() == static_cast<std::size_t>(meant.size());
    for (qsizetype row = 0; same && row < meant.size(); ++row) {
        const picks::SheetRow &written = sheet.rows[static_cast<std::size_t>(row)];
        for (qsizetype column = 0; same && column < meant.at(row).size(); ++column) {
            const QString read = QString::fromStdString(written.cell(static_cast<int>(column)));
            // Row 0 is compared as text even in numeric columns, since the headers were written as
            // text.
            same = sameCell(meant.at(row).at(column), read, row > 0 && table.isNumeric(int(column)));
        }
    }
    if (!same)
        throw std::runtime_error(
            "The Excel file came out different from the report and was not saved; is the "
            "disk or the temporary folder full?");
}

QByteArray readBack(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The Excel file could not be read back: " +
                                 file.errorString().toStdString());
    const qint64 size = file.size();
    QByteArray bytes = file.readAll();
    // readAll reports no error of its own when it stops early, so a short read shows only in the
    // size.
    if (bytes.size() != size)
        throw std::runtime_error("The Excel file could not be read back completely");
    return bytes;
}

} // namespace

QByteArray toXlsx(const DataTable &table)
{
    // The library writes only to files: the workbook is built in a private folder and read back, so that
    // the caller saves it like every other export.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("The Excel file could not be written: no temporary folder");
    // The folder and its file vanish when this function is left, also by an exception; only the
    // bytes in memory outlive it.
    const QString path = folder.filePath(QStringLiteral("report.xlsx"));
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        throw std::runtime_error("The Excel file could not be written: the workbook could not be created");
    try {
        writeSheet(workbook, table);
    } catch (...) {
        // Closing also frees the workbook, so it is needed here too. Its result is ignored,
        // because the first error is the one to report.
        workbook_close(workbook);
        throw;
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        fail("closing", error);
    QByteArray bytes = readBack(path);
    picks::verifyWrittenWorkbook(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    checkWrittenSheet(bytes, table);
    return bytes;
}

} // namespace report
