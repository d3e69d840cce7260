#pragma once

#include "reports/exportformat.h"
#include "reports/reportdocument.h"

#include <QPrintPreviewDialog>

/// The print preview of a laid-out report: the pages painted by the report renderer, printing through the
/// preview's own print action, and one tool bar action per file format to save the report in.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT

public:
    /// The printer and the document must outlive the dialog.
    ReportPreviewDialog(const report::ReportDocument &document, QPrinter *printer, QWidget *parent = nullptr);

    const report::ReportDocument &document() const { return m_document; }

    /// Saves the report in a format, asking for the file's name; a failure is shown in the error box.
    void saveAs(report::ExportFormat format);
    /// Asks for the printer through the print dialog and prints every page; the preview then closes.
    void print();

private:
    void addSaveActions();
    void takeOverPrinting();
    void paintPages(QPrinter *printer);

    const report::ReportDocument &m_document;
    QPrinter *m_printer;
};
