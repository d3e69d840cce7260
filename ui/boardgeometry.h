#pragma once

#include "reports/fonts.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

/// Where everything on the bracket board stands, worked out from a few tables of columns and rows. The
/// board's widgets are made from these descriptions by one factory each.
namespace boardgeometry {

enum class CellKind {
    Team,       ///< a bracket slot, moved by clicks
    Score,      ///< a game score, typed into
    TieBreaker, ///< the tie-breaker, typed into
};

struct CellDescriptor {
    QString name;
    CellKind kind = CellKind::Team;
    QRect rect;
    Face face = Face::Sans;
    int pixelSize = 11;
    bool rightAligned = false;
};

/// Every cell: the 127 team cells first, then the 126 score cells in Tab order (round by round, region
/// by region, position by position), then the tie-breaker. Later cells lie above earlier ones, so each
/// score cell covers the inner end of its team cell.
const QList<CellDescriptor> &cells();

struct LabelDescriptor {
    QString objectName; ///< empty for labels nothing refers to
    QRect rect;         ///< an empty size lets the label size itself to its text
    QString text;
    Face face = Face::Sans;
    int pixelSize = 11;
    bool bold = true;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
};

/// The 64 seed labels beside the first-round cells, then the headings and instructions.
const QList<LabelDescriptor> &labels();

struct ButtonDescriptor {
    QString objectName;
    QRect rect;
    QString caption;
    QString toolTip;
};

const QList<ButtonDescriptor> &buttons();

/// A white vertical line joining a pair of cells that feed one cell.
struct LineDescriptor {
    int x;
    int top;
    int bottom;
    int width;
};

const QList<LineDescriptor> &connectorLines();

/// The player drop-down's own box: zero pixels high, so only its list is ever seen.
constexpr QRect kPlayersListBox{397, 53, 92, 0};

} // namespace boardgeometry
