// TEMPORARY stand-in for the print preview until the report layer's own preview and renderer are merged;
// drop this file then. It shows the pages in Qt's print preview with a bare-bones painter.

#include "reportpreview.h"

#include "modal.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

namespace {

void paintStubPage(QPainter &painter, const Page &page, qreal dpi)
{
    for (const TextItem &item : page.texts) {
        if (item.background.isValid())
            painter.fillRect(item.rect, item.background);
        painter.setPen(QPen(Qt::black, 1));
        if (item.frameSides & TopSide)
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
        if (item.frameSides & BottomSide)
            painter.drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
        if (item.frameSides & LeftSide)
            painter.drawLine(item.rect.topLeft(), item.rect.bottomLeft());
        if (item.frameSides & RightSide)
            painter.drawLine(item.rect.topRight(), item.rect.bottomRight());
        painter.save();
        painter.setClipRect(item.rect);
        // The painter is scaled from 1/96 inch to the device, and the device scales point sizes too.
        QFont font = item.font;
        font.setPointSizeF(item.font.pointSizeF() * 96 / dpi);
        painter.setFont(font);
        painter.drawText(item.rect, int(item.alignment), item.text);
        painter.restore();
    }
    for (const LineItem &line : page.lines) {
        painter.setPen(QPen(line.color, line.width));
        painter.drawLine(line.line);
    }
}

void paintStubDocument(QPrinter *printer, const ReportDocument &document)
{
    QPainter painter(printer);
    const qreal scale = printer->resolution() / 96.0;
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            printer->newPage();
        painter.save();
        painter.scale(scale, scale);
        paintStubPage(painter, document.pages[i], printer->resolution());
        painter.restore();
    }
}

} // namespace

void showPreview(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document.pageLayout);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { paintStubDocument(target, document); });
    dialog.setWindowState(Qt::WindowMaximized);
    Modal::exec(&dialog);
}

} // namespace report
