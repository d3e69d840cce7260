/*
 * Shows a report in Qt's print preview, with an extra toolbar button for each export format. The
 * constructor sets up the caller's printer; after that the preview asks for pages through
 * paintRequested, which leads to paintPages, and a button leads to saveAs. Both work from
 * m_document and run inside runGuarded.
 */
#include "reportpreviewdialog.h"

#include "errorguard.h"
#include "pagepainter.h"
#include "reportfilename.h"

#include <QAction>
#include <QPrinter>
#include <QToolBar>

ReportPreviewDialog::ReportPreviewDialog(const report::ReportDocument &document, QPrinter *printer,
                                         QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_document(document)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(document.title);
    // The layout must be on the printer before the first paint, because paintDocument expects a
    // device whose page layout is already set.
    printer->setPageLayout(document.pageLayout);
    printer->setDocName(document.title);
    addSaveActions();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);
}

void ReportPreviewDialog::addSaveActions()
{
    // The toolbar belongs to Qt's dialog and is found by its type; if there is none, the preview
    // opens without save buttons.
    QToolBar *toolBar = findChild<QToolBar *>();
    if (!toolBar)
        return;
    toolBar->addSeparator();
    for (const report::ExportFormatInfo &info : report::exportFormats()) {
        QAction *action = toolBar->addAction(QString::fromLatin1(info.caption));
        action->setObjectName(QString::fromLatin1(info.actionName));
        action->setToolTip(QString::fromLatin1(info.toolTip));
        const report::ExportFormat format = info.format;
        // The format is captured by value, since the loop's reference is gone when the button is
        // clicked.
        connect(action, &QAction::triggered, this, [this, format] { saveAs(format); });
    }
}

void ReportPreviewDialog::saveAs(report::ExportFormat format)
{
    runGuarded(this, [this, format] {
        const QString path =
            report::askReportFileName(this, report::exportFormatInfo(format), m_document.title);
        // An empty path means no file was chosen, so nothing is written.
        if (!path.isEmpty())
            report::saveReport(m_document, format, path);
    });
}

void ReportPreviewDialog::paintPages(QPrinter *printer)
{
    // Painting runs inside the preview's own event handling, where an exception must not pass.
    runGuarded(this, [this, printer] { report::paintDocument(m_document, *printer); });
}
