/*
 * Runs the preview on a local printer, declared before the dialog so that it outlives the dialog
 * using it.
 */
#include "ui/reportpreview.h"

#include "ui/modal.h"
#include "ui/reportpreviewdialog.h"

#include <QPrinter>

namespace report {

void showPreview(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPreviewDialog preview(document, &printer, parent);
    preview.setWindowState(Qt::WindowMaximized);
    Modal::exec(&preview);
}

} // namespace report
