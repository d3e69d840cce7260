/*
 * Turns the players table into the standings, both as laid-out pages and as a data table.
 * standingsReport reads each record into a StandingsRow of finished strings and gives that row to
 * detailBand for the pages and to dataRow for the exports. The lists kHeadings and kDetailItems
 * describe the columns, and isShown decides from the options which of them appear. Once the bands
 * are collected, layoutBands makes the pages from them.
 */
#include "reports/standingsreport.h"

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "reports/bandlayout.h"
#include "reports/rulenote.h"
#include "reports/textmetrics.h"
#include "scoring/teamlist.h"

namespace report {

namespace {

// Links headings and detail items to the option that shows them; isShown needs a case for each
// value.
enum class Column {
    Name,
    Points,
    PossiblePoints,
    TeamsLeft,
    TeamsLeft4,
    TeamsLeft2,
    ChampionLeft,
    TieBreaker
};

/// A heading label of the page header: upper lines plain, lower lines underlined.
struct Heading {
    const char *name;
    const char *text;
    qreal left;
    bool upperLine;
    Column column;
};

// A caption on two lines is two entries with the same column, such as "Possible" above "Points",
// so that both are hidden together. The positions are fixed and do not depend on which columns are
// shown.
const Heading kHeadings[] = {
    {"QRLabel2", "Name", 8, false, Column::Name},
    {"PointsLabel", "Points", 160, false, Column::Points},
    {"PossiblePointsLabel", "Possible", 212, true, Column::PossiblePoints},
    {"PossiblePointsLabel2", "Points", 218, false, Column::PossiblePoints},
    {"TeamsLeftLabel", "# Teams", 276, true, Column::TeamsLeft},
    {"TeamsLeftLabel2", "Left", 288, false, Column::TeamsLeft},
    {"TeamsLeft4Label", "Teams Left in", 341, true, Column::TeamsLeft4},
    {"TeamsLeft4Label2", "Final 4", 341, false, Column::TeamsLeft4},
    {"TeamsLeft2Label", "Teams Left in", 593, true, Column::TeamsLeft2},
    {"TeamsLeft2Label2", "Championship Game", 593, false, Column::TeamsLeft2},
    {"ChampionLeftLabel", "Champion Left", 780, false, Column::ChampionLeft},
    {"TieLabel", "Tie-Breaker", 888, true, Column::TieBreaker},
    {"TieLabel2", "Points", 904, false, Column::TieBreaker},
};

/// A value item of the detail row, and its column in the data exports.
struct DetailItem {
    Column column;
    const char *name;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
    bool wrap;
    // The exports have a single heading line, so a caption split in two on the page is written
    // here in full.
    const char *exportHeading;
    bool numeric;
    // The member of StandingsRow that holds the text; printed page and exports read the same one.
    QString StandingsRow::*value;
};

// The order here is also the column order of the data exports. emptyDataTable and dataRow both
// walk this list, which keeps headers, numeric flags and cells in step. An item's left edge should
// stay close to that of its heading in kHeadings, as the two are set separately.
const DetailItem kDetailItems[] = {
    {Column::Name, "PlayersName", 8, 141, Qt::AlignLeft, false, "Name", false, &StandingsRow::name},
    {Column::Points, "Points", 160, 41, Qt::AlignLeft, false, "Points", true, &StandingsRow::points},
    {Column::PossiblePoints, "PossiblePoints", 216, 45, Qt::AlignLeft, false, "Possible Points", true,
     &StandingsRow::possiblePoints},
    {Column::TeamsLeft, "TeamsLeft", 276, 45, Qt::AlignHCenter, false, "# Teams Left", true,
     &StandingsRow::teamsLeft},
    {Column::TeamsLeft4, "TeamsLeft4", 340, 240, Qt::AlignLeft, true, "Teams Left in Final 4", false,
     &StandingsRow::teamsLeft4},
    {Column::TeamsLeft2, "TeamsLeft2", 592, 172, Qt::AlignLeft, true, "Teams Left in Championship Game",
     false, &StandingsRow::teamsLeft2},
    {Column::ChampionLeft, "ChampionLeft", 779, 113, Qt::AlignLeft, true, "Champion Left", false,
     &StandingsRow::championLeft},
    {Column::TieBreaker, "TieBreaker", 900, 45, Qt::AlignLeft, false, "Tie-Breaker Points", true,
     &StandingsRow::tieBreaker},
};

// Ten inches at 96 units each: the 11-inch side of Letter less the two half-inch margins from
// standingsPage. A change of paper or margins there needs a new width here, and new column
// positions.
constexpr qreal kBandWidth = 960;
constexpr qreal kHeaderHeight = 105;
constexpr qreal kDetailHeight = 24;
// An item covers 4 to 21 of the band's 24 units, which leaves 3 below it.
constexpr qreal kDetailTop = 4;
constexpr qreal kDetailItemHeight = 17;
// The upper heading line covers 72 to 88 and the lower one 88 to 104, just inside the header's
// height of 105.
constexpr qreal kUpperHeadingTop = 72;
constexpr qreal kLowerHeadingTop = 88;
constexpr qreal kHeadingHeight = 16;
constexpr qreal kSysDataHeight = 17;
constexpr qreal kPageNumberWidth = 200;

// Name and points cannot be switched off. The switch has no default label, so that compilers can
// warn when a new column is not handled; the return after it covers values outside the enum.
bool isShown(Column column, const StandingsOptions &options)
{
    switch (column) {
    case Column::Name:
    case Column::Points:
        return true;
    case Column::PossiblePoints:
        return options.showPossiblePoints;
    case Column::TeamsLeft:
        return options.showTeamsLeft;
    case Column::TeamsLeft4:
        return options.showTeamsLeft4;
    case Column::TeamsLeft2:
        return options.showTeamsLeft2;
    case Column::ChampionLeft:
        return options.showTeamsLeft1;
    case Column::TieBreaker:
        return options.showTieBreaker;
    }
    return false;
}

/// Positions of the fields a row reads, looked up once per report.
struct PlayerFields {
    explicit PlayerFields(const pool::Table &players)
        : lastName(players.fieldIndex(pool::fields::kLastName))
        , firstName(players.fieldIndex(pool::fields::kFirstName))
        , points(players.fieldIndex(pool::fields::kPoints))
        , possiblePoints(players.fieldIndex(pool::fields::kPossiblePoints))
        , tieBreaker(players.fieldIndex(pool::fields::kTieBreaker))
        , teamsLeft(players.fieldIndex(pool::fields::kTeamsLeft))
        , teamsLeft4(players.fieldIndex(pool::fields::kTeamsLeft4))
        , teamsLeft2(players.fieldIndex(pool::fields::kTeamsLeft2))
        , teamsLeft1(players.fieldIndex(pool::fields::kTeamsLeft1))
    {
    }

    // These positions are valid only for the table they were looked up in, so rowOf must get that
    // same table.
    int lastName, firstName, points, possiblePoints, tieBreaker, teamsLeft, teamsLeft4, teamsLeft2,
        teamsLeft1;
};

StandingsRow rowOf(const pool::Table &players, const PlayerFields &fields, int row)
{
    const auto text = [&](int field) { return players.textAt(row, field); };
    const auto inner = [&](int field) {
        return QString::fromStdString(scoring::teamListInnerText(text(field)));
    };
    StandingsRow result;
    // Last name "Doe" and first name "Jane" give "Doe, Jane"; the separator stays even when one of
    // the names is empty.
    result.name = QString::fromStdString(text(fields.lastName) + ", " + text(fields.firstName));
    result.points = QString::fromStdString(text(fields.points));
    result.possiblePoints = QString::fromStdString(text(fields.possiblePoints));
    // Only the size of this list is shown, while the three lists below are printed entry by entry.
    result.teamsLeft = QString::number(scoring::teamListCount(text(fields.teamsLeft)));
    result.teamsLeft4 = inner(fields.teamsLeft4);
    result.teamsLeft2 = inner(fields.teamsLeft2);
    result.championLeft = inner(fields.teamsLeft1);
    result.tieBreaker = QString::fromStdString(text(fields.tieBreaker));
    return result;
}

BandItem label(const char *name, const QString &text, const QRectF &rect, const QFont &font,
               Qt::Alignment alignment = Qt::AlignLeft)
{
    BandItem item;
    item.name = QLatin1String(name);
    item.text = text;
    item.rect = rect;
    item.font = font;
    // The vertical part is added here, so callers pass just the horizontal alignment.
    item.alignment = alignment | Qt::AlignTop;
    return item;
}

BandItem centredLabel(const char *name, const QString &text, qreal top, const QFont &font)
{
    // The box spans the whole band, so text centred in it is centred on the page.
    return label(name, text, QRectF(0, top, kBandWidth, lineHeight(font)), font, Qt::AlignHCenter);
}

Band pageHeader(const QString &title, const StandingsOptions &options)
{
    Band band;
    band.height = kHeaderHeight;
    band.items.append(centredLabel("TitleLabel", title, 4, reportFont(22, true)));
    // The text is empty because the item is of kind DateTime; the time itself travels separately,
    // in the printedAt of the BandReport. The zero width goes with autoSize.
    BandItem printedAt = label("QRSysData1", {}, QRectF(4, 4, 0, kSysDataHeight), reportFont(10));
    printedAt.kind = ItemKind::DateTime;
    printedAt.autoSize = true;
    // The box runs from 960 - 200 = 760 to the band's right edge, where the text is aligned.
    BandItem pageNumber = label("QRSysData2", QStringLiteral("Page # "),
                                QRectF(kBandWidth - kPageNumberWidth, 4, kPageNumberWidth, kSysDataHeight),
                                reportFont(10), Qt::AlignRight);
    pageNumber.kind = ItemKind::PageNumber;
    band.items << printedAt << pageNumber;
    band.items.append(centredLabel("QRLabel1",
                                   QStringLiteral("Pool Standings") + ruleNote(options.scoringRule), 36,
                                   reportFont(16, true)));
    for (const Heading &heading : kHeadings) {
        const qreal top = heading.upperLine ? kUpperHeadingTop : kLowerHeadingTop;
        BandItem item =
            label(heading.name, QLatin1String(heading.text), QRectF(heading.left, top, 0, kHeadingHeight),
                  reportFont(10, false, !heading.upperLine));
        item.autoSize = true;
        // A hidden heading stays in the band as a disabled item, just as hidden values do in
        // detailBand.
        item.enabled = isShown(heading.column, options);
        band.items.append(item);
    }
    return band;
}

// Builds one player's printed line. Each detail item is added and the hidden ones are disabled,
// unlike in dataRow, where a hidden column has no cell at all.
Band detailBand(const StandingsRow &row, const StandingsOptions &options, const QFont &font)
{
    Band band;
    band.height = kDetailHeight;
    for (const DetailItem &detail : kDetailItems) {
        BandItem item =
            label(detail.name, row.*detail.value,
                  QRectF(detail.left, kDetailTop, detail.width, kDetailItemHeight), font, detail.alignment);
        item.wrap = detail.wrap;
        item.enabled = isShown(detail.column, options);
        band.items.append(item);
    }
    return band;
}

// Prepares the title, headers and numeric flags, with no rows yet. With the default options the
// headers are Name, Points, Possible Points and # Teams Left, and all but the first are numeric.
DataTable emptyDataTable(const QString &title, const StandingsOptions &options)
{
    DataTable table;
    table.title = title + QStringLiteral(" - Pool Standings") + ruleNote(options.scoringRule);
    for (const DetailItem &detail : kDetailItems) {
        if (!isShown(detail.column, options))
            continue;
        table.headers.append(QLatin1String(detail.exportHeading));
        table.numeric.append(detail.numeric);
    }
    return table;
}

// Must skip the same columns as emptyDataTable, or cells would end up under the wrong headers.
QStringList dataRow(const StandingsRow &row, const StandingsOptions &options)
{
    QStringList cells;
    for (const DetailItem &detail : kDetailItems) {
        if (isShown(detail.column, options))
            cells.append(row.*detail.value);
    }
    return cells;
}

QPageLayout standingsPage()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

} // namespace

// Looks up the fields on each call, which suits a single row; standingsReport looks them up once
// and calls rowOf directly.
StandingsRow standingsRow(const pool::Table &players, int row)
{
    return rowOf(players, PlayerFields(players), row);
}

QString standingsTitle(const QString &tournamentYear)
{
    return tournamentYear + QStringLiteral(" Kestra Basketball Tournament");
}

ReportDocument standingsReport(const pool::Table &players, const QString &tournamentYear,
                               const StandingsOptions &options, const QDateTime &printedAt)
{
    const QString title = standingsTitle(tournamentYear);
    BandReport bands;
    bands.pageLayout = standingsPage();
    bands.hasPageHeader = true;
    bands.pageHeader = pageHeader(title, options);
    bands.printedAt = printedAt;
    ReportDocument document;
    document.title = QStringLiteral("Pool Standings");
    // The document carries the layout the bands are arranged for, so preview, printer and PDF use
    // the same paper and margins.
    document.pageLayout = bands.pageLayout;
    document.data = emptyDataTable(title, options);
    const PlayerFields fields(players);
    const QFont font = reportFont(10);
    // Rows are taken in the table's current order. The sortByPoints option is not read here, so
    // the caller has to put the table in the wanted order first. An empty table gives no detail
    // bands and a data table with headers only.
    for (int row = 0; row < players.recordCount(); ++row) {
        // Both outputs are built from this one row, so a printed value and its exported cell have
        // the same text.
        const StandingsRow values = rowOf(players, fields, row);
        bands.details.append(detailBand(values, options, font));
        document.data.rows.append(dataRow(values, options));
    }
    // The layout comes last because it needs the page header, the print time and all detail bands
    // in place.
    document.pages = layoutBands(bands);
    return document;
}

} // namespace report
