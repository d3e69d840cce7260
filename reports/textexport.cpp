#include "reports/exporters.h"

#include <algorithm>

namespace report {

namespace {

/// One line per cell: a line break inside a cell would break the column layout.
QString cellText(const QString &text)
{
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
        const QString text = cellText(cells.value(column));
        const int width = static_cast<int>(widths.at(column));
        padded.append(table.isNumeric(static_cast<int>(column)) ? text.rightJustified(width)
                                                                : text.leftJustified(width));
    }
    QString line = padded.join(QStringLiteral("  "));
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

} // namespace

QByteArray toPlainText(const DataTable &table)
{
    const QList<qsizetype> widths = columnWidths(table);
    QStringList lines;
    if (!table.title.isEmpty())
        lines << cellText(table.title) << QString();
    lines << alignedLine(table.headers, widths, table);
    QStringList rules;
    for (qsizetype width : widths)
        rules.append(QString(width, QLatin1Char('-')));
    lines << rules.join(QStringLiteral("  "));
    for (const QStringList &row : table.rows)
        lines << alignedLine(row, widths, table);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace report
