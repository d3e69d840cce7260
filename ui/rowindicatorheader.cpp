/*
 * Draws a row header that marks the table's current row: an arrow normally, a text cursor while
 * the record is edited, a star while one is inserted. The header keeps no state of its own. The
 * data source's signals ask for a repaint, and painting then reads the row and state from the
 * table.
 */
#include "ui/rowindicatorheader.h"

#include "ui/datasource.h"

#include <QPainter>
#include <QPolygon>

namespace {

void drawArrow(QPainter *painter, const QPoint &centre)
{
    // A triangle pointing right: around (10, 10) its corners are (8, 6), (12, 10) and (8, 14).
    const QPolygon arrow({centre + QPoint(-2, -4), centre + QPoint(2, 0), centre + QPoint(-2, 4)});
    painter->setBrush(Qt::black);
    painter->drawPolygon(arrow);
}

void drawEditCursor(QPainter *painter, const QPoint &centre)
{
    painter->drawLine(centre + QPoint(0, -4), centre + QPoint(0, 4));
    painter->drawLine(centre + QPoint(-2, -5), centre + QPoint(2, -5));
    painter->drawLine(centre + QPoint(-2, 5), centre + QPoint(2, 5));
}

void drawStar(QPainter *painter, const QPoint &centre)
{
    painter->drawLine(centre + QPoint(0, -4), centre + QPoint(0, 4));
    painter->drawLine(centre + QPoint(-3, -2), centre + QPoint(3, 2));
    painter->drawLine(centre + QPoint(-3, 2), centre + QPoint(3, -2));
}

} // namespace

RowIndicatorHeader::RowIndicatorHeader(DataSource &source, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("RowIndicator"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    setFixedWidth(kWidth);
    // The whole viewport is repainted, because a move must clear the mark from the old row as well
    // as draw it on the new one.
    const auto repaint = [this] { viewport()->update(); };
    connect(&m_source, &DataSource::currentChanged, this, repaint);
    connect(&m_source, &DataSource::stateChanged, this, repaint);
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base class paints first, so the mark lies on top of the section's background.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const pool::Table &table = m_source.table();
    // A section's logical index is compared directly with the table's row number, so the two must
    // count rows alike.
    if (!table.isOpen() || logicalIndex != table.currentRow())
        return;
    // Paired with restore() below, so the clip, pen and brush set here do not carry over to the
    // next section.
    painter->save();
    // The section's painting leaves a clip of its own behind; the mark belongs to the whole section.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::black);
    const QPoint centre = rect.center();
    switch (table.state()) {
    case pool::TableState::Edit:
        drawEditCursor(painter, centre);
        break;
    case pool::TableState::Insert:
        drawStar(painter, centre);
        break;
    // Any state other than Edit and Insert gets the plain arrow.
    default:
        drawArrow(painter, centre);
        break;
    }
    painter->restore();
}
