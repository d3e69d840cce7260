#include "picks/xlsxsheet.h"

#include "picks/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <expat.h>
#include <fstream>
#include <functional>
#include <optional>
#include <zip.h>

namespace picks {

namespace {

/// Bytes of one part of the workbook, unpacked, beyond which the workbook is refused.
constexpr std::size_t kMaxPartBytes = std::size_t(256) << 20;
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

[[noreturn]] void damaged(const std::string &what)
{
    throw PicksError("The workbook is damaged: " + what + ".");
}

/// A zip archive held in memory, read through libzip.
class ZipArchive {
public:
    explicit ZipArchive(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) {
            if (source)
                zip_source_free(source);
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw PicksError("The file is not a complete .xlsx workbook (it may have been cut short while it "
                             "was copied or saved): " +
                             reason + ".");
        }
        zip_error_fini(&error);
    }
    ~ZipArchive() { zip_discard(m_zip); }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool holds(const std::string &name) const { return locate(name) >= 0; }

    /// The names of every member, in the archive's order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char *name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
                names.emplace_back(name);
        }
        return names;
    }

    /// Hands the unpacked bytes of a member to `consume`, piece by piece.
    void read(const std::string &name, const std::function<void(const char *, std::size_t)> &consume)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            damaged("it has no part " + name);
        zip_file_t *file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            damaged("its part " + name + " cannot be read (" + zip_strerror(m_zip) + ")");
        try {
            readAll(file, name, consume);
        } catch (...) {
            zip_fclose(file);
            throw;
        }
        zip_fclose(file);
    }

private:
    zip_int64_t locate(const std::string &name) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        return index >= 0 ? index : zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    }

    static void readAll(zip_file_t *file, const std::string &name,
                        const std::function<void(const char *, std::size_t)> &consume)
    {
        char buffer[65536];
        std::size_t total = 0;
        for (;;) {
            const zip_int64_t count = zip_fread(file, buffer, sizeof buffer);
            if (count < 0)
                damaged("its part " + name + " cannot be unpacked (" + zip_file_strerror(file) + ")");
            if (count == 0)
                return;
            total += static_cast<std::size_t>(count);
            if (total > kMaxPartBytes)
                throw PicksError("The workbook is too large to import: its part " + name +
                                 " unpacks to more than " + std::to_string(kMaxPartBytes >> 20) + " MB.");
            consume(buffer, static_cast<std::size_t>(count));
        }
    }

    zip_t *m_zip = nullptr;
};

using Attributes = const XML_Char **;

/// The name without its namespace: expat gives "namespace|local".
std::string_view localName(std::string_view name)
{
    const std::size_t bar = name.rfind('|');
    return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

/// An attribute by its local name; `namespaced` asks for one in a namespace (r:id) rather than none (Id).
std::optional<std::string_view> attribute(Attributes attributes, std::string_view name,
                                          bool namespaced = false)
{
    for (int i = 0; attributes[i]; i += 2) {
        const std::string_view full = attributes[i];
        const bool inNamespace = full.find('|') != std::string_view::npos;
        if (inNamespace == namespaced && localName(full) == name)
            return std::string_view(attributes[i + 1]);
    }
    return std::nullopt;
}

/// Told of the elements, by local name, and the text of one XML part.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, Attributes attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view /*text*/) {}
};

/// Parses one part with expat. A document type declaration, which no workbook part has, ends the parse: so
/// no entity is ever declared or expanded.
class XmlParser {
public:
    explicit XmlParser(XmlHandler &handler)
        : m_handler(handler)
        , m_parser(XML_ParserCreateNS(nullptr, '|'))
    {
        if (!m_parser)
            throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &XmlParser::onStart, &XmlParser::onEnd);
        XML_SetCharacterDataHandler(m_parser, &XmlParser::onText);
        XML_SetStartDoctypeDeclHandler(m_parser, &XmlParser::onDoctype);
    }
    ~XmlParser() { XML_ParserFree(m_parser); }
    XmlParser(const XmlParser &) = delete;
    XmlParser &operator=(const XmlParser &) = delete;

    void parse(ZipArchive &zip, const std::string &part)
    {
        zip.read(part, [&](const char *data, std::size_t size) { feed(part, data, size, false); });
        feed(part, "", 0, true);
    }

private:
    void feed(const std::string &part, const char *data, std::size_t size, bool last)
    {
        if (XML_Parse(m_parser, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
            return;
        if (m_error)
            std::rethrow_exception(m_error);
        if (m_doctype)
            damaged("its part " + part + " declares a document type");
        damaged("its part " + part + " is not well-formed XML (" +
                XML_ErrorString(XML_GetErrorCode(m_parser)) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(m_parser)) + ")");
    }

    template <typename Call> static void guarded(void *data, Call call)
    {
        auto *self = static_cast<XmlParser *>(data);
        try {
            call(self->m_handler);
        } catch (...) {
            self->m_error = std::current_exception();
            XML_StopParser(self->m_parser, XML_FALSE);
        }
    }
    static void onStart(void *data, const XML_Char *name, Attributes attributes)
    {
        guarded(data, [&](XmlHandler &handler) { handler.start(localName(name), attributes); });
    }
    static void onEnd(void *data, const XML_Char *name)
    {
        guarded(data, [&](XmlHandler &handler) { handler.end(localName(name)); });
    }
    static void onText(void *data, const XML_Char *text, int length)
    {
        guarded(data,
                [&](XmlHandler &handler) { handler.text(std::string_view(text, std::size_t(length))); });
    }
    static void onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        auto *self = static_cast<XmlParser *>(data);
        self->m_doctype = true;
        XML_StopParser(self->m_parser, XML_FALSE);
    }

    XmlHandler &m_handler;
    XML_Parser m_parser;
    std::exception_ptr m_error;
    bool m_doctype = false;
};

// --- package structure ---

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

class RelationshipsHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        if (name != "Relationship" || attribute(attributes, "TargetMode").value_or("") == "External")
            return;
        relationships.push_back({std::string(attribute(attributes, "Id").value_or("")),
                                 std::string(attribute(attributes, "Type").value_or("")),
                                 std::string(attribute(attributes, "Target").value_or(""))});
    }
    void end(std::string_view) override {}

    std::vector<Relationship> relationships;
};

/// The relationship id of the workbook's first sheet.
class WorkbookHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes attributes) override
    {
        if (name == "sheets")
            m_inSheets = true;
        else if (name == "sheet" && m_inSheets && !firstSheet)
            firstSheet = std::string(attribute(attributes, "id", true).value_or(""));
    }
    void end(std::string_view name) override
    {
        if (name == "sheets")
            m_inSheets = false;
    }

    std::optional<std::string> firstSheet;

private:
    bool m_inSheets = false;
};

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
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
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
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
    if (zip.holds(part))
        XmlParser(handler).parse(zip, part);
    return handler.relationships;
}

struct WorkbookParts {
    std::string sheet;
    std::optional<std::string> sharedStrings;
};

WorkbookParts findParts(ZipArchive &zip)
{
    std::string workbook = "xl/workbook.xml";
    for (const Relationship &relation : readRelationships(zip, "_rels/.rels")) {
        if (endsWith(relation.type, "/officeDocument"))
            workbook = resolveTarget("", relation.target);
    }
    if (!zip.holds(workbook))
        throw PicksError("The file is a zip archive but no .xlsx workbook: it has no " + workbook +
                         ". Save it from the spreadsheet as an Excel workbook (.xlsx) or as CSV UTF-8.");
    WorkbookHandler sheets;
    XmlParser(sheets).parse(zip, workbook);
    if (!sheets.firstSheet)
        throw PicksError("The workbook holds no sheet.");

    const std::string folder = folderOf(workbook);
    const std::string relsPart = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";
    WorkbookParts parts;
    for (const Relationship &relation : readRelationships(zip, relsPart)) {
        if (relation.id == *sheets.firstSheet)
            parts.sheet = resolveTarget(folder, relation.target);
        else if (endsWith(relation.type, "/sharedStrings"))
            parts.sharedStrings = resolveTarget(folder, relation.target);
    }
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
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            char32_t code = 0;
            bool hex = true;
            for (std::size_t k = 2; k < 6 && hex; ++k) {
                const int digit = hexDigit(text[i + k]);
                hex = digit >= 0;
                code = code * 16 + static_cast<char32_t>(std::max(digit, 0));
            }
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

/// A number as the spreadsheet shows it in a General cell: whole numbers without a decimal point.
std::string numberText(std::string_view written)
{
    const std::string_view number = trimBlanks(written);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::string(written);
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::string(number);
}

class SharedStringsHandler : public XmlHandler {
public:
    void start(std::string_view name, Attributes) override
    {
        if (name == "si") {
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
            strings.push_back(decodeEscapes(std::move(m_current)));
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
        column = column * 26 + (reference[letters] - 'A' + 1);
        ++letters;
    }
    if (letters == 0 || column > kMaxColumns)
        return std::nullopt;
    return column - 1;
}

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct SparseRow {
    int number = 0;
    std::vector<std::pair<int, std::string>> cells;
};

class SheetHandler : public XmlHandler {
public:
    explicit SheetHandler(const std::vector<std::string> &sharedStrings)
        : m_sharedStrings(sharedStrings)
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
        const std::optional<int> number = reference ? wholeNumber(*reference) : m_lastRow + 1;
        if (!number || *number < 1 || *number > kMaxRows)
            damaged("a row has the number '" + std::string(reference.value_or("")) + "'");
        if (*number <= m_lastRow)
            damaged("its rows are out of order (row " + std::to_string(*number) + " after row " +
                    std::to_string(m_lastRow) + ")");
        m_lastRow = *number;
        m_row = SparseRow{*number, {}};
        m_lastColumn = -1;
        m_inRow = true;
    }

    void startCell(Attributes attributes)
    {
        const auto reference = attribute(attributes, "r");
        const std::optional<int> column = reference ? columnOfReference(*reference) : m_lastColumn + 1;
        if (!column || *column >= kMaxColumns)
            damaged("a cell has the reference '" + std::string(reference.value_or("")) + "'");
        m_lastColumn = *column;
        m_type = std::string(attribute(attributes, "t").value_or("n"));
        m_value.clear();
        m_inlineText.clear();
        m_inCell = true;
    }

    void startInCell(std::string_view name)
    {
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
        if (text.empty())
            return;
        auto &cells = m_row.cells;
        if (!cells.empty() && cells.back().first >= m_lastColumn)
            damaged("its cells are out of order in row " + std::to_string(m_row.number));
        cells.emplace_back(m_lastColumn, std::move(text));
    }

    std::string cellText() const
    {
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
        if (m_type == "n" && !m_value.empty())
            return numberText(m_value);
        return m_value; // errors such as "#N/A", dates written as text
    }

    const std::vector<std::string> &m_sharedStrings;
    SparseRow m_row;
    int m_lastRow = 0;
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
    int m_phonetic = 0;
};

/// Dense rows from sparse ones, dropping blank rows; rows after the header keep only the header's columns.
Sheet denseSheet(std::vector<SparseRow> rows)
{
    Sheet sheet;
    std::size_t width = 0;
    for (SparseRow &row : rows) {
        const bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                                       [](const auto &cell) { return isBlankText(cell.second); });
        if (blank)
            continue;
        if (sheet.rows.empty())
            width = static_cast<std::size_t>(row.cells.back().first) + 1;
        SheetRow dense{row.number, {}};
        for (auto &[column, text] : row.cells) {
            if (static_cast<std::size_t>(column) >= width)
                break;
            dense.cells.resize(static_cast<std::size_t>(column) + 1);
            dense.cells[static_cast<std::size_t>(column)] = std::move(text);
        }
        sheet.rows.push_back(std::move(dense));
    }
    return sheet;
}

} // namespace

bool looksLikeZip(std::string_view bytes)
{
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
            if (endsWith(name, ".xml") || endsWith(name, ".rels"))
                XmlParser(handler).parse(zip, name);
            else
                zip.read(name, [](const char *, std::size_t) {});
        }
    } catch (const PicksError &error) {
        throw PicksError(std::string("The workbook came out damaged and was not saved; is the disk or the "
                                     "temporary folder full? (") +
                         error.what() + ")");
    }
}

std::string verifyWrittenWorkbookFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
        throw PicksError("The workbook just written to " + path + " cannot be read back to check it.");
    verifyWrittenWorkbook(bytes);
    return bytes;
}

Sheet readXlsxSheet(std::string_view bytes)
{
    ZipArchive zip(bytes);
    const WorkbookParts parts = findParts(zip);
    SharedStringsHandler strings;
    if (parts.sharedStrings && zip.holds(*parts.sharedStrings))
        XmlParser(strings).parse(zip, *parts.sharedStrings);
    SheetHandler sheet(strings.strings);
    XmlParser(sheet).parse(zip, parts.sheet);
    return denseSheet(std::move(sheet.rows));
}

} // namespace picks
