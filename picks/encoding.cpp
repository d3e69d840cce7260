#include "picks/encoding.h"

#include "picks/sheet.h"
#include "pool/value.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace picks {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

const std::string kSaveAsUtf8 =
    " Save it again as UTF-8 and import that: in a spreadsheet choose the file type \"CSV UTF-8\" (or UTF-8 "
    "as the character set when saving as text), in a text editor choose the UTF-8 encoding.";

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

/// Length of the UTF-8 sequence that a lead byte begins; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

/// Where the first character that is not well-formed UTF-8 begins.
std::size_t firstBadCharacter(std::string_view bytes)
{
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(bytes[position]));
        if (length == 0 || !pool::isValidUtf8(bytes.substr(position, length)) ||
            position + length > bytes.size())
            return position;
        position += length;
    }
    return position;
}

std::string hexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    return startsWith(bytes, kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
}

void requireUtf8(std::string_view bytes)
{
    if (startsWith(bytes, "\xFF\xFE\x00\x00"sv) || startsWith(bytes, "\x00\x00\xFE\xFF"sv))
        throw PicksError("The file is UTF-32 text, not UTF-8." + kSaveAsUtf8);
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        throw PicksError(
            "The file is UTF-16 text (what a spreadsheet writes as \"Unicode text\"), not UTF-8." +
            kSaveAsUtf8);
    if (std::find(bytes.begin(), bytes.end(), '\0') != bytes.end())
        throw PicksError("The file holds zero bytes, so it is not UTF-8 text: it may be UTF-16 text without "
                         "a byte-order mark, or no text at all." +
                         kSaveAsUtf8);
    if (pool::isValidUtf8(bytes))
        return;
    const std::size_t bad = firstBadCharacter(bytes);
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
    throw PicksError("The file is not UTF-8 text: line " + std::to_string(line) + " holds the byte " +
                     hexByte(static_cast<unsigned char>(bytes[bad])) +
                     ", which UTF-8 does not allow there. It was probably saved in a Latin-1 or Windows code "
                     "page." +
                     kSaveAsUtf8);
}

} // namespace picks
