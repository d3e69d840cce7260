#include "pagepainter.h"

#include "textmetrics.h"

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

void paintFrame(QPainter &painter, const TextItem &item)
{
    if (item.frameSides == NoFrame)
        return;
    painter.setPen(QPen(Qt::black, 1));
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

/// True when some of the text would print outside its box; only then is a clip set, since every clip
/// costs the printer and a PDF file its share.
bool overflows(const TextItem &item, const QStringList &lines, qreal blockHeight)
{
    constexpr qreal tolerance = 0.5;
    if (blockHeight > item.rect.height() + tolerance)
        return true;
    for (const QString &line : lines) {
        if (textWidth(line, item.font) > item.rect.width() + tolerance)
            return true;
    }
    return false;
}

/// Draws the item's lines, cut to the box: the lines of a wrapping item break where the layout broke
/// them, so every device shows the same lines.
void paintText(QPainter &painter, const TextItem &item, qreal deviceDpi)
{
    if (item.text.isEmpty())
        return;
    const QStringList lines =
        item.wrap ? wrapLines(item.text, item.font, item.rect.width()) : QStringList{item.text};
    const qreal height = lineHeight(item.font);
    const qreal blockHeight = lines.size() * height;
    const bool clip = overflows(item, lines, blockHeight);
    if (clip) {
        painter.save();
        painter.setClipRect(item.rect, Qt::IntersectClip);
    }
    painter.setFont(deviceFont(item.font, deviceDpi));
    painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
    const int horizontal = static_cast<int>(item.alignment & Qt::AlignHorizontal_Mask);
    qreal top = blockTop(item, blockHeight);
    for (const QString &line : lines) {
        painter.drawText(QRectF(item.rect.left(), top, item.rect.width(), height),
                         horizontal | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, line);
        top += height;
    }
    if (clip)
        painter.restore();
}

void paintItem(QPainter &painter, const TextItem &item, qreal deviceDpi)
{
    if (item.background.isValid())
        painter.fillRect(item.rect, item.background);
    paintText(painter, item, deviceDpi);
    paintFrame(painter, item);
}

} // namespace

void paintPage(QPainter &painter, const Page &page)
{
    const QPaintDevice *device = painter.device();
    const qreal dpiX = device ? device->logicalDpiX() : kUnitsPerInch;
    const qreal dpiY = device ? device->logicalDpiY() : kUnitsPerInch;
    painter.save();
    painter.scale(dpiX / kUnitsPerInch, dpiY / kUnitsPerInch);
    for (const TextItem &item : page.texts)
        paintItem(painter, item, dpiY);
    for (const LineItem &line : page.lines) {
        painter.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::SquareCap));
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
