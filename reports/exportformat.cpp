/*
 * Turns a report document into the bytes of a chosen format and writes them to disk. Text and HTML
 * use the document's reading blocks and fall back to its data table when there are none; CSV,
 * Excel and RTF take the data table, and PDF the whole document. Saving makes all the bytes in
 * memory first, so an exporter that throws has not yet touched the target file.
 */
#include "reports/exportformat.h"

#include "pool/safefile.h"
#include "reports/exporters.h"

#include <QFile>

#include <string_view>

namespace report {

const QList<ExportFormatInfo> &exportFormats()
{
    static const QList<ExportFormatInfo> formats{
        {ExportFormat::Pdf, "SavePdfAction", "PDF", "Save as PDF", "PDF files (*.pdf)", "pdf"},
        {ExportFormat::Text, "SaveTextAction", "Text", "Save as plain text", "Text files (*.txt)", "txt"},
        {ExportFormat::Csv, "SaveCsvAction", "CSV", "Save as comma-separated values", "CSV files (*.csv)",
         "csv"},
        {ExportFormat::Html, "SaveHtmlAction", "HTML", "Save as a web page", "HTML files (*.html *.htm)",
         "html"},
        {ExportFormat::Excel, "SaveExcelAction", "Excel", "Save as an Excel workbook",
         "Excel workbooks (*.xlsx)", "xlsx"},
        {ExportFormat::Rtf, "SaveRtfAction", "RTF", "Save as rich text", "Rich text files (*.rtf)", "rtf"},
    };
    return formats;
}

const ExportFormatInfo &exportFormatInfo(ExportFormat format)
{
    for (const ExportFormatInfo &info : exportFormats()) {
        if (info.format == format)
            return info;
    }
    // Reached only by a value that the list lacks; the first entry, PDF, then stands in, so a
    // reference can be returned.
    return exportFormats().front();
}

QByteArray exportedBytes(const ReportDocument &document, ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return toPdf(document);
    case ExportFormat::Text:
        return document.reading.isEmpty() ? toPlainText(document.data) : toPlainText(document.reading);
    case ExportFormat::Csv:
        return toCsv(document.data);
    case ExportFormat::Html:
        return document.reading.isEmpty() ? toHtml(document.data) : toHtml(document.reading);
    case ExportFormat::Excel:
        return toXlsx(document.data);
    case ExportFormat::Rtf:
        return toRtf(document.data);
    }
    return {};
}

void saveReport(const ReportDocument &document, ExportFormat format, const QString &path)
{
    const QByteArray bytes = exportedBytes(document, format);
    // The view borrows the bytes, so the array has to outlive this call.
    pool::writeFileSafely(QFile::encodeName(path).toStdString(),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace report
