#include "reports/exporters.h"

namespace report {

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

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

} // namespace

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
    for (const QStringList &row : table.rows)
        html += tableRow(table, row, "td");
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace report
