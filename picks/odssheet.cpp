/*
 * Reads the first table of a zipped workbook's content.xml into a Sheet. The XML parser feeds a
 * handler start, text and end events; the handler builds up one cell, then one row, and
 * denseSheet() makes the sheet from the sparse rows that result. State is reset at a cell's or
 * row's start tag and stored at its end tag, so the handler relies on events coming in document
 * order. Repeated cells and rows are written out as they are stored, against a running total that
 * limits how many a file may fill.
 */
#include "picks/odssheet.h"

#include "picks/text.h"
#include "picks/zippedxml.h"

#include <charconv>

namespace picks {

namespace {

using namespace zippedxml;

/// Cells a sheet may hold once rows and cells written once for many are spread out; a file that would
/// hold more is refused rather than let a few bytes fill the memory.
constexpr std::size_t kMaxFilledCells = 5'000'000;

// An absent attribute counts as 1. The whole text has to be a number from 1 to the largest int, so
// "0", "3x" and an empty value all end in damaged().
int repeatCount(Attributes attributes, std::string_view name)
{
    const std::string_view text = attribute(attributes, name, true).value_or("1");
    int count = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1)
        damaged("a cell or row is repeated '" + std::string(text) + "' times");
    return count;
}

/// The first table of content.xml, row by row.
class ContentHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        if (name == "table") {
            // The depth counts tables within tables: one nested in a cell raises it to 2, where
            // the test below ignores its content, and it does not rename the sheet.
            if (m_depth++ == 0 && !m_done)
                sheetName = singleLine(attribute(attributes, "name", true).value_or(""));
            return;
        }
        if (m_depth != 1 || m_done)
            return;
        if (name == "table-row")
            startRow(attributes);
        else if (name == "table-cell" || name == "covered-table-cell")
            startCell(attributes);
        else if (m_inCell)
            startInCell(name, attributes);
    }

    void end(std::string_view name) override
    {
        if (name == "table") {
            // Only the end of the outermost table finishes the sheet. Later tables still move the
            // depth, but with m_done set they store nothing.
            if (--m_depth == 0)
                m_done = true;
            return;
        }
        if (m_depth != 1 || m_done)
            return;
        if (name == "annotation" && m_annotations > 0)
            --m_annotations;
        else if (name == "p" || name == "h")
            m_inParagraph = false;
        else if ((name == "table-cell" || name == "covered-table-cell") && m_inCell)
            endCell();
        else if (name == "table-row" && m_inRow)
            endRow();
    }

    void text(std::string_view text) override
    {
        // Text outside a paragraph is mere layout between tags, and text inside an annotation
        // belongs to a note, not to the cell's value.
        if (m_inCell && m_inParagraph && m_annotations == 0)
            m_text.append(text);
    }

    std::vector<SparseRow> rows;
    std::string sheetName;

private:
    void startRow(Attributes attributes)
    {
        // The repeat is read here but applied in endRow(), once the row's cells are known.
        m_rowRepeat = repeatCount(attributes, "number-rows-repeated");
        m_row = SparseRow{m_nextRow, {}, {}};
        m_column = 0;
        m_inRow = true;
    }

    void startCell(Attributes attributes)
    {
        m_cellRepeat = repeatCount(attributes, "number-columns-repeated");
        m_type = std::string(attribute(attributes, "value-type", true).value_or(""));
        m_value.clear();
        // Which attribute holds the value depends on the cell's type. A cell with none of the four
        // leaves m_value empty.
        for (const char *valueName : {"value", "date-value", "time-value", "boolean-value"}) {
            if (const auto value = attribute(attributes, valueName, true))
                m_value = std::string(*value);
        }
        m_text.clear();
        m_paragraphs = 0;
        m_inCell = true;
    }

    void startInCell(std::string_view name, Attributes attributes)
    {
        if (name == "annotation") {
            ++m_annotations;
        } else if (m_annotations > 0) {
            return;
        } else if (name == "p" || name == "h") {
            // The paragraph count decides on the line break, not whether m_text is empty, so an
            // empty first paragraph still leaves its line.
            if (m_paragraphs++ > 0)
                m_text += '\n';
            m_inParagraph = true;
        } else if (name == "s" && m_inParagraph) {
            // One tag stands for a run of blanks: c="5" adds five, no c adds one. The cap keeps a
            // single tag from adding a huge run.
            m_text.append(std::size_t(std::min(repeatCount(attributes, "c"), 1000)), ' ');
        } else if (name == "tab" && m_inParagraph) {
            m_text += '\t';
        } else if (name == "line-break" && m_inParagraph) {
            m_text += '\n';
        }
    }

    // Numbers and dates come from the stored value, not the displayed text: a cell that shows 3
    // but stores 2.75 gives the text for 2.75. A number without a value, a boolean that is neither
    // true nor false, and other types use the displayed text.
    std::string cellText() const
    {
        if (m_type == "float" || m_type == "percentage" || m_type == "currency")
            return m_value.empty() ? m_text : numberText(m_value);
        if (m_type == "date")
            return isoDateText(m_value);
        if (m_type == "boolean")
            return m_value == "true" ? "TRUE" : m_value == "false" ? "FALSE" : m_text;
        return m_text;
    }

    void endCell()
    {
        m_inCell = false;
        const std::string text = cellText();
        if (!text.empty()) {
            // From column 2, a repeat of 3 fills columns 2, 3 and 4 and leaves m_column at 5. An
            // empty cell stores nothing but must still move the column on, or the cells after it
            // would land too far left.
            const int last = std::min(m_column + m_cellRepeat, kMaxColumns);
            for (int column = m_column; column < last; ++column) {
                if (m_type == "date")
                    m_row.dateColumns.push_back(column);
                m_row.cells.emplace_back(column, text);
                count(1);
            }
        }
        m_column = std::min(m_column + m_cellRepeat, kMaxColumns);
    }

    void endRow()
    {
        m_inRow = false;
        if (!m_row.cells.empty()) {
            // Row numbers start at 1, so the bound is one past kMaxRows. From row 4, a repeat of 3
            // stores rows 4, 5 and 6 and the next row is 7; an empty row only moves the number on.
            const int last = std::min(m_nextRow + m_rowRepeat, kMaxRows + 1);
            for (int number = m_nextRow; number < last; ++number) {
                // The first copy's cells were counted in endCell(), so only further copies are
                // added, and before each is stored.
                if (number > m_nextRow)
                    count(m_row.cells.size());
                rows.push_back(m_row);
                rows.back().number = number;
            }
        }
        m_nextRow = std::min(m_nextRow + m_rowRepeat, kMaxRows + 1);
    }

    void count(std::size_t cells)
    {
        m_filled += cells;
        if (m_filled > kMaxFilledCells)
            throw PicksError("The workbook is too large to import: its first sheet holds more than " +
                             std::to_string(kMaxFilledCells) + " filled cells.");
    }

    int m_depth = 0;
    bool m_done = false;
    SparseRow m_row;
    // The number of the row being read or, between rows, of the one to come.
    int m_nextRow = 1;
    int m_rowRepeat = 1;
    int m_column = 0;
    int m_cellRepeat = 1;
    std::string m_type;
    std::string m_value;
    std::string m_text;
    int m_paragraphs = 0;
    // Annotations open at this point; while above 0, no text is collected.
    int m_annotations = 0;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inParagraph = false;
    std::size_t m_filled = 0;
};

} // namespace

// Expects the bytes of a zip archive. An archive with both entries counts as an .xlsx workbook.
bool looksLikeOpenDocument(std::string_view zipBytes)
{
    ZipArchive zip(zipBytes);
    return zip.holds("content.xml") && !zip.holds("xl/workbook.xml");
}

Sheet readOdsSheet(std::string_view bytes)
{
    ZipArchive zip(bytes);
    // An archive without this entry is read all the same. With it, a text document or presentation
    // is refused here, before its content is parsed as a table.
    if (zip.holds("mimetype")) {
        const std::string type = zip.readSmall("mimetype");
        if (type.find("opendocument.spreadsheet") == std::string::npos)
            throw PicksError("The file is an OpenDocument file but no spreadsheet (it holds " +
                             singleLine(type.substr(0, 80)) +
                             "). Save the sheet from the spreadsheet as .ods, .xlsx or CSV UTF-8.");
    }
    ContentHandler content;
    try {
        XmlParser(content).parse(zip, "content.xml");
    } catch (const PicksError &error) {
        // The handler is declared outside the try block so that the sheet's name, if its start tag
        // was reached, can go into the message.
        throw PicksError(std::string(error.what()) + " (It was reading the workbook's first sheet" +
                         (content.sheetName.empty() ? "" : ", '" + content.sheetName + "'") + ".)");
    }
    // A named sheet without filled cells goes on to denseSheet(); only when there is neither name
    // nor row is the workbook taken to have no sheet.
    if (content.sheetName.empty() && content.rows.empty())
        throw PicksError("The workbook holds no sheet.");
    Sheet sheet = denseSheet(std::move(content.rows));
    if (!content.sheetName.empty())
        sheet.notes.push_back("Read the workbook's first sheet, '" + content.sheetName + "'.");
    return sheet;
}

} // namespace picks
