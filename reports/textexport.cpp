/*
 * Turns report content into UTF-8 plain text, either a list of reading blocks or a single data
 * table. Both routes measure column widths over headers and rows before they pad the first line. A
 * reading table first becomes a DataTable with its bars drawn as text and then takes the same
 * path. Lines are gathered without breaks and joined at the end.
 */
#include "reports/exporters.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

/// One line per cell: a line break inside a cell would break the column layout.
QString cellText(const QString &text)
{
    // One character replaces one, so the length never changes and columnWidths may take the raw
    // size of a header.
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

QList<qsizetype> columnWidths(const DataTable &table)
{
    QList<qsizetype> widths;
    for (const QString &header : table.headers)
        widths.append(header.size());
    for (const QStringList &row : table.rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column >= widths.size())
                widths.append(0);
            widths[column] = std::max(widths[column], cellText(row.at(column)).size());
        }
    }
    return widths;
}

QString alignedLine(const QStringList &cells, const QList<qsizetype> &widths, const DataTable &table)
{
    QStringList padded;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        // The loop goes by the widths, so a row that is too short gets empty cells here.
        const QString text = cellText(cells.value(column));
        const int width = static_cast<int>(widths.at(column));
        padded.append(table.isNumeric(static_cast<int>(column)) ? text.rightJustified(width)
                                                                : text.leftJustified(width));
    }
    QString line = padded.join(QStringLiteral("  "));
    // Padding of the last columns is dropped; a row of empty cells shrinks to an empty line.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

/// Prose is wrapped to this many characters, as a terminal or a mail shows it.
constexpr qsizetype kReadingWidth = 100;
constexpr int kTextBarWidth = 20;

QStringList wrapped(const QString &text)
{
    QStringList lines;
    QString line;
    for (const QString &word : cellText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: 94 + 1 + 5 = 100 still fits, 95 + 1 + 5 starts a new
        // line. A word over the limit stays whole on its own line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > kReadingWidth) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines.append(line);
    return lines;
}

QStringList underlined(const QString &text, QChar rule)
{
    const QString line = cellText(text);
    return {line, QString(line.size(), rule)};
}

/// The table as a DataTable, with the bars drawn in a column of their own after theirs.
DataTable withTextBars(const ReadingTable &table)
{
    DataTable data;
    data.headers = table.headers;
    data.numeric = table.numeric;
    data.rows = table.rows;
    if (table.barColumn < 0)
        return data;
    // Headers, flags and rows all get the new column at the same place, or later columns would
    // take the wrong alignment. Each list must already hold at least this many entries.
    const qsizetype at = table.barColumn + 1;
    data.headers.insert(at, QString());
    data.numeric.insert(at, false);
    for (qsizetype row = 0; row < data.rows.size(); ++row) {
        // A missing or negative value draws nothing and one above 1 fills the bar: 0.33 * 20 = 6.6
        // gives 7 marks, 1.4 gives 20.
        const double length = std::min(table.bars.value(row, -1), 1.0);
        const qsizetype marks = length < 0 ? 0 : qsizetype(std::lround(length * kTextBarWidth));
        data.rows[row].insert(at, QString(marks, QLatin1Char('#')));
    }
    return data;
}

QStringList tableLines(const ReadingTable &table)
{
    const DataTable data = withTextBars(table);
    const QList<qsizetype> widths = columnWidths(data);
    QStringList lines{alignedLine(data.headers, widths, data)};
    for (const QStringList &row : data.rows)
        lines.append(alignedLine(row, widths, data));
    return lines;
}

} // namespace

QByteArray toPlainText(const QList<ReadingBlock> &reading)
{
    QStringList lines;
    for (const ReadingBlock &block : reading) {
        // A paragraph follows the line above directly; other kinds get a blank line first, unless
        // the output is empty or already ends in one.
        if (!lines.isEmpty() && !lines.last().isEmpty() && block.kind != ReadingBlock::Kind::Paragraph)
            lines.append(QString());
        switch (block.kind) {
        case ReadingBlock::Kind::Title:
            lines += underlined(block.text, QLatin1Char('='));
            break;
        case ReadingBlock::Kind::Section:
            lines += underlined(block.text, QLatin1Char('-'));
            break;
        case ReadingBlock::Kind::Heading:
            lines.append(cellText(block.text));
            break;
        case ReadingBlock::Kind::Paragraph:
            lines += wrapped(block.text);
            break;
        case ReadingBlock::Kind::Table:
            lines += tableLines(block.table);
            break;
        }
        if (block.kind == ReadingBlock::Kind::Title || block.kind == ReadingBlock::Kind::Section ||
            block.kind == ReadingBlock::Kind::Table)
            lines.append(QString());
    }
    // The text ends in a single line feed, whatever block came last; an empty reading gives just
    // that line feed.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray toPlainText(const DataTable &table)
{
    const QList<qsizetype> widths = columnWidths(table);
    QStringList lines;
    if (!table.title.isEmpty())
        lines << cellText(table.title) << QString();
    lines << alignedLine(table.headers, widths, table);
    QStringList rules;
    // Joined with the same two blanks as the cells, so the dashes stand under their columns.
    for (qsizetype width : widths)
        rules.append(QString(width, QLatin1Char('-')));
    lines << rules.join(QStringLiteral("  "));
    for (const QStringList &row : table.rows)
        lines << alignedLine(row, widths, table);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace report
