/*
 * Reads the first sheet of an .xlsx workbook and checks workbooks that were just written. Reading
 * follows the archive's relationship parts from the root to the workbook, and from there to the
 * sheet, its shared strings and its styles. Strings and styles have to be parsed before the sheet,
 * because cells refer to both by index and the sheet's handler holds references to the two lists.
 * The handler collects sparse rows, which denseSheet makes into the Sheet returned. Checking runs
 * the XML parts through a handler that ignores their content.
 */
#include "picks/xlsxsheet.h"

#include "picks/text.h"
#include "picks/zippedxml.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>

namespace picks {

namespace {

using namespace zippedxml;

// --- package structure ---

struct Relationship {
    // What a `sheet` element of the workbook quotes to name its part.
    std::string id;
    // A long URI, of which findParts compares the ending.
    std::string type;
    // As the file writes it; resolveTarget makes an archive path of it.
    std::string target;
};

class RelationshipsHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        // An external target is a link out of the archive, so there is no part to read behind it.
        if (name != "Relationship" || attribute(attributes, "TargetMode").value_or("") == "External")
            return;
        relationships.push_back({std::string(attribute(attributes, "Id").value_or("")),
                                 std::string(attribute(attributes, "Type").value_or("")),
                                 std::string(attribute(attributes, "Target").value_or(""))});
    }
    void end(std::string_view) override {}

    std::vector<Relationship> relationships;
};

/// The relationship id and the name of the workbook's first sheet.
class WorkbookHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        if (name == "sheets") {
            m_inSheets = true;
        } else if (name == "sheet" && m_inSheets && !firstSheet) {
            firstSheet = std::string(attribute(attributes, "id", true).value_or(""));
            // The name goes into notes and error messages, so its control characters become
            // spaces.
            sheetName = singleLine(attribute(attributes, "name").value_or(""));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "sheets")
            m_inSheets = false;
    }

    // Without a value when the workbook lists no sheet at all; a sheet that lacks its id leaves an
    // empty string, so the two cases get different messages.
    std::optional<std::string> firstSheet;
    std::string sheetName;

private:
    bool m_inSheets = false;
};

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // The slash stays on, so a name can be appended directly: "xl/workbook.xml" gives "xl/", and a
    // path without a folder gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// A relationship's target as a path in the archive: relative to the folder of the part it belongs to, or
/// from the archive's root when it begins with a slash; "." and ".." resolved.
std::string resolveTarget(const std::string &folder, std::string_view target)
{
    const std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                        : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // After the last slash find() returns npos, which min() turns into the end of the text;
        // `start` then passes the end and the loop stops.
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // A ".." with no folder left to leave is ignored: "xl/" with "../../a.xml" gives
            // "a.xml".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string &part : parts)
        path += (path.empty() ? "" : "/") + part;
    return path;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<Relationship> readRelationships(ZipArchive &zip, const std::string &part)
{
    RelationshipsHandler handler;
    // A part that refers to no other has no relationships part, so its absence means an empty list
    // and is no error.
    if (zip.holds(part))
        XmlParser(handler).parse(zip, part);
    return handler.relationships;
}

struct WorkbookParts {
    std::string sheet;
    std::string sheetName;
    // No value when the workbook names no such part, as one holding just numbers may do.
    std::optional<std::string> sharedStrings;
    std::optional<std::string> styles;
};

WorkbookParts findParts(ZipArchive &zip)
{
    // The customary place, kept when the root relationships are absent or name no office document.
    std::string workbook = "xl/workbook.xml";
    for (const Relationship &relation : readRelationships(zip, "_rels/.rels")) {
        // Only the ending is compared, as the strict and the transitional variant of the format
        // put different URIs in front of it.
        if (endsWith(relation.type, "/officeDocument"))
            workbook = resolveTarget("", relation.target);
    }
    if (!zip.holds(workbook))
        throw PicksError("The file is a zip archive but no .xlsx or .ods workbook: it has no " + workbook +
                         " and no content.xml. Save it from the spreadsheet as an Excel workbook (.xlsx), an "
                         "OpenDocument spreadsheet (.ods) or as CSV UTF-8.");
    WorkbookHandler sheets;
    XmlParser(sheets).parse(zip, workbook);
    if (!sheets.firstSheet)
        throw PicksError("The workbook holds no sheet.");

    const std::string folder = folderOf(workbook);
    // A part's relationships lie in a _rels folder beside it: "xl/workbook.xml" has them in
    // "xl/_rels/workbook.xml.rels".
    const std::string relsPart = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";
    WorkbookParts parts;
    for (const Relationship &relation : readRelationships(zip, relsPart)) {
        // The sheet is found by id, since the relationships of all worksheets have the same type;
        // strings and styles occur once and are found by type.
        if (relation.id == *sheets.firstSheet)
            parts.sheet = resolveTarget(folder, relation.target);
        else if (endsWith(relation.type, "/sharedStrings"))
            parts.sharedStrings = resolveTarget(folder, relation.target);
        else if (endsWith(relation.type, "/styles"))
            parts.styles = resolveTarget(folder, relation.target);
    }
    parts.sheetName = sheets.sheetName;
    if (parts.sheet.empty())
        damaged("its first sheet has no part");
    return parts;
}

// --- cell text ---

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Spreadsheets write characters that XML cannot hold as "_xHHHH_" (and a literal "_x" as "_x005F_x").
std::string decodeEscapes(std::string text)
{
    if (text.find("_x") == std::string::npos)
        return text;
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // An escape is seven bytes long, and the length is tested before the seventh is looked at.
        // "_x000A_" becomes a line break. In "_x005F_x0041_" the first seven bytes become "_" and
        // the scan resumes at "x0041_", which begins no escape, so the text comes out as
        // "_x0041_".
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            char32_t code = 0;
            bool hex = true;
            for (std::size_t k = 2; k < 6 && hex; ++k) {
                const int digit = hexDigit(text[i + k]);
                hex = digit >= 0;
                // A character that is no hex digit adds 0 here; `hex` is false by then, so the
                // code is thrown away.
                code = code * 16 + static_cast<char32_t>(std::max(digit, 0));
            }
            // Zero and the surrogate halves D800 to DFFF are not decoded; such an escape stays in
            // the text as written.
            if (hex && code != 0 && (code < 0xD800 || code > 0xDFFF)) {
                appendUtf8(code, decoded);
                i += 7;
                continue;
            }
        }
        decoded += text[i++];
    }
    return decoded;
}

/// Whether a number format shows dates or times: a built-in date format, or a format code with day,
/// month, year, hour or second letters outside quotes, brackets and escapes (colours and "[h]" aside).
bool isDateFormat(int id, std::string_view code)
{
    // Built-in formats are known by their number and need no code in the file, so they are settled
    // before the code is looked at.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    // The first date letter that counts decides. In 0.0" days" the d is quoted, so the format is a
    // number's; yyyy\-mm is a date's at its first y.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == '[') {
            // "[Red]0" is skipped up to its bracket and turns out a number, while "[h]:mm" is a
            // time. A bracket that is not closed ends the scan.
            const std::size_t close = code.find(']', i);
            const std::string_view inside =
                code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S'))
                return true; // elapsed time
            i = close == std::string_view::npos ? code.size() : close;
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

/// Which cell formats (the cellXfs, by index) show numbers as dates.
class StylesHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        // The codes must be known before the cell formats that use them; the format's schema puts
        // numFmt elements ahead of cellXfs.
        if (name == "numFmt") {
            const auto id = attribute(attributes, "numFmtId");
            const auto code = attribute(attributes, "formatCode");
            if (id && code)
                m_codes[std::string(*id)] = std::string(*code);
        } else if (name == "cellXfs") {
            // The cell styles' own list, cellStyleXfs, holds xf elements too; counting those would
            // shift the indices that cells use.
            m_inCellFormats = true;
        } else if (name == "xf" && m_inCellFormats) {
            const std::string id(attribute(attributes, "numFmtId").value_or("0"));
            int number = 0;
            // An id that is not a number leaves 0 in place, so its format is judged by a code
            // stored under that id, if there is one.
            std::from_chars(id.data(), id.data() + id.size(), number);
            const auto code = m_codes.find(id);
            // One entry is added for each xf, date or not, to keep positions equal to the index in
            // a cell's "s" attribute.
            dateStyles.push_back(isDateFormat(number, code == m_codes.end() ? "" : code->second));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "cellXfs")
            m_inCellFormats = false;
    }

    std::vector<bool> dateStyles;

private:
    std::map<std::string, std::string> m_codes;
    bool m_inCellFormats = false;
};

class SharedStringsHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes) override
    {
        if (name == "si") {
            // An item may spread its text over several runs with a `t` in each; they all collect
            // in one buffer until the item ends.
            m_current.clear();
            m_inItem = true;
        } else if (name == "rPh") {
            ++m_phonetic; // reading aids shown above East Asian text, no part of the string
        } else if (name == "t" && m_inItem && m_phonetic == 0) {
            m_inText = true;
        }
    }
    void end(std::string_view name) override
    {
        if (name == "si" && m_inItem) {
            // Empty strings are stored as well, since cells refer to strings by position.
            strings.push_back(decodeEscapes(std::move(m_current)));
            // After the move the buffer's content is unspecified, so it is emptied explicitly.
            m_current.clear();
            m_inItem = false;
        } else if (name == "rPh" && m_phonetic > 0) {
            --m_phonetic;
        } else if (name == "t") {
            m_inText = false;
        }
    }
    void text(std::string_view text) override
    {
        if (m_inText)
            m_current.append(text);
    }

    std::vector<std::string> strings;

private:
    std::string m_current;
    bool m_inItem = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

/// Column (from 0) of a cell reference such as "AB12"; none for a reference that is not one.
std::optional<int> columnOfReference(std::string_view reference)
{
    int column = 0;
    std::size_t letters = 0;
    while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z' &&
           letters < 3) {
        // Letters count from 1 in base 26: "AB12" gives 1, then 1 * 26 + 2 = 28, returned as 27.
        // With three letters at most the value stays at or below 18278 and cannot overflow.
        column = column * 26 + (reference[letters] - 'A' + 1);
        ++letters;
    }
    // `column` still counts from 1 here, so the limit itself is allowed.
    if (letters == 0 || column > kMaxColumns)
        return std::nullopt;
    return column - 1;
}

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12a", " 12", "+12", an empty text and a value too
    // large for int give none. "-3" is accepted, so callers test the sign themselves.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Collects a sheet's rows while its XML is parsed. The start of a row or cell fixes its position,
// the elements inside a cell gather raw text, and the cell's end turns that text into what is
// stored. Both lists passed in are held by reference and must outlive the handler.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(const std::vector<std::string> &sharedStrings, const std::vector<bool> &dateStyles)
        : m_sharedStrings(sharedStrings)
        , m_dateStyles(dateStyles)
    {
    }

    void start(std::string_view name, Attributes attributes) override
    {
        if (name == "sheetData")
            m_inData = true;
        else if (name == "row" && m_inData)
            startRow(attributes);
        else if (name == "c" && m_inRow)
            startCell(attributes);
        else if (m_inCell)
            startInCell(name);
    }
    void end(std::string_view name) override
    {
        if (name == "sheetData") {
            m_inData = false;
        } else if (name == "row" && m_inRow) {
            // A row whose cells are all without text is dropped; its number still counts in
            // m_lastRow for the rows after it.
            if (!m_row.cells.empty())
                rows.push_back(std::move(m_row));
            m_inRow = false;
        } else if (name == "c" && m_inCell) {
            endCell();
        } else if (name == "v") {
            m_inValue = false;
        } else if (name == "t") {
            m_inInlineText = false;
        } else if (name == "is") {
            m_inInline = false;
        } else if (name == "rPh" && m_phonetic > 0) {
            --m_phonetic;
        }
    }
    void text(std::string_view text) override
    {
        if (m_inValue)
            m_value.append(text);
        else if (m_inInlineText)
            m_inlineText.append(text);
    }

    std::vector<SparseRow> rows;

private:
    void startRow(Attributes attributes)
    {
        const auto reference = attribute(attributes, "r");
        // The number is optional in the format: a row without one follows the row before it, and
        // the first is row 1.
        const std::optional<int> number = reference ? wholeNumber(*reference) : m_lastRow + 1;
        if (!number || *number < 1 || *number > kMaxRows)
            damaged("a row has the number '" + std::string(reference.value_or("")) + "'");
        // A repeated number is refused like a smaller one, so the rows collected are strictly
        // ascending.
        if (*number <= m_lastRow)
            damaged("its rows are out of order (row " + std::to_string(*number) + " after row " +
                    std::to_string(m_lastRow) + ")");
        m_lastRow = *number;
        m_row = SparseRow{*number, {}, {}};
        // With -1, a first cell that has no reference lands in column 0.
        m_lastColumn = -1;
        m_inRow = true;
    }

    void startCell(Attributes attributes)
    {
        const auto reference = attribute(attributes, "r");
        const std::optional<int> column = reference ? columnOfReference(*reference) : m_lastColumn + 1;
        // References are already held to the limit by columnOfReference; this test also stops
        // columns counted on from the previous cell.
        if (!column || *column >= kMaxColumns)
            damaged("a cell has the reference '" + std::string(reference.value_or("")) + "'");
        m_lastColumn = *column;
        // "n", a number, is what the format means when a cell states no type.
        m_type = std::string(attribute(attributes, "t").value_or("n"));
        const auto style = wholeNumber(attribute(attributes, "s").value_or("0"));
        // A cell without a style uses format 0. An index that is no number or lies past the list
        // counts as no date, so a workbook without styles has no date numbers.
        m_dateStyle = style && *style >= 0 && std::size_t(*style) < m_dateStyles.size() &&
                      m_dateStyles[std::size_t(*style)];
        // Without this, a cell that has no value would take over the text of the one before it.
        m_value.clear();
        m_inlineText.clear();
        m_inCell = true;
    }

    void startInCell(std::string_view name)
    {
        // A formula's own element matches nothing here, so its text is ignored and the stored
        // result in `v` is what gets read.
        if (name == "v")
            m_inValue = true;
        else if (name == "is")
            m_inInline = true;
        else if (name == "rPh")
            ++m_phonetic;
        else if (name == "t" && m_inInline && m_phonetic == 0)
            m_inInlineText = true;
    }

    void endCell()
    {
        m_inCell = false;
        std::string text = cellText();
        // Cells that carry formatting alone leave no trace in the row, though m_lastColumn has
        // moved on to them.
        if (text.empty())
            return;
        auto &cells = m_row.cells;
        // Equality is refused too, so a column occurs at most once in a row and the columns
        // ascend.
        if (!cells.empty() && cells.back().first >= m_lastColumn)
            damaged("its cells are out of order in row " + std::to_string(m_row.number));
        // Marked only after the tests above, so dateColumns ascends as well and names no column
        // without a cell.
        if (isDateValue())
            m_row.dateColumns.push_back(m_lastColumn);
        cells.emplace_back(m_lastColumn, std::move(text));
    }

    std::string cellText() const
    {
        // The value of a shared string cell is a position in the list; text that is no number, or
        // a position outside the list, makes the workbook count as damaged.
        if (m_type == "s") {
            const auto index = wholeNumber(trimBlanks(m_value));
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= m_sharedStrings.size())
                damaged("a cell of row " + std::to_string(m_row.number) +
                        " refers to a shared string that it "
                        "does not hold");
            return m_sharedStrings[static_cast<std::size_t>(*index)];
        }
        if (m_type == "inlineStr")
            return decodeEscapes(m_inlineText);
        if (m_type == "b")
            return m_value.empty() ? std::string() : (trimBlanks(m_value) == "0" ? "FALSE" : "TRUE");
        if (m_type == "str")
            return decodeEscapes(m_value);
        if (m_type == "d")
            return isoDateText(m_value);
        // This has to come before the plain number case: such a cell has type "n" too and would
        // otherwise show the stored number in place of the date.
        if (isDateValue())
            return dateText(m_value);
        if (m_type == "n" && !m_value.empty())
            return numberText(m_value);
        return m_value; // errors such as "#N/A", dates written as text
    }

    /// A number in a cell formatted as a date ("d" is a date written as text, ISO 8601).
    bool isDateValue() const { return (m_type == "n" && m_dateStyle && !m_value.empty()) || m_type == "d"; }

    const std::vector<std::string> &m_sharedStrings;
    const std::vector<bool> &m_dateStyles;
    bool m_dateStyle = false;
    SparseRow m_row;
    // 0 before the first row, so a row without a number can be counted from it.
    int m_lastRow = 0;
    // The last cell met in the current row, with or without text; cells without a reference are
    // counted from it.
    int m_lastColumn = -1;
    std::string m_type;
    std::string m_value;
    std::string m_inlineText;
    bool m_inData = false;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inInlineText = false;
    // A depth rather than a flag; text inside a reading aid is left out until it is back at 0.
    int m_phonetic = 0;
};

} // namespace

bool looksLikeZip(std::string_view bytes)
{
    // The first signature opens an archive's first entry, the second is the end record with which
    // an empty archive begins. Fewer than four bytes match neither.
    return bytes.substr(0, 4) == "PK\x03\x04" || bytes.substr(0, 4) == "PK\x05\x06";
}

void verifyWrittenWorkbook(std::string_view bytes)
{
    class AnyXml : public XmlHandler {
        void start(std::string_view, Attributes) override {}
        void end(std::string_view) override {}
    };
    try {
        ZipArchive zip(bytes);
        for (const std::string &name : zip.names()) {
            AnyXml handler;
            // Parts that are not XML, such as pictures, are read through with their data dropped,
            // so an entry that fails to read is noticed as well.
            if (endsWith(name, ".xml") || endsWith(name, ".rels"))
                XmlParser(handler).parse(zip, name);
            else
                zip.read(name, [](const char *, std::size_t) {});
        }
    } catch (const PicksError &error) {
        // The reader's messages speak of a file that was opened; here the workbook is the
        // program's own, so the text says what that means and keeps the cause in brackets.
        throw PicksError(std::string("The workbook came out damaged and was not saved; is the disk or the "
                                     "temporary folder full? (") +
                         error.what() + ")");
    }
}

std::string verifyWrittenWorkbookFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The iterators take bytes straight from the stream's buffer and leave its state flags alone.
    // A file that could not be opened has the fail flag set and the end flag clear, which is the
    // case refused here.
    if (!file.good() && !file.eof())
        throw PicksError("The workbook just written to " + path + " cannot be read back to check it.");
    verifyWrittenWorkbook(bytes);
    // Returned so that the caller can go on with the very bytes that were checked.
    return bytes;
}

Sheet readXlsxSheet(std::string_view bytes)
{
    ZipArchive zip(bytes);
    const WorkbookParts parts = findParts(zip);
    SharedStringsHandler strings;
    // A part that is named but absent leaves its list empty: cells that refer to shared strings
    // then fail as damaged, while missing styles just mean that no number is taken for a date.
    if (parts.sharedStrings && zip.holds(*parts.sharedStrings))
        XmlParser(strings).parse(zip, *parts.sharedStrings);
    StylesHandler styles;
    if (parts.styles && zip.holds(*parts.styles))
        XmlParser(styles).parse(zip, *parts.styles);
    SheetHandler sheet(strings.strings, styles.dateStyles);
    try {
        XmlParser(sheet).parse(zip, parts.sheet);
    } catch (const PicksError &error) {
        // Only errors from the sheet's own part get its name and path added; those from the other
        // parts pass through unchanged.
        throw PicksError(std::string(error.what()) + " (It was reading the workbook's first sheet, " +
                         (parts.sheetName.empty() ? "" : "'" + parts.sheetName + "', ") + parts.sheet + ".)");
    }
    Sheet read = denseSheet(std::move(sheet.rows));
    // The organiser is told which sheet was read, as a workbook may hold more than the one used; a
    // sheet without a name gets no note.
    if (!parts.sheetName.empty())
        read.notes.push_back("Read the workbook's first sheet, '" + parts.sheetName + "'.");
    return read;
}

} // namespace picks
