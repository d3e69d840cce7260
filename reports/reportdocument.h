#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>

/// A laid-out report: pages of positioned items, plus the same content as a plain table for the data
/// exports. Reports are pure functions from data and options to a ReportDocument; the preview, the
/// printer, PDF and the exporters only consume it.
namespace report {

/// Sides of a text box's frame.
enum FrameSide { NoFrame = 0, TopSide = 1, BottomSide = 2, LeftSide = 4, RightSide = 8, AllSides = 15 };

/// A text box; geometry in 1/96 inch from the top-left corner of the page's printable area.
struct TextItem {
    QRectF rect;
    QString text;
    QFont font; ///< point size set; printed at that size whatever the device
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int frameSides = NoFrame;
    QColor background; ///< invalid: no fill
    bool wrap = false; ///< wrapped within the box's width; otherwise cut to the box
    // Later fields go last, so that aggregate initialisers written for the first ones keep their meaning.
    QColor color = Qt::black; ///< the text's colour
    QString name;             ///< the layout item it comes from ("TitleLabel", "B1_R2_01"); never printed
};

struct LineItem {
    QLineF line;     ///< in 1/96 inch, like TextItem
    qreal width = 1; ///< in 1/96 inch
    QColor color = Qt::black;
    QString name; ///< the layout item it comes from; never printed
};

struct Page {
    QList<TextItem> texts;
    QList<LineItem> lines;
};

/// The report's content as rows and columns, written by the text, CSV, HTML, Excel and RTF exports.
struct DataTable {
    QString title;
    QStringList headers;
    QList<QStringList> rows;
    /// Per column, true when it holds whole numbers (the Excel export writes them as numbers). Columns
    /// beyond the list hold text.
    QList<bool> numeric;

    bool isNumeric(int column) const { return numeric.value(column, false); }
};

/// A table of the report as a person reads it in the text and HTML exports.
struct ReadingTable {
    QStringList headers;
    QList<bool> numeric; ///< per column: figures, aligned to the right
    QList<QStringList> rows;
    QList<QPoint> strongCells; ///< (column, row) of the cells shown in bold
    /// A column whose cells are followed by a bar; its length per row, from 0 to 1 of the full width, or
    /// negative for no bar at all.
    int barColumn = -1;
    QList<double> bars;
};

/// One part of the report as a person reads it: a heading, a paragraph or a table.
struct ReadingBlock {
    enum class Kind {
        Title,     ///< the report's title
        Section,   ///< a section's heading ("Whom to Cheer For")
        Heading,   ///< a heading within a section (a game)
        Paragraph, ///< prose, wrapped to the reader's width
        Table,
    };
    Kind kind = Kind::Paragraph;
    QString text; ///< of a heading or a paragraph
    ReadingTable table;
};

struct ReportDocument {
    QString title;          ///< window caption of the preview and default file name
    QPageLayout pageLayout; ///< paper, orientation and margins
    QList<Page> pages;
    DataTable data;
    /// The report as a person reads it, which the text and HTML exports write when it is given; without
    /// it they write the data table.
    QList<ReadingBlock> reading;
};

} // namespace report
