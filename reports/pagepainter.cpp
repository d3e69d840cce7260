#include "reports/pagepainter.h"

#include "reports/textmetrics.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <stdexcept>

namespace report {

namespace {

constexpr qreal kUnitsPerInch = 96;

/// The font to set on a painter that is scaled from 1/96 inch: the painter converts points with the
/// device's resolution and then scales again, so points are shrunk by the same factor beforehand.
QFont deviceFont(QFont font, qreal deviceDpi)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kUnitsPerInch / deviceDpi);
    return font;
}

/// Sets fonts and pens on the painter only when they change: a page holds hundreds of items in a few
/// fonts, and every font set on a painter is looked up again.
class PainterState {
public:
    PainterState(QPainter &painter, qreal deviceDpi)
        : m_painter(painter)
        , m_deviceDpi(deviceDpi)
    {
    }

    void useFont(const QFont &font)
    {
        if (m_hasFont && font == m_font)
            return;
        m_font = font;
        m_hasFont = true;
        m_painter.setFont(deviceFont(font, m_deviceDpi));
    }

    void usePen(const QPen &pen)
    {
        if (m_hasPen && pen == m_pen)
            return;
        m_pen = pen;
        m_hasPen = true;
        m_painter.setPen(pen);
    }

private:
    QPainter &m_painter;
    qreal m_deviceDpi;
    QFont m_font;
    QPen m_pen;
    bool m_hasFont = false;
    bool m_hasPen = false;
};

void paintFrame(QPainter &painter, PainterState &state, const TextItem &item)
{
    if (item.frameSides == NoFrame)
        return;
    state.usePen(QPen(Qt::black, 1));
    const QRectF &r = item.rect;
    if (item.frameSides & TopSide)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frameSides & BottomSide)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (item.frameSides & LeftSide)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frameSides & RightSide)
        painter.drawLine(r.topRight(), r.bottomRight());
}

qreal blockTop(const TextItem &item, qreal blockHeight)
{
    if (item.alignment & Qt::AlignBottom)
        return item.rect.bottom() - blockHeight;
    if (item.alignment & Qt::AlignVCenter)
        return item.rect.top() + (item.rect.height() - blockHeight) / 2;
    return item.rect.top();
}

/// Draws the item's text cut to its box. QPainter clips a text only when it does not fit, so items that
/// fit cost no clip on the printer or in a PDF. The lines of a wrapping item break where the layout broke
/// them, so every device shows the same lines.
void paintText(QPainter &painter, PainterState &state, const TextItem &item)
{
    if (item.text.isEmpty())
        return;
    state.useFont(item.font);
    state.usePen(QPen(item.color.isValid() ? item.color : QColor(Qt::black)));
    const int horizontal = static_cast<int>(item.alignment & Qt::AlignHorizontal_Mask);
    if (!item.wrap) {
        const int vertical = static_cast<int>(item.alignment & Qt::AlignVertical_Mask);
        painter.drawText(item.rect, horizontal | (vertical ? vertical : Qt::AlignTop) | Qt::TextSingleLine,
                         item.text);
        return;
    }
    const QStringList lines = wrapLines(item.text, item.font, item.rect.width());
    const qreal height = lineHeight(item.font);
    qreal top = blockTop(item, lines.size() * height);
    for (const QString &line : lines) {
        // Each line's box reaches down to the item's bottom, so that only its width can cut it.
        const QRectF box(item.rect.left(), top, item.rect.width(), item.rect.bottom() - top);
        if (box.height() <= 0)
            break;
        painter.drawText(box, horizontal | Qt::AlignTop | Qt::TextSingleLine, line);
        top += height;
    }
}

void paintItem(QPainter &painter, PainterState &state, const TextItem &item)
{
    if (item.background.isValid())
        painter.fillRect(item.rect, item.background);
    paintText(painter, state, item);
    paintFrame(painter, state, item);
}

} // namespace

void paintPage(QPainter &painter, const Page &page)
{
    const QPaintDevice *device = painter.device();
    const qreal dpiX = device ? device->logicalDpiX() : kUnitsPerInch;
    const qreal dpiY = device ? device->logicalDpiY() : kUnitsPerInch;
    painter.save();
    painter.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    PainterState state(painter, dpiY);
    for (const TextItem &item : page.texts)
        paintItem(painter, state, item);
    for (const LineItem &line : page.lines) {
        state.usePen(QPen(line.color, line.width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(line.line);
    }
    painter.restore();
}

void paintDocument(const ReportDocument &document, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("The report cannot be printed: the printer or file could not be opened");
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            throw std::runtime_error("The report cannot be printed: a new page could not be started");
        paintPage(painter, document.pages.at(i));
    }
    if (!painter.end())
        throw std::runtime_error("The report could not be finished");
}

} // namespace report
