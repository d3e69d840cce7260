#pragma once

#include "reports/reportdocument.h"

#include <QByteArray>

/// The report's files. Each exporter is a pure function from the document to the file's bytes; saving
/// them is the caller's business.
namespace report {

/// The title, then the columns aligned under their headers (numeric columns to the right), UTF-8.
QByteArray toPlainText(const DataTable &table);

/// Comma-separated values after RFC 4180: a header row, CRLF line ends, a field holding a comma, a quote
/// or a line break quoted with its quotes doubled; UTF-8 with a byte order mark.
QByteArray toCsv(const DataTable &table);

/// A complete HTML page with the title and the table, every text escaped.
QByteArray toHtml(const DataTable &table);

/// An RTF document with the title and a table of \trowd ... \cell ... \row rows; characters beyond ASCII
/// are written as \uN? escapes.
QByteArray toRtf(const DataTable &table);

/// An Excel workbook of one sheet: the headers in the first row, then one row per record, the cells of
/// numeric columns as numbers.
QByteArray toXlsx(const DataTable &table);

/// The report as a person reads it, as plain UTF-8 text: headings underlined, paragraphs wrapped at 100
/// characters, tables aligned under their headings (figures to the right), a bar of up to 20 "#".
QByteArray toPlainText(const QList<ReadingBlock> &reading);

/// The report as a person reads it, as one self-contained HTML page: headings, paragraphs and tables, bold
/// cells, bars drawn by the page's own styles; every text escaped, nothing loaded from the network.
QByteArray toHtml(const QList<ReadingBlock> &reading);

/// The pages as a PDF, painted by the report renderer.
QByteArray toPdf(const ReportDocument &document);

} // namespace report
