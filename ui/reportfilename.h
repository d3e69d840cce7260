#pragma once

#include "reports/exportformat.h"

#include <QString>

class QWidget;

namespace report {

/// Asks where to save a report, in a file dialog run through the modal seam, suggesting the report's
/// title as the name in the folder used last. Replacing an existing file is asked in a message box of
/// its own. Returns the chosen path, or an empty text when the user cancels.
QString askReportFileName(QWidget *parent, const ExportFormatInfo &format, const QString &title);

} // namespace report
