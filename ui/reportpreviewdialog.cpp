/*
 * Adapts Qt's print preview to show, print and save a report that is already laid out. The
 * constructor gives the printer the report's page layout, then adds the save actions and replaces
 * the handling of Print on the tool bar Qt has built. Painting for the screen and for paper goes
 * through the same paintDocument() call. Painting and saving run under runGuarded().
 */
#include "ui/reportpreviewdialog.h"

#include "reports/pagepainter.h"
#include "ui/errorguard.h"
#include "ui/modal.h"
#include "ui/reportfilename.h"

#include <QAction>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>

ReportPreviewDialog::ReportPreviewDialog(const report::ReportDocument &document, QPrinter *printer,
                                         QWidget *parent)
    : QPrintPreviewDialog(printer, parent)
    , m_document(document)
    , m_printer(printer)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(document.title);
    printer->setPageLayout(document.pageLayout);
    printer->setDocName(document.title);
    addSaveActions();
    takeOverPrinting();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);
}

void ReportPreviewDialog::addSaveActions()
{
    // This is the tool bar QPrintPreviewDialog makes for itself; if none is found, the preview
    // works without save actions.
    QToolBar *toolBar = findChild<QToolBar *>();
    if (!toolBar)
        return;
    toolBar->addSeparator();
    for (const report::ExportFormatInfo &info : report::exportFormats()) {
        QAction *action = toolBar->addAction(QString::fromLatin1(info.caption));
        action->setObjectName(QString::fromLatin1(info.actionName));
        action->setToolTip(QString::fromLatin1(info.toolTip));
        // The format is copied for the lambda because the loop variable is gone by the time the
        // action is triggered.
        const report::ExportFormat format = info.format;
        connect(action, &QAction::triggered, this, [this, format] { saveAs(format); });
    }
}

/// The preview's own Print action would open the print dialog outside the modal seam, so this dialog
/// prints itself; page set-up goes, since the report is laid out for its own paper and margins.
void ReportPreviewDialog::takeOverPrinting()
{
    // Qt's actions are recognised by their text, so the text is looked up in Qt's own translation
    // context; comparing with plain English would fail in a translated program.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QString pageSetupText = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    for (QAction *action : findChildren<QAction *>()) {
        if (action->text() == printText) {
            action->setObjectName(QStringLiteral("PrintAction"));
            // Removes every connection from this signal to the dialog, Qt's own print handler
            // included. It must come before the connect below, which it would otherwise undo.
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &ReportPreviewDialog::print);
        } else if (action->text() == pageSetupText) {
            action->setVisible(false);
        }
    }
}

void ReportPreviewDialog::print()
{
    QPrintDialog dialog(m_printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    // The preview closes only if the guarded painting reports success; after an error it stays
    // open for another try.
    if (runGuarded(this, [this] { report::paintDocument(m_document, *m_printer); }))
        accept();
}

void ReportPreviewDialog::saveAs(report::ExportFormat format)
{
    // The guard covers the file question as well as the writing. An empty path means the user
    // cancelled, and nothing is saved.
    runGuarded(this, [this, format] {
        const QString path =
            report::askReportFileName(this, report::exportFormatInfo(format), m_document.title);
        if (!path.isEmpty())
            report::saveReport(m_document, format, path);
    });
}

void ReportPreviewDialog::paintPages(QPrinter *printer)
{
    // Painting runs inside the preview's own event handling, where an exception must not pass.
    runGuarded(this, [this, printer] { report::paintDocument(m_document, *printer); });
}
