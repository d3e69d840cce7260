/*
 * Turns arbitrary bytes into text that can stand in an HTML page or a JSON string. Both public
 * functions walk the input with nextCharacter, which yields one code point per call and moves
 * forward by at least one byte, and write each code point back either escaped or as UTF-8.
 * Malformed bytes are replaced while decoding, so the output is well-formed UTF-8 whatever comes
 * in.
 */
#include "publish/escape.h"

#include <cstdint>
#include <cstdio>

namespace publish {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// Decodes the character at `pos` and moves past it; a byte that does not start a well-formed sequence
/// (overlong forms, surrogates and values past U+10FFFF included) is one U+FFFD.
char32_t nextCharacter(std::string_view text, std::size_t &pos)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The first byte is read without a check, so `pos` must lie inside the text; both callers'
    // loops see to that.
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    }
    // A length still 0 means a stray continuation byte or a lead of 0xF8 and up. Testing the end
    // here lets the loop below read its bytes unchecked.
    if (length == 0 || pos + std::size_t(length) > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + std::size_t(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2
            // 41 42 gives U+FFFD, then "A" and "B".
            ++pos;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // `least` is the smallest value that needs this length. C0 AF would decode to 0x2F, below
    // 0x80, so it is refused.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += std::size_t(length);
    return value;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendUnicodeEscape(std::string &out, char32_t c)
{
    // Four hex digits hold nothing past U+FFFF; the largest value the caller passes is U+2029.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
    out += escape;
}

} // namespace

std::string htmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCharacter(text, pos);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case 0:
            // A NUL is no character of an HTML page.
            appendUtf8(out, kReplacement);
            break;
        default:
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCharacter(text, pos);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029) {
            appendUnicodeEscape(out, c);
        } else {
            appendUtf8(out, c);
        }
    }
    return out + "\"";
}

} // namespace publish
