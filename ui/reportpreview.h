#pragma once

#include "reports/reportdocument.h"

class QWidget;

namespace report {

/// Shows a laid-out report in a maximised print preview, through the modal seam, from which the user
/// prints it or saves it as PDF, plain text, CSV, HTML, Excel or RTF. Returns when the preview closes.
void showPreview(const ReportDocument &document, QWidget *parent);

} // namespace report
