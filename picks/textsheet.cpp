#include "picks/textsheet.h"

#include "picks/encoding.h"
#include "picks/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace picks {

namespace {

bool isRowEnd(char c)
{
    return c == '\n' || c == '\r';
}

/// A cell written as a formula of one text, ="=SUM(1)" or ="007" (as exports write names a spreadsheet
/// would otherwise run or read as a number), as the text the spreadsheet shows.
std::string unwrapped(std::string cell)
{
    const std::string_view inside = textOfFormula(cell);
    if (inside.empty() && cell != "=\"\"")
        return cell;
    std::string text;
    text.reserve(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        text += inside[i];
        if (inside[i] == '"')
            ++i;
    }
    return text;
}

/// Splits text into rows and cells, one pass over the bytes.
class DelimitedParser {
public:
    DelimitedParser(std::string_view text, char delimiter)
        : m_text(text)
        , m_delimiter(delimiter)
    {
    }

    Sheet parse()
    {
        Sheet sheet;
        // Rows and cells are made room for at once, as large sheets are read in one go.
        sheet.rows.reserve(static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1);
        int number = 0;
        while (m_position < m_text.size()) {
            SheetRow row{++number, parseRow(number), {}};
            if (!std::all_of(row.cells.begin(), row.cells.end(), isBlankText))
                sheet.rows.push_back(std::move(row));
        }
        return sheet;
    }

private:
    std::vector<std::string> parseRow(int number)
    {
        std::vector<std::string> cells;
        cells.reserve(m_width);
        for (;;) {
            cells.push_back(parseCell(number));
            if (m_position >= m_text.size())
                break;
            const char stop = m_text[m_position++];
            if (stop == m_delimiter)
                continue;
            if (stop == '\r' && m_position < m_text.size() && m_text[m_position] == '\n')
                ++m_position;
            break;
        }
        m_width = std::max(m_width, cells.size());
        return cells;
    }

    /// A cell, leaving the position at the delimiter or row end that follows it.
    std::string parseCell(int number)
    {
        std::string cell;
        if (m_position < m_text.size() && m_text[m_position] == '"') {
            ++m_position;
            readQuoted(cell, number);
        }
        // Text after a closing quote, or a cell without quotes, runs to the next delimiter or row end.
        const std::size_t start = m_position;
        while (m_position < m_text.size() && m_text[m_position] != m_delimiter &&
               !isRowEnd(m_text[m_position]))
            ++m_position;
        cell.append(m_text.substr(start, m_position - start));
        return unwrapped(std::move(cell));
    }

    void readQuoted(std::string &cell, int number)
    {
        for (;;) {
            const std::size_t quote = m_text.find('"', m_position);
            if (quote == std::string_view::npos)
                throw PicksError("Row " + std::to_string(number) +
                                 " opens a quoted cell that is never closed: a closing \" is missing.");
            cell.append(m_text.substr(m_position, quote - m_position));
            m_position = quote + 1;
            if (m_position < m_text.size() && m_text[m_position] == '"') {
                cell += '"';
                ++m_position;
            } else {
                return;
            }
        }
    }

    std::string_view m_text;
    char m_delimiter;
    std::size_t m_position = 0;
    std::size_t m_width = 0; ///< the most cells of a row so far
};

/// The first rows that hold more than blanks, quotes respected, at most `count` of them.
std::vector<std::string_view> topLines(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> lines;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && lines.size() < count; ++i) {
        if (i < text.size() && text[i] == '"') {
            quoted = !quoted;
        } else if (i == text.size() || (!quoted && isRowEnd(text[i]))) {
            if (!isBlankText(text.substr(start, i - start)))
                lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

/// How often each of the tab, the semicolon and the comma stands outside quotes in a line.
std::array<std::size_t, 3> delimiterCounts(std::string_view line)
{
    constexpr std::array<char, 3> kDelimiters{'\t', ';', ','};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        for (std::size_t i = 0; i < kDelimiters.size(); ++i) {
            if (!quoted && c == kDelimiters[i])
                ++counts[i];
        }
    }
    return counts;
}

} // namespace

char detectDelimiter(std::string_view text)
{
    // The header row is the first of the top lines that holds a delimiter: a title above it holds one cell.
    std::array<std::size_t, 3> counts{};
    for (const std::string_view line : topLines(withoutByteOrderMark(text), 5)) {
        counts = delimiterCounts(line);
        if (counts[0] + counts[1] + counts[2] > 0)
            break;
    }
    if (counts[0] > 0)
        return '\t';
    return counts[1] > counts[2] ? ';' : ',';
}

Sheet readDelimitedText(std::string_view bytes, char delimiter)
{
    std::vector<std::string> notes;
    const std::string text = decodeText(bytes, notes);
    Sheet sheet = DelimitedParser(text, delimiter).parse();
    sheet.notes = std::move(notes);
    return sheet;
}

Sheet readDelimitedText(std::string_view bytes)
{
    std::vector<std::string> notes;
    const std::string text = decodeText(bytes, notes);
    Sheet sheet = DelimitedParser(text, detectDelimiter(text)).parse();
    sheet.notes = std::move(notes);
    return sheet;
}

std::string_view textOfFormula(std::string_view cell)
{
    if (cell.size() < 3 || cell.substr(0, 2) != "=\"" || cell.back() != '"')
        return {};
    const std::string_view inside = cell.substr(2, cell.size() - 3);
    // Inside the formula's quotes a quote is doubled; a single one would end the text early.
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '"')
            continue;
        if (i + 1 >= inside.size() || inside[i + 1] != '"')
            return {};
        ++i;
    }
    return inside;
}

} // namespace picks
