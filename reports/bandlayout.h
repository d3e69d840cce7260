#pragma once

#include "reports/reportdocument.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>

/// Bands laid out into pages: a report describes a page header and its detail bands (one per record, or
/// a sheet and its legend), each holding items placed from the band's top-left corner; the layouter
/// stacks the bands down the pages and turns every enabled item into a positioned page item.
namespace report {

enum class ItemKind {
    Text,       ///< prints its text
    DateTime,   ///< prints the date and time of printing
    PageNumber, ///< prints its text followed by the page number ("Page # " + 3)
};

/// A text box in a band; geometry in 1/96 inch from the band's top-left corner.
struct BandItem {
    QString name;
    QRectF rect;
    QString text;
    QFont font;
    ItemKind kind = ItemKind::Text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int frameSides = NoFrame;
    QColor background; ///< invalid: no fill
    QColor color = Qt::black;
    bool wrap = false;     ///< wraps within its width and grows downwards, and its band with it
    bool autoSize = false; ///< as wide as its text, its left edge kept
    bool enabled = true;   ///< a disabled item prints nothing and keeps its place
};

struct BandLine {
    QString name;
    QLineF line; ///< from the band's top-left corner
    qreal width = 1;
    QColor color = Qt::black;
    bool enabled = true;
};

struct Band {
    qreal height = 0;
    QList<BandItem> items;
    QList<BandLine> lines;
    bool startsPage = false; ///< begins a new page even when it would fit on the current one
};

struct BandReport {
    QPageLayout pageLayout;
    bool hasPageHeader = false;
    Band pageHeader;         ///< printed at the top of every page, the first included
    QList<Band> details;     ///< in print order
    QDateTime printedAt;     ///< what the date-and-time items print
    int firstPageNumber = 1; ///< what the page-number items print on the first page
};

/// The date and time of printing as the date-and-time items print them.
QString printedAtText(const QDateTime &printedAt);

/// Height of the page's printable area in 1/96 inch.
qreal printableHeight(const QPageLayout &layout);

/// Lays the bands out into pages. There is always at least one page: an empty report prints its header.
QList<Page> layoutBands(const BandReport &report);

} // namespace report
