#pragma once

#include "picks/sheet.h"

#include <exception>
#include <expat.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zip.h>

/// What the readers of zipped XML workbooks (.xlsx and .ods) share: the archive, a guarded XML parser and
/// cell values as a spreadsheet shows them. Internal to the picks library.
namespace picks::zippedxml {

constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

/// Fails with a PicksError saying that the workbook is damaged and how.
[[noreturn]] void damaged(const std::string &what);

/// A zip archive held in memory, read through libzip.
class ZipArchive {
public:
    /// Fails with a PicksError when the bytes are not a whole zip archive.
    explicit ZipArchive(std::string_view bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool holds(const std::string &name) const { return locate(name) >= 0; }
    /// The names of every member, in the archive's order.
    std::vector<std::string> names() const;

    /// Hands the unpacked bytes of a member to `consume`, piece by piece; a member that unpacks to more
    /// than 256 MB is refused.
    void read(const std::string &name, const std::function<void(const char *, std::size_t)> &consume);
    /// A small member whole (at most 64 KB are kept).
    std::string readSmall(const std::string &name);

private:
    zip_int64_t locate(const std::string &name) const;

    zip_t *m_zip = nullptr;
};

using Attributes = const XML_Char **;

/// The name without its namespace: expat gives "namespace|local".
std::string_view localName(std::string_view name);

/// An attribute by its local name; `namespaced` asks for one in a namespace (r:id) rather than none (Id).
std::optional<std::string_view> attribute(Attributes attributes, std::string_view name,
                                          bool namespaced = false);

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
    explicit XmlParser(XmlHandler &handler);
    ~XmlParser();
    XmlParser(const XmlParser &) = delete;
    XmlParser &operator=(const XmlParser &) = delete;

    void parse(ZipArchive &zip, const std::string &part);

private:
    void feed(const std::string &part, const char *data, std::size_t size, bool last);
    template <typename Call> static void guarded(void *data, Call call);
    static void onStart(void *data, const XML_Char *name, Attributes attributes);
    static void onEnd(void *data, const XML_Char *name);
    static void onText(void *data, const XML_Char *text, int length);
    static void onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int);

    XmlHandler &m_handler;
    XML_Parser m_parser;
    std::exception_ptr m_error;
    bool m_doctype = false;
};

/// A row as a workbook stores it: only the cells that hold something, by column from 0.
struct SparseRow {
    int number = 0;
    std::vector<std::pair<int, std::string>> cells;
    std::vector<int> dateColumns; ///< in order
};

/// How many rows from the top the header row may stand at, below title rows: the widest of them sets the
/// columns kept.
constexpr std::size_t kHeaderRowsSearched = 5;

/// Dense rows from sparse ones, dropping blank rows; the columns kept are those of the widest of the first
/// rows, where the header is.
Sheet denseSheet(std::vector<SparseRow> rows);

/// A number as the spreadsheet shows it in a General cell: whole numbers without a decimal point.
std::string numberText(std::string_view written);

/// A date written as ISO 8601 text, "2027-04-05T14:30:00", as dateText() writes it: "2027-04-05 14:30", or
/// the date alone at midnight.
std::string isoDateText(std::string_view written);

/// A date (and time) held as days since 1899-12-30, as spreadsheets count them: "2027-04-05", with
/// " 14:30" when it has a time of day; the number as written when it is no date.
std::string dateText(std::string_view serial);

} // namespace picks::zippedxml
