/*
 * Turns the raw bytes of a text file into UTF-8, working out the encoding from the bytes alone.
 * decodeText tests byte-order marks first, then zero bytes, then UTF-8 validity, and falls back to
 * Windows-1252. The order matters, since each test relies on the earlier ones having ruled
 * something out. Readings the user should know about are added to the notes; unreadable input
 * throws a PicksError with advice on saving the file again.
 */
#include "picks/encoding.h"

#include "picks/sheet.h"
#include "picks/text.h"
#include "pool/value.h"

#include <algorithm>
#include <array>

namespace picks {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

const std::string kSaveAsText = " Save it from the spreadsheet as CSV UTF-8, an Excel workbook (.xlsx) or an "
                                "OpenDocument spreadsheet (.ods), and import that.";

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    // substr stops at the end of the text, so input shorter than the prefix simply compares
    // unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

/// UTF-16 code units of either byte order to UTF-8; a lone surrogate fails.
std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    // An even length is also what lets unitAt read the byte after any even index.
    if (bytes.size() % 2 != 0)
        throw PicksError("The file is UTF-16 text cut short: it ends in the middle of a character." +
                         kSaveAsText);
    std::string text;
    text.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // With an even length, i + 2 inside the text means a whole second unit is there.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. Skipping two more bytes keeps the low half from being read again as a
                // lone one.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is now 0x10000 or more, so only an unpaired half is still in this range.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            throw PicksError("The file is damaged UTF-16 text: it holds half a character at byte " +
                             std::to_string(i) + "." + kSaveAsText);
        if (unit == 0)
            throw PicksError("The file is not text that can be read: it holds a zero character, as binary "
                             "files do." +
                             kSaveAsText);
        appendUtf8(unit, text);
    }
    return text;
}

/// Windows-1252 to UTF-8: Latin-1 but for the printable characters of 0x80..0x9F; the five bytes it
/// leaves undefined stay the control characters Latin-1 gives them.
std::string fromWindows1252(std::string_view bytes)
{
    static constexpr std::array<char16_t, 32> kHigh{
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Only 0x80..0x9F go through the table; 0x93 is entry 19, the left double quotation mark
        // 0x201C. Other bytes equal their code point.
        appendUtf8(byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t(byte), text);
    }
    return text;
}

} // namespace

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    return startsWith(bytes, kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
}

std::string decodeText(std::string_view bytes, std::vector<std::string> &notes)
{
    // Must come before the UTF-16 test, because the little-endian UTF-32 mark begins with the
    // UTF-16 one. The sv suffix keeps the zero bytes, at which a plain literal would end.
    if (startsWith(bytes, "\xFF\xFE\x00\x00"sv) || startsWith(bytes, "\x00\x00\xFE\xFF"sv))
        throw PicksError("The file is UTF-32 text, which cannot be read." + kSaveAsText);
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        notes.push_back("The file is UTF-16 text (\"Unicode text\"); it was read as such.");
        return fromUtf16(bytes.substr(2), bytes[0] == '\xFE');
    }
    // Comes after the UTF-16 branch, since ordinary Latin text in UTF-16 is full of zero bytes.
    if (std::find(bytes.begin(), bytes.end(), '\0') != bytes.end())
        throw PicksError("The file is not a spreadsheet or text that can be read: it holds zero bytes, as "
                         "programs, pictures and other binary files do (or UTF-16 text without its "
                         "byte-order mark)." +
                         kSaveAsText);
    const std::string_view text = withoutByteOrderMark(bytes);
    if (pool::isValidUtf8(text))
        return std::string(text);
    // Windows-1252 accepts any bytes, so it can only be the last resort, and a wrong guess raises
    // no error; hence the request to check the accented letters.
    notes.push_back("The file is not UTF-8 text; it was read as Windows-1252 (Western European), as older "
                    "spreadsheets save CSV. Check that accented letters look right; if they do not, save "
                    "the file as CSV UTF-8 and import that.");
    return fromWindows1252(text);
}

} // namespace picks
