/*
 * Renders a laid-out report to PDF in memory through the shared page painter.
 */
#include "reports/exporters.h"
#include "reports/pagepainter.h"

#include <QBuffer>
#include <QPdfWriter>

namespace report {

QByteArray toPdf(const ReportDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer while the buffer it writes to is still open.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(document.pageLayout);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Tarvesta"));
        paintDocument(document, writer);
    }
    buffer.close();
    return bytes;
}

} // namespace report
