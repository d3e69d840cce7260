/*
 * Draws a narrow vertical header that marks one row with an arrow. setCurrentRow stores the row
 * and requests a repaint, and paintSection compares each section with it; the initial -1 matches
 * no section.
 */
#include "rowindicatorheader.h"

#include <QPainter>
#include <QPolygonF>

namespace {

constexpr int kIndicatorWidth = 12;

} // namespace

RowIndicatorHeader::RowIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(kIndicatorWidth);
    setSectionsClickable(true);
}

void RowIndicatorHeader::setCurrentRow(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    viewport()->update();
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // The base class may change pen, brush or font, so the painter's state is restored before the
    // arrow is drawn.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_currentRow)
        return;
    const QPointF centre = QRectF(rect).center();
    // A triangle pointing right: in a 12 by 20 section at the origin the centre is (6, 10) and the
    // tip (8, 10).
    const QPolygonF arrow{
        {centre.x() - 2, centre.y() - 4}, {centre.x() + 2, centre.y()}, {centre.x() - 2, centre.y() + 4}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::WindowText));
    painter->drawPolygon(arrow);
    painter->restore();
}
