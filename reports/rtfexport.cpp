/*
 * Writes a data table as an RTF document: a bold title, then a table with a heading row. toRtf
 * works out the column widths once and hands them to tableRow for the heading and for each data
 * row, so that the cell edges line up. Titles and cells pass through rtfText, which leaves only
 * ASCII, so the final conversion to Latin-1 loses nothing.
 */
#include "reports/exporters.h"

#include <algorithm>

namespace report {

namespace {

constexpr int kTwipsPerChar = 110;     // an average character of 10 pt type
constexpr int kCellPadding = 216;      // room between columns
constexpr int kMinColumnWidth = 720;   // half an inch
constexpr int kPrintableWidth = 14400; // ten inches: landscape Letter within half-inch margins

/// Plain ASCII stays as it is; RTF's own characters are escaped and every other character becomes a
/// Unicode escape, a signed 16-bit number per UTF-16 unit, followed by "?" for readers without Unicode.
QString rtfText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (unit == u'\n') {
            out += QLatin1String("\\line ");
        } else if (unit == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (unit == u'\r') {
            continue;
        } else if (unit < 0x20 || unit > 0x7e) {
            out += QLatin1String("\\u") + QString::number(static_cast<qint16>(unit)) + QLatin1Char('?');
        } else {
            out += c;
        }
    }
    return out;
}

QList<int> columnWidths(const DataTable &table)
{
    QList<int> widths;
    for (const QString &header : table.headers)
        widths.append(static_cast<int>(header.size()));
    for (const QStringList &row : table.rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            // A row may have more cells than there are headers; the extra cells get columns of
            // their own.
            if (column >= widths.size())
                widths.append(0);
            widths[column] = std::max(widths[column], static_cast<int>(row.at(column).size()));
        }
    }
    int total = 0;
    for (int &width : widths) {
        // Ten characters need 10 * 110 + 216 = 1316 twips; four need 656 and are raised to 720.
        width = std::max(kMinColumnWidth, width * kTwipsPerChar + kCellPadding);
        total += width;
    }
    if (total > kPrintableWidth) {
        for (int &width : widths)
            width = width * kPrintableWidth / total;
    }
    return widths;
}

QString rowDefinition(const QList<int> &widths, bool header)
{
    QString definition = QStringLiteral("\\trowd\\trgaph108\\trleft0");
    // Word processors repeat a row marked \trhdr at the top of each page the table runs onto.
    if (header)
        definition += QLatin1String("\\trhdr");
    // \cellx takes a cell's right edge, not its width, so widths are summed: 720 and 1316 give
    // \cellx720 and \cellx2036.
    int right = 0;
    for (int width : widths) {
        right += width;
        if (header)
            definition += QLatin1String("\\clbrdrb\\brdrs\\brdrw10");
        definition += QLatin1String("\\cellx") + QString::number(right);
    }
    return definition + QLatin1Char('\n');
}

QString tableRow(const DataTable &table, const QStringList &cells, const QList<int> &widths, bool header)
{
    QString row = rowDefinition(widths, header);
    // The loop follows the widths, not the cells, so that a short row still has one \cell for each
    // \cellx; value() supplies an empty string for a missing cell.
    for (qsizetype column = 0; column < widths.size(); ++column) {
        QString paragraph = QStringLiteral("\\pard\\intbl");
        if (table.isNumeric(static_cast<int>(column)))
            paragraph += QLatin1String("\\qr");
        // The space ends the control word; without it the cell's first letters would be read as
        // part of it.
        paragraph += header ? QLatin1String("\\b ") : QLatin1String(" ");
        paragraph += rtfText(cells.value(column));
        if (header)
            paragraph += QLatin1String("\\b0");
        row += paragraph + QLatin1String("\\cell\n");
    }
    return row + QLatin1String("\\row\n");
}

} // namespace

QByteArray toRtf(const DataTable &table)
{
    const QList<int> widths = columnWidths(table);
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                       "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                       "\\paperw15840\\paperh12240\\landscape\\margl720\\margr720\\margt720\\margb720\n"
                       "\\pard\\plain\\f0\\fs32\\b ") +
        rtfText(table.title) + QStringLiteral("\\b0\\par\n\\pard\\plain\\f0\\fs20\n");
    rtf += tableRow(table, table.headers, widths, true);
    for (const QStringList &row : table.rows)
        rtf += tableRow(table, row, widths, false);
    rtf += QStringLiteral("\\pard\\par\n}\n");
    return rtf.toLatin1();
}

} // namespace report
