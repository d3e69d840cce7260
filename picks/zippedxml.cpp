/*
 * Unpacks parts of a zip archive held in memory, feeds them to an XML parser, and turns raw cell
 * values into display text. XmlParser::parse() pulls a part through ZipArchive::read() piece by
 * piece, and expat's callbacks pass element names and text on to the caller's XmlHandler. Failures
 * surface as exceptions, including ones a handler throws from inside expat. The rows a reader
 * gathers go through denseSheet(), and the text functions at the end work on single values without
 * shared state.
 */
#include "picks/zippedxml.h"

#include "picks/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace picks::zippedxml {

namespace {

/// Bytes of one part of the workbook, unpacked, beyond which the workbook is refused.
constexpr std::size_t kMaxPartBytes = std::size_t(256) << 20;

} // namespace

void damaged(const std::string &what)
{
    throw PicksError("The workbook is damaged: " + what + ".");
}

ZipArchive::ZipArchive(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // A successful open takes over the source; after a failed one it still belongs to this
    // constructor, which must free it. The archive does not copy the bytes, so they must outlive
    // it.
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        if (source)
            zip_source_free(source);
        // The message belongs to the error object, so it is copied before that is released.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PicksError(
            "The file is not a complete .xlsx or .ods workbook (it may have been cut short while "
            "it was copied or saved): " +
            reason + ".");
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    // Closes without writing anything back, and releases the source with the archive.
    zip_discard(m_zip);
}

void ZipArchive::read(const std::string &name, const std::function<void(const char *, std::size_t)> &consume)
{
    const zip_int64_t index = locate(name);
    if (index < 0)
        damaged("it has no part " + name);
    zip_file_t *file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        damaged("its part " + name + " cannot be read (" + zip_strerror(m_zip) + ")");
    // The member must be closed even when `consume` throws, as it does when a handler's exception
    // comes back through feed().
    try {
        char buffer[65536];
        std::size_t total = 0;
        for (;;) {
            const zip_int64_t count = zip_fread(file, buffer, sizeof buffer);
            // libzip compares the checksum once the data ends, so this can fail after `consume`
            // has already had every byte.
            if (count < 0)
                damaged("its part " + name + " cannot be unpacked (" + zip_file_strerror(file) + ")");
            if (count == 0)
                break;
            total += static_cast<std::size_t>(count);
            // Counts the bytes really unpacked, and comes before `consume`, which therefore never
            // receives more than the limit.
            if (total > kMaxPartBytes)
                throw PicksError("The workbook is too large to import: its part " + name +
                                 " unpacks to more than " + std::to_string(kMaxPartBytes >> 20) + " MB.");
            consume(buffer, static_cast<std::size_t>(count));
        }
    } catch (...) {
        zip_fclose(file);
        throw;
    }
    zip_fclose(file);
}

std::string ZipArchive::readSmall(const std::string &name)
{
    static constexpr std::size_t kKept = 65536;
    std::string content;
    read(name, [&content](const char *data, std::size_t size) {
        // With 60000 bytes kept, a piece of 10000 adds only 5536. Later pieces add nothing but are
        // still unpacked, so a damaged member fails even past the kept part.
        content.append(data, std::min(size, kKept - std::min(kKept, content.size())));
    });
    return content;
}

std::vector<std::string> ZipArchive::names() const
{
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
            names.emplace_back(name);
    }
    return names;
}

zip_int64_t ZipArchive::locate(const std::string &name) const
{
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    // An exact match wins over one that differs only in case.
    return index >= 0 ? index : zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
}

std::string_view localName(std::string_view name)
{
    // Searches from the end because a namespace may itself contain the separator, while a local
    // name cannot.
    const std::size_t bar = name.rfind('|');
    return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

std::optional<std::string_view> attribute(Attributes attributes, std::string_view name, bool namespaced)
{
    // Names and values alternate up to a null. The view returned points into expat's memory, so a
    // handler must copy what it keeps beyond its start() call.
    for (int i = 0; attributes[i]; i += 2) {
        const std::string_view full = attributes[i];
        const bool inNamespace = full.find('|') != std::string_view::npos;
        if (inNamespace == namespaced && localName(full) == name)
            return std::string_view(attributes[i + 1]);
    }
    return std::nullopt;
}

XmlParser::XmlParser(XmlHandler &handler)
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

XmlParser::~XmlParser()
{
    XML_ParserFree(m_parser);
}

void XmlParser::parse(ZipArchive &zip, const std::string &part)
{
    zip.read(part, [&](const char *data, std::size_t size) { feed(part, data, size, false); });
    // The empty last piece tells expat that the part has ended, so one cut off inside an element
    // fails. It also finishes the parser: each part needs a new XmlParser.
    feed(part, "", 0, true);
}

void XmlParser::feed(const std::string &part, const char *data, std::size_t size, bool last)
{
    if (XML_Parse(m_parser, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
        return;
    // A stopped parse also returns an error from expat, so the two causes recorded by the
    // callbacks are looked at first; otherwise they would be reported as malformed XML.
    if (m_error)
        std::rethrow_exception(m_error);
    if (m_doctype)
        damaged("its part " + part + " declares a document type");
    damaged("its part " + part + " is not well-formed XML (" + XML_ErrorString(XML_GetErrorCode(m_parser)) +
            " at line " + std::to_string(XML_GetCurrentLineNumber(m_parser)) + ")");
}

// Exceptions must not unwind through expat's C code, so they are stored here and rethrown by
// feed() once XML_Parse has returned.
template <typename Call> void XmlParser::guarded(void *data, Call call)
{
    auto *self = static_cast<XmlParser *>(data);
    try {
        call(self->m_handler);
    } catch (...) {
        self->m_error = std::current_exception();
        XML_StopParser(self->m_parser, XML_FALSE);
    }
}

void XmlParser::onStart(void *data, const XML_Char *name, Attributes attributes)
{
    guarded(data, [&](XmlHandler &handler) { handler.start(localName(name), attributes); });
}

void XmlParser::onEnd(void *data, const XML_Char *name)
{
    guarded(data, [&](XmlHandler &handler) { handler.end(localName(name)); });
}

void XmlParser::onText(void *data, const XML_Char *text, int length)
{
    // The text has no terminating null, and expat may split one run over several calls, so
    // handlers must append.
    guarded(data, [&](XmlHandler &handler) { handler.text(std::string_view(text, std::size_t(length))); });
}

void XmlParser::onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    auto *self = static_cast<XmlParser *>(data);
    self->m_doctype = true;
    XML_StopParser(self->m_parser, XML_FALSE);
}

Sheet denseSheet(std::vector<SparseRow> rows)
{
    const auto blank = [](const SparseRow &row) {
        // A row without cells counts as blank too, which guarantees that back() below has a cell.
        return std::all_of(row.cells.begin(), row.cells.end(),
                           [](const auto &cell) { return isBlankText(cell.second); });
    };
    std::size_t width = 0;
    std::size_t searched = 0;
    for (const SparseRow &row : rows) {
        if (searched == kHeaderRowsSearched)
            break;
        if (blank(row))
            continue;
        ++searched;
        // Relies on cells being in ascending column order: a last column of 6 gives a width of 7.
        width = std::max(width, static_cast<std::size_t>(row.cells.back().first) + 1);
    }
    Sheet sheet;
    for (SparseRow &row : rows) {
        if (blank(row))
            continue;
        SheetRow dense{row.number, {}, {}};
        for (auto &[column, text] : row.cells) {
            if (static_cast<std::size_t>(column) >= width)
                break;
            // Gaps become empty strings: cells in columns 0 and 3 give four cells. Rows are not
            // padded to the full width.
            dense.cells.resize(static_cast<std::size_t>(column) + 1);
            dense.cells[static_cast<std::size_t>(column)] = std::move(text);
        }
        for (const int column : row.dateColumns) {
            if (static_cast<std::size_t>(column) < width)
                dense.dateColumns.push_back(column);
        }
        sheet.rows.push_back(std::move(dense));
    }
    return sheet;
}

std::string numberText(std::string_view written)
{
    const std::string_view number = trimBlanks(written);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be a finite number; "12 kg" comes back as written.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::string(written);
    // "5.0" becomes "5" and "1e3" becomes "1000". Below 1e15 a double holds whole numbers exactly
    // and the cast cannot overflow.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::string(number);
}

std::string isoDateText(std::string_view written)
{
    // Sixteen characters reach as far as the minutes, dropping seconds and anything after them.
    std::string date(trimBlanks(written).substr(0, 16));
    if (date.size() > 10 && date[10] == 'T')
        date = date.substr(11) == "00:00" ? date.substr(0, 10) : date.replace(10, 1, " ");
    return date;
}

std::string dateText(std::string_view serial)
{
    const std::string_view number = trimBlanks(serial);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Written as a negation so that NaN is refused too. The upper bound is the day after
    // 9999-12-31, keeping years to four digits.
    if (error != std::errc() || end != number.data() + number.size() || !(value >= 0 && value < 2958466))
        return std::string(serial);
    // Days since 1899-12-30 to a civil date (the proleptic Gregorian calendar, from days since 1970-01-01).
    const long long days = static_cast<long long>(std::floor(value)) - 25569;
    // Counts from 0000-03-01 in 400-year eras of 146097 days. Serial 46482 gives 740381 days: era
    // 5, day 9896, year 27 of the era, day 35 of that year, hence 2027-04-05.
    const long long era = (days + 719468 >= 0 ? days + 719468 : days + 719468 - 146096) / 146097;
    const long long dayOfEra = days + 719468 - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // Years here start in March, putting the leap day last, so January and February belong to the
    // next calendar year.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
    std::string result = text;
    const long long minutes = std::llround((value - std::floor(value)) * 24 * 60);
    // A fraction of 0.604167 rounds to 870 minutes, 14:30. The last half minute of a day rounds to
    // 1440 and shows the date alone, never "24:00".
    if (minutes > 0 && minutes < 24 * 60) {
        std::snprintf(text, sizeof text, " %02lld:%02lld", minutes / 60, minutes % 60);
        result += text;
    }
    return result;
}

} // namespace picks::zippedxml
