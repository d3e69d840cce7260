/*
 * Writes a report as one HTML page, either from its reading blocks or from its bare data table.
 * Both paths build the page as a string from the head downwards, pass each text that comes from
 * the report through the same escaping, and encode the whole as UTF-8 at the end, as the page's
 * charset line declares. The reading path can also draw a bar in an extra cell after one of the
 * table's columns.
 */
#include "reports/exporters.h"

#include <algorithm>

namespace report {

namespace {

QString escaped(const QString &text)
{
    // Qt's escaping leaves the single quote alone, so it is replaced here. This has to come
    // second, or the "&" of "&#39;" would be escaped again. "O'Neil & Co" becomes "O&#39;Neil
    // &amp; Co".
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// Gives the inside of an opening tag, perhaps with a class; the closing tag has to use the bare
// name.
QString cellTag(const DataTable &table, qsizetype column, const char *tag)
{
    const QString name = QLatin1String(tag);
    return table.isNumeric(static_cast<int>(column)) ? name + QLatin1String(" class=\"number\"") : name;
}

QString tableRow(const DataTable &table, const QStringList &cells, const char *tag)
{
    QString row = QStringLiteral("<tr>");
    for (qsizetype column = 0; column < cells.size(); ++column) {
        row += QLatin1Char('<') + cellTag(table, column, tag) + QLatin1Char('>') + escaped(cells.at(column)) +
               QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>');
    }
    return row + QLatin1String("</tr>\n");
}

/// The page's styles; the bars are drawn by them, and nothing is fetched.
const char *const kReadingStyle =
    "body { font-family: Arial, 'Liberation Sans', sans-serif; max-width: 60em; margin: 1em auto; "
    "padding: 0 1em; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0 1em; }\n"
    "th, td { padding: 2px 8px; text-align: left; border-bottom: 1px solid #ddd; }\n"
    "th { border-bottom: 1px solid #000; }\n"
    ".number { text-align: right; }\n"
    "td.bar { width: 10em; }\n"
    "td.bar span { display: block; height: 0.7em; background: #2f5f9f; }\n"
    "td.bar { background: linear-gradient(#e4e8ee, #e4e8ee) no-repeat center / 100% 0.7em; }\n";

// Row -1 stands for the heading row. Cells are read with value(), so a row shorter than the
// headings yields empty cells. At the bar column a second cell is added, which gives the table one
// column more than it has headings; every branch below adds it, or the later columns would shift.
QString readingCell(const ReadingTable &table, qsizetype row, qsizetype column, const char *tag)
{
    const bool number = table.numeric.value(column, false);
    QString cell = escaped(row < 0 ? table.headers.value(column) : table.rows.at(row).value(column));
    // A strong cell is stored as a point: x is the column, y the row.
    if (row >= 0 && table.strongCells.contains(QPoint(int(column), int(row))))
        cell = QStringLiteral("<strong>") + cell + QStringLiteral("</strong>");
    const QString name = QLatin1String(tag);
    QString html = QLatin1Char('<') + name +
                   (number ? QStringLiteral(" class=\"number\">") : QStringLiteral(">")) + cell +
                   QStringLiteral("</") + name + QLatin1Char('>');
    if (column != table.barColumn)
        return html;
    if (row < 0)
        return html + QStringLiteral("<th></th>");
    // A bar is a share of the full width: 0.375 gives "37.50%", and more than 1 is cut to 1. A
    // missing or negative entry leaves the cell blank, while 0 still shows the empty track.
    const double length = std::min(table.bars.value(row, -1), 1.0);
    if (length < 0)
        return html + QStringLiteral("<td></td>");
    return html + QStringLiteral("<td class=\"bar\"><span style=\"width: %1%\"></span></td>")
                      .arg(QString::number(length * 100, 'f', 2));
}

QString readingTable(const ReadingTable &table)
{
    QString html = QStringLiteral("<table>\n<thead>\n<tr>");
    for (qsizetype column = 0; column < table.headers.size(); ++column)
        html += readingCell(table, -1, column, "th");
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        html += QStringLiteral("<tr>");
        // The headings set the number of columns, so cells beyond them are dropped.
        for (qsizetype column = 0; column < table.headers.size(); ++column)
            html += readingCell(table, row, column, "td");
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

QString readingBlock(const ReadingBlock &block)
{
    switch (block.kind) {
    case ReadingBlock::Kind::Title:
        return QStringLiteral("<h1>") + escaped(block.text) + QStringLiteral("</h1>\n");
    case ReadingBlock::Kind::Section:
        return QStringLiteral("<h2>") + escaped(block.text) + QStringLiteral("</h2>\n");
    case ReadingBlock::Kind::Heading:
        return QStringLiteral("<h3>") + escaped(block.text) + QStringLiteral("</h3>\n");
    case ReadingBlock::Kind::Paragraph:
        return QStringLiteral("<p>") + escaped(block.text) + QStringLiteral("</p>\n");
    case ReadingBlock::Kind::Table:
        return readingTable(block.table);
    }
    return {};
}

} // namespace

QByteArray toHtml(const QList<ReadingBlock> &reading)
{
    QString title;
    // With several title blocks the last one names the page; with none the name is empty.
    for (const ReadingBlock &block : reading) {
        if (block.kind == ReadingBlock::Kind::Title)
            title = block.text;
    }
    // The policy blocks every load. Inline styles have to stay allowed, because the style element
    // and the width of each bar depend on them.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'\">\n<title>") +
        escaped(title) + QStringLiteral("</title>\n<style>\n") + QLatin1String(kReadingStyle) +
        QStringLiteral("</style>\n</head>\n<body>\n");
    for (const ReadingBlock &block : reading)
        html += readingBlock(block);
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray toHtml(const DataTable &table)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   escaped(table.title) +
                   QStringLiteral("</title>\n<style>\n"
                                  "body { font-family: Arial, 'Liberation Sans', sans-serif; }\n"
                                  "table { border-collapse: collapse; }\n"
                                  "th, td { border: 1px solid #999; padding: 2px 8px; text-align: left; }\n"
                                  ".number { text-align: right; }\n"
                                  "</style>\n</head>\n<body>\n<h1>") +
                   escaped(table.title) + QStringLiteral("</h1>\n<table>\n<thead>\n") +
                   tableRow(table, table.headers, "th") + QStringLiteral("</thead>\n<tbody>\n");
    // Unlike the reading tables, a row here writes just the cells it has, without padding.
    for (const QStringList &row : table.rows)
        html += tableRow(table, row, "td");
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace report
