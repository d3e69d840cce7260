#include "picks/text.h"

#include <cstdint>

namespace picks {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// Lower-case of a code point in the ranges foldCase covers; the code point itself elsewhere.
char32_t lowerCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c == 0x3C2)
        return 0x3C3; // final sigma
    // Latin Extended-A pairs each capital with the small letter after it, in runs; U+0130, the capital I
    // with a dot, has no small letter of its own and stays as it is.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

/// Decodes the well-formed UTF-8 sequence at `position`, or none (a single byte taken as it is).
bool decode(std::string_view text, std::size_t position, char32_t &codePoint, std::size_t &length)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || position + length > text.size())
        return false;
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return true;
}

void encodeUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool isBlankText(std::string_view text)
{
    return trimBlanks(text).empty();
}

std::string_view trimBlanks(std::string_view text)
{
    for (;;) {
        if (!text.empty() && isAsciiBlank(text.front()))
            text.remove_prefix(1);
        else if (text.substr(0, kNoBreakSpace.size()) == kNoBreakSpace)
            text.remove_prefix(kNoBreakSpace.size());
        else
            break;
    }
    for (;;) {
        if (!text.empty() && isAsciiBlank(text.back()))
            text.remove_suffix(1);
        else if (text.size() >= kNoBreakSpace.size() &&
                 text.substr(text.size() - kNoBreakSpace.size()) == kNoBreakSpace)
            text.remove_suffix(kNoBreakSpace.size());
        else
            break;
    }
    return text;
}

std::string foldCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t codePoint = 0;
        std::size_t length = 0;
        if (decode(text, position, codePoint, length)) {
            encodeUtf8(lowerCase(codePoint), folded);
            position += length;
        } else {
            folded += text[position++];
        }
    }
    return folded;
}

std::string looseKey(std::string_view text)
{
    return foldCase(trimBlanks(text));
}

std::string columnName(int column)
{
    std::string name;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return name;
}

void appendUtf8(char32_t codePoint, std::string &text)
{
    encodeUtf8(codePoint, text);
}

std::string singleLine(std::string_view text)
{
    std::string line(text);
    for (char &c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return line;
}

bool hasControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return true;
        // C1 controls, U+0080..U+009F, are C2 80..C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

} // namespace picks
