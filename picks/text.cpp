/*
 * Reduces texts to keys for comparison, measures how far apart two texts are, and trims, cleans
 * and encodes text. looseKey and headerKey both build on foldCase, which shares with composed the
 * one function that maps text through utf8proc. headerKey and editDistance go by code point, while
 * the blank and control-character helpers work on bytes. Malformed UTF-8 raises no error:
 * depending on the function its bytes are kept, dropped or counted as characters. Nothing is
 * remembered between calls but the capacity of editDistance's buffers.
 */
#include "picks/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utf8proc.h>
#include <vector>

namespace picks {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// Decodes the well-formed UTF-8 sequence at `position`, or none (a single byte taken as it is).
bool decode(std::string_view text, std::size_t position, char32_t &codePoint, std::size_t &length)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3 and 11110xxx
    // 4. A continuation byte such as 0xA9 fits none of them, gets 0 and is refused.
    length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || position + length > text.size())
        return false;
    // The mask keeps the lead's payload bits. For C3 A9 the length is 2, 0xC3 & 0x1F is 3, and (3
    // << 6) | 0x29 makes U+00E9.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        // On a false return the two outputs may be half filled; callers ignore them and step on by
        // one byte themselves.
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

/// The text through utf8proc with the options given; text that is not UTF-8 keeps its bytes, its ASCII
/// capitals made small when case is folded.
std::string mapped(std::string_view text, int options)
{
    // ASCII text is composed already and folds by its capitals alone: most names and headers take this way.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string copy(text);
        if (options & UTF8PROC_CASEFOLD) {
            for (char &c : copy)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
        return copy;
    }
    utf8proc_uint8_t *result = nullptr;
    // The size is passed along, so the text needs no terminating zero and may hold zero bytes.
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &result, utf8proc_option_t(options));
    if (length < 0) {
        std::string copy(text);
        if (options & UTF8PROC_CASEFOLD) {
            for (char &c : copy)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
        return copy;
    }
    // utf8proc allocates the result with malloc, so free() has to release it; the owner does so
    // even when building the string throws.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
    return std::string(reinterpret_cast<const char *>(result), static_cast<std::size_t>(length));
}

bool isLetterOrDigit(char32_t codePoint)
{
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(codePoint))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    // Combining marks count as part of a word, so an accent without a composed form, or a vowel
    // sign of a script that writes vowels as marks, stays in the key.
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

/// The code points of UTF-8 text, into `points`; a byte that begins no character counts as one.
void codePoints(std::string_view text, std::u32string &points)
{
    points.clear();
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t codePoint = 0;
        std::size_t length = 0;
        if (decode(text, position, codePoint, length)) {
            points += codePoint;
            position += length;
        } else {
            points += static_cast<unsigned char>(text[position++]);
        }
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
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
}

std::string composed(std::string_view text)
{
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string looseKey(std::string_view text)
{
    std::string single;
    bool blank = false;
    for (const char c : trimBlanks(text)) {
        if (isAsciiBlank(c)) {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows it, so a run leaves one space:
        // "Oriel \t Bay" becomes "oriel bay" after folding.
        if (blank)
            single += ' ';
        blank = false;
        single += c;
    }
    return foldCase(single);
}

std::string headerKey(std::string_view text)
{
    const std::string folded = foldCase(text);
    std::string key;
    std::size_t position = 0;
    while (position < folded.size()) {
        char32_t codePoint = 0;
        std::size_t length = 0;
        // Folding hands back text that is not UTF-8 with its bytes in place; those that decode to
        // nothing are dropped from the key.
        if (!decode(folded, position, codePoint, length)) {
            ++position;
            continue;
        }
        if (isLetterOrDigit(codePoint))
            key.append(folded, position, length);
        position += length;
    }
    return key;
}

std::size_t editDistance(std::string_view from, std::string_view to)
{
    // Called for each unknown pick against the teams it may have meant: buffers are kept between calls.
    thread_local std::u32string a;
    thread_local std::u32string b;
    thread_local std::vector<std::size_t> previous;
    thread_local std::vector<std::size_t> current;
    codePoints(from, a);
    codePoints(to, b);
    previous.resize(b.size() + 1);
    current.resize(b.size() + 1);
    // Row 0 of the table: turning an empty text into the first j characters of `to` takes j
    // insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // A cell is reached by keeping or replacing a character (diagonal), removing one (from
            // above) or inserting one (from the left). "Oriel" to "Oril" costs one removal, so 1.
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({replace, previous[j] + 1, current[j - 1] + 1});
        }
        // The finished row ends up in `previous`, which is why the result is read there; with an
        // empty `from` it is still row 0.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::string columnName(int column)
{
    std::string name;
    // There is no digit for zero, hence the "- 1" in both places. Column 26 gives rest 27: 26 % 26
    // is "A", then 26 / 26 leaves 1, another "A" in front, so "AA". Column 25 stops after "Z".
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
        // Bytes from 0x80 up are left alone, so multi-byte characters survive, and the text keeps
        // its length.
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
