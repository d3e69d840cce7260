#pragma once

#include "reports/reportdocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace report {

enum class ExportFormat { Pdf, Text, Csv, Html, Excel, Rtf };

/// One way of saving a report, as the preview offers it.
struct ExportFormatInfo {
    ExportFormat format;
    const char *actionName; ///< object name of the preview's action
    const char *caption;    ///< the action's text on the preview's tool bar
    const char *toolTip;
    const char *filter; ///< the file dialog's name filter
    const char *suffix; ///< the file name's extension, without the dot
};

/// The formats in the order the preview offers them.
const QList<ExportFormatInfo> &exportFormats();
const ExportFormatInfo &exportFormatInfo(ExportFormat format);

/// The document in a format, as the file's bytes.
QByteArray exportedBytes(const ReportDocument &document, ExportFormat format);

/// Saves the document in a format, completely or not at all; a failure is thrown and leaves no file.
void saveReport(const ReportDocument &document, ExportFormat format, const QString &path);

} // namespace report
