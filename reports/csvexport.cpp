#include "reports/exporters.h"

namespace report {

namespace {

QString csvField(const QString &text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString csvRecord(const QStringList &cells)
{
    QStringList fields;
    for (const QString &cell : cells)
        fields.append(csvField(cell));
    return fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

} // namespace

QByteArray toCsv(const DataTable &table)
{
    QString text = csvRecord(table.headers);
    for (const QStringList &row : table.rows)
        text += csvRecord(row);
    // The byte order mark is how spreadsheets tell UTF-8 from the local code page, so that names beyond
    // ASCII open as they were typed.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace report
