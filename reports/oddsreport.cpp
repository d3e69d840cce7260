/*
 * Lays out the report on who can still win a pool, from a finished analysis. One ranking of the
 * players is made first and shared by the data table and the sections that list players: the table
 * of chances, the prizes and the rooting guide. Each section builds a page header, its detail
 * bands and the same content as reading blocks; the section is then laid out from a new page and
 * its pages and blocks are added to the document. Text, columns and notes are measured before they
 * are placed, so a header's height is known only after its notes and headings are in.
 */
#include "reports/oddsreport.h"

#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "reports/bandlayout.h"
#include "reports/rulenote.h"
#include "reports/standingsreport.h"
#include "reports/textmetrics.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using analysis::Analysis;
using analysis::PlayerOdds;
using analysis::RootingGame;

// The page is 11 inches wide with margins of 0.5 on both sides, so 10 inches remain, which is 96
// units to the inch. A change of paper or margins in oddsPage needs a change here too.
constexpr qreal kBandWidth = 960;
constexpr qreal kPageNumberWidth = 200;
constexpr qreal kSysDataHeight = 17;
constexpr qreal kSubtitleTop = 36;
constexpr qreal kNotesTop = 64;
constexpr qreal kRowHeight = 18;
// An item of 16 starting at 1 leaves one unit free above and below it in a row of 18.
constexpr qreal kItemTop = 1;
constexpr qreal kItemHeight = 16;
constexpr qreal kColumnGap = 8;
constexpr qreal kFigurePoints = 10;

constexpr qreal kBarGap = 12;
constexpr qreal kLeastBarWidth = 120;
// From 4 to 14 in a row of 18, which centres the bar.
constexpr qreal kBarTop = 4;
constexpr qreal kBarHeight = 10;
const QColor kBarColor(0x2f, 0x5f, 0x9f);
const QColor kBarTrackColor(0xe4, 0xe8, 0xee);
const QColor kShadeColor(0xf3, 0xf5, 0xf8);
const QColor kMutedColor(0x70, 0x70, 0x70);

/// The player column's width; names wider than it are cut. It narrows, down to the least, when wide
/// figures leave the bars too little room.
constexpr qreal kNameWidth = 220;
// The narrowing stops here even if the bars then get less than kLeastBarWidth.
constexpr qreal kLeastNameWidth = 120;

/// The rooting guide's blocks: two games side by side, each with these columns.
constexpr qreal kBlockOffset = 496;
constexpr qreal kRootingRowHeight = 16;
constexpr qreal kBlockGap = 14;

struct RootingColumn {
    const char *name;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
};

// The columns of a block, measured from the block's left edge: 0 to 180, 184 to 240, 250 to 350
// and 360 to 460.
const RootingColumn kRootingName{"RootingName", 0, 180, Qt::AlignLeft};
const RootingColumn kRootingNow{"RootingNow", 184, 56, Qt::AlignRight};
// Indexed by side, with the same 0 and 1 as a game's teams and its pairs of chances.
const RootingColumn kRootingIf[2] = {{"IfFirstWins", 250, 100, Qt::AlignRight},
                                     {"IfSecondWins", 360, 100, Qt::AlignRight}};
// The right edge of the last column. The second block starts at 496 and so ends at 956, inside the
// 960 of the band; a wider block needs both figures checked.
constexpr qreal kBlockWidth = 460;

/// The games of a winning outcome: the game, and its winner.
constexpr qreal kGameWidth = 560;
// Leaves a gap of 20 after the game column and 380 for the winner.
constexpr qreal kWinnerLeft = 580;

// --- figures as people read them ---

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

QString nameOf(const PlayerOdds &odds)
{
    return text(analysis::playerName(odds));
}

// A fixed locale, so that the report groups digits alike whatever the computer's regional settings
// are.
QLocale numberLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

/// 2147483648 as "2,147,483,648".
QString grouped(std::uint64_t number)
{
    return numberLocale().toString(qulonglong(number));
}

// A chance of 0.125 prints as "12.50%". A chance above zero can still print as "0.00%", such as
// 0.00001, so the text must not be used to decide whether a player is out. A figure that is not a
// number prints as a dash.
QString percent(double probability)
{
    if (std::isnan(probability))
        return QStringLiteral("-");
    return QString::number(probability * 100, 'f', 2) + QLatin1Char('%');
}

/// Percent for the data exports: more digits than print, no sign, empty where there is no figure.
QString percentFigure(double probability)
{
    return std::isfinite(probability) ? QString::number(probability * 100, 'f', 4) : QString();
}

// Takes cents, possibly with a fraction, and rounds to the nearest whole cent, halves away from
// zero: 1234.5 becomes 1235. The test for a finite value has to come before the rounding, which
// has no defined result for other values.
QString money(double cents)
{
    return std::isfinite(cents) ? text(pool::moneyText(pool::Cents(std::llround(cents))))
                                : QStringLiteral("-");
}

/// Money for the data exports: in the pool's currency, to the cent.
QString moneyFigure(double cents)
{
    return std::isfinite(cents) ? QString::number(cents / 100, 'f', 2) : QString();
}

/// A proved place, or the range that holds it.
QString place(int value, bool exact, const std::array<int, 2> &range)
{
    // A proved place 3 gives "3"; an unproved one held between 2 and 5 gives "2–5".
    return exact ? QString::number(value) : QStringLiteral("%1\u2013%2").arg(range[0]).arg(range[1]);
}

// One unproved best or worst place is enough; the legend then explains what a range means.
bool hasUnprovedPlace(const Analysis &analysis)
{
    return std::any_of(analysis.players.begin(), analysis.players.end(),
                       [](const PlayerOdds &odds) { return !odds.bestPlaceExact || !odds.worstPlaceExact; });
}

// Decides whether the standard error columns appear. The functions that make headings and those
// that make figures both ask it, so that they agree on the number of columns.
bool sampledRun(const Analysis &analysis)
{
    return analysis.method == analysis::Method::Sampled;
}

QString gamesLeftText(const Analysis &analysis)
{
    return analysis.gamesLeft == 1 ? QStringLiteral("the 1 game left")
                                   : QStringLiteral("the %1 games left").arg(analysis.gamesLeft);
}

// The case of no games left comes first, whichever method was used, so the sentences below can
// count on at least one game. The sampled sentence also gives the random seed, which identifies
// the draw that the figures came from.
QString methodText(const Analysis &analysis)
{
    if (analysis.gamesLeft == 0)
        return QStringLiteral("Exact: no games are left, so every place is final.");
    if (analysis.method == analysis::Method::Exact)
        return QStringLiteral("Exact: every one of the %1 outcomes of %2 counted.")
            .arg(grouped(analysis.outcomes), gamesLeftText(analysis));
    return QStringLiteral(
               "Sampled: %1 of the %2 outcomes of %3 drawn at random (random seed %4); \u00b1 is a "
               "standard error.")
        .arg(grouped(analysis.samples), grouped(analysis.outcomes), gamesLeftText(analysis),
             QString::number(analysis.randomSeed));
}

QString modelText(analysis::WinModel model)
{
    if (model == analysis::WinModel::Even)
        return QStringLiteral("Model: even, every game is 50/50, so chances are shares of outcomes.");
    return QStringLiteral(
        "Model: seed, the better seed wins each game as often as it has in past seeded 64-team "
        "tournaments.");
}

/// The bar's full width stands for the smallest of these shares that the leader's chance does not exceed,
/// so that bars stay readable in a large pool and remain comparable within the report.
double barScale(const Analysis &analysis)
{
    // Figures that are not finite are passed over. A leader at 0.03 gives a scale of 0.05, and one
    // at 0.6 gives 1. With no chance above zero the result is 0.01, so the scale can be divided by
    // without a check.
    double most = 0;
    for (const PlayerOdds &odds : analysis.players) {
        if (std::isfinite(odds.winProbability))
            most = std::max(most, odds.winProbability);
    }
    for (const double scale : {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5})
        if (most <= scale)
            return scale;
    return 1;
}

// Three significant digits without trailing zeros: 0.25 gives "25" and 0.01 gives "1".
QString barHeading(double scale)
{
    return QStringLiteral("Bar: 0 to %1%").arg(QString::number(scale * 100, 'g', 3));
}

/// What the table's columns mean: the line under it.
QStringList legend(const Analysis &analysis, double scale)
{
    // The scale has to be the one the bars were drawn with, or the sentence would misstate them.
    QStringList lines{text(analysis::winColumnsMeaning(analysis)) +
                      QStringLiteral(" The bar shows the chance to win; its full width stands for %1%.")
                          .arg(QString::number(scale * 100, 'g', 3))};
    if (hasUnprovedPlace(analysis))
        lines << text(std::string(analysis::kPlaceRangeMeaning));
    return lines;
}

// --- band items ---

BandItem label(const QString &name, const QString &value, const QRectF &rect, const QFont &font,
               Qt::Alignment alignment = Qt::AlignLeft)
{
    BandItem item;
    item.name = name;
    item.text = value;
    item.rect = rect;
    item.font = font;
    // An alignment that names no vertical position gets the top: AlignHCenter becomes centred at
    // the top, while AlignBottom is kept as it is.
    item.alignment = alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignTop;
    return item;
}

// An item with a background and no text, used for row shading and for bars.
BandItem box(const QString &name, const QRectF &rect, const QColor &colour)
{
    BandItem item;
    item.name = name;
    item.rect = rect;
    item.background = colour;
    return item;
}

// The font and width have to be those the item is drawn with; otherwise the text may break into
// more lines than the height allows for.
qreal wrappedHeight(const QString &value, const QFont &font, qreal width)
{
    return wrapLines(value, font, width).size() * lineHeight(font);
}

/// A line of text, wrapped to the page's width.
struct Note {
    QString name;
    QString text;
};

/// Notes one under the other from `top`; returns where they end.
qreal addNotes(Band &band, const QList<Note> &notes, qreal top)
{
    const QFont noteFont = reportFont(10);
    for (const Note &note : notes) {
        // Each note is measured first, and the next one starts where its last line ends.
        const qreal height = wrappedHeight(note.text, noteFont, kBandWidth);
        BandItem item = label(note.name, note.text, QRectF(0, top, kBandWidth, height), noteFont);
        item.wrap = true;
        band.items.append(item);
        top += height;
    }
    return top;
}

/// Title, printing time, page number and subtitle: the top of every page of every section. Returns the
/// band with its notes below the subtitle; `bottom` is where the notes end.
Band pageTop(const QString &title, const QString &subtitle, const QList<Note> &notes, qreal &bottom)
{
    // The band's own height is left unset here. The caller has to set it once it has added its
    // headings, working from `bottom`.
    Band band;
    const QFont titleFont = reportFont(22, true);
    band.items.append(label(QStringLiteral("TitleLabel"), title,
                            QRectF(0, 4, kBandWidth, lineHeight(titleFont)), titleFont, Qt::AlignHCenter));
    // Carries no text and no width: its kind marks it as the printing time, and it is sized
    // automatically.
    BandItem printedAt =
        label(QStringLiteral("QRSysData1"), {}, QRectF(4, 4, 0, kSysDataHeight), reportFont(10));
    printedAt.kind = ItemKind::DateTime;
    printedAt.autoSize = true;
    BandItem pageNumber = label(QStringLiteral("QRSysData2"), QStringLiteral("Page # "),
                                QRectF(kBandWidth - kPageNumberWidth, 4, kPageNumberWidth, kSysDataHeight),
                                reportFont(10), Qt::AlignRight);
    // The text holds just the words; the kind marks the item as a page number, counted from the
    // first page number that appendSection sets.
    pageNumber.kind = ItemKind::PageNumber;
    band.items << printedAt << pageNumber;
    const QFont subtitleFont = reportFont(16, true);
    band.items.append(label(QStringLiteral("ReportLabel"), subtitle,
                            QRectF(0, kSubtitleTop, kBandWidth, lineHeight(subtitleFont)), subtitleFont,
                            Qt::AlignHCenter));
    bottom = addNotes(band, notes, kNotesTop);
    return band;
}

// --- tables of figures, one row a player ---

/// A column of a table of figures: its item name, heading and alignment, and the place found for it.
struct TableColumn {
    // The column lists below fill these fields by position, so a field moved or inserted here
    // would silently change their meaning. In {"PlayerName", "Player", AlignLeft, 0, kNameWidth},
    // the 0 is the least width and kNameWidth the fixed one.
    QString name;
    QString heading;
    Qt::Alignment alignment = Qt::AlignRight;
    qreal least = 0; ///< the narrowest it may be
    qreal fixed = 0; ///< when set: its width whatever its cells hold (cells wider are cut)
    qreal left = 0;
    qreal width = 0;
    bool wrap = false; ///< cells wider than the column wrap, and their row grows
};

/// Places the columns from the left edge, each as wide as its heading and widest cell.
void fitColumns(QList<TableColumn> &columns, const QList<QStringList> &rows)
{
    // Headings are printed bold and figures are not, so each is measured in its own font.
    const QFont font = reportFont(kFigurePoints);
    const QFont headingFont = reportFont(kFigurePoints, true);
    qreal left = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        TableColumn &column = columns[c];
        // Cells are matched to columns by position; a row that lacks a cell counts as having an
        // empty one.
        qreal width = std::max(column.least, textWidth(column.heading, headingFont));
        for (const QStringList &row : rows)
            width = std::max(width, textWidth(row.value(c), font));
        column.left = left;
        // Rounding up and adding one unit keeps the widest cell from being cut by a fraction. A
        // widest text of 52.3 gives a column of 54, and with the gap of 8 the next column starts
        // 62 further on. A fixed width overrides all that was measured.
        column.width = column.fixed > 0 ? column.fixed : std::ceil(width) + 1;
        left += column.width + kColumnGap;
    }
}

// The right edge of the last column, without the gap that follows it; 0 when there are no columns.
qreal columnsRight(const QList<TableColumn> &columns)
{
    return columns.isEmpty() ? 0 : columns.last().left + columns.last().width;
}

/// Narrows the column named `name` by up to `by`, down to `least`, and moves the columns after it.
void narrowColumn(QList<TableColumn> &columns, const QString &name, qreal by, qreal least)
{
    // Set once the column is found; from then on each column moves left by the width actually
    // gained, which keeps the gaps as they were.
    bool after = false;
    qreal narrowed = 0;
    for (TableColumn &column : columns) {
        if (after) {
            column.left -= narrowed;
        } else if (column.name == name) {
            // Asked for 130 from a column of 220 with a least width of 120, it gives 100, and the
            // caller has to live with the missing 30. The inner maximum keeps a column that is
            // already below the least from being widened.
            narrowed = std::min(by, std::max<qreal>(0, column.width - least));
            column.width -= narrowed;
            after = true;
        }
    }
}

/// The headings of a table over a rule; returns the band's height.
qreal addHeadings(Band &band, const QList<TableColumn> &columns, qreal top)
{
    const QFont font = reportFont(kFigurePoints, true);
    for (const TableColumn &column : columns)
        band.items.append(label(column.name + QStringLiteral("Heading"), column.heading,
                                QRectF(column.left, top, column.width, lineHeight(font)), font,
                                column.alignment));
    // The rule lies 2 below the headings and the band ends 3 below the rule: headings of height 16
    // at 100 put the rule at 118 and return 121. The rule spans the whole band, past the last
    // column.
    const qreal rule = top + lineHeight(font) + 2;
    band.lines.append(
        BandLine{QStringLiteral("HeadingRule"), QLineF(0, rule, kBandWidth, rule), 1, Qt::black});
    return rule + 3;
}

/// One row of figures, shaded every other row, as high as its wrapped cells need.
Band figureRow(const QList<TableColumn> &columns, const QStringList &figures, int rank)
{
    const QFont font = reportFont(kFigurePoints);
    // One line is the minimum. The tallest wrapping cell sets the height for all the cells in the
    // row, so that they start level.
    qreal itemHeight = kItemHeight;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (columns.at(c).wrap)
            itemHeight = std::max(itemHeight, wrappedHeight(figures.value(c), font, columns.at(c).width));
    }
    Band band;
    // Keeps the 2 units that a plain row has around its item: a cell 32 high makes a band of 34.
    band.height = itemHeight + kRowHeight - kItemHeight;
    // `rank` counts rows from 1, so the second, fourth and sixth are shaded. The shade goes in
    // ahead of the figures that stand on it.
    if (rank % 2 == 0)
        band.items.append(
            box(QStringLiteral("RowShade"), QRectF(0, 0, kBandWidth, band.height), kShadeColor));
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const TableColumn &column = columns.at(c);
        BandItem item =
            label(column.name, figures.value(c), QRectF(column.left, kItemTop, column.width, itemHeight),
                  font, column.alignment);
        item.wrap = column.wrap;
        band.items.append(item);
    }
    return band;
}

/// A band of notes after a table.
Band noteBand(const QList<Note> &notes)
{
    Band band;
    // Leaves 8 above the notes and 4 below them.
    band.height = addNotes(band, notes, 8) + 4;
    return band;
}

// Gives the reading form the same headings and rows as the printed table. A right-aligned column
// is taken as numeric, so changing a column's alignment also changes how the exports treat it.
// Bars and strong cells are left for the caller to add.
ReadingTable readingTable(const QList<TableColumn> &columns, const QList<QStringList> &rows)
{
    ReadingTable table;
    for (const TableColumn &column : columns) {
        table.headers.append(column.heading);
        table.numeric.append(column.alignment & Qt::AlignRight);
    }
    table.rows = rows;
    return table;
}

ReadingBlock block(ReadingBlock::Kind kind, const QString &value)
{
    ReadingBlock result;
    result.kind = kind;
    result.text = value;
    return result;
}

ReadingBlock tableBlock(const ReadingTable &table)
{
    ReadingBlock result;
    result.kind = ReadingBlock::Kind::Table;
    result.table = table;
    return result;
}

/// One section of the report: its pages' header and rows, and the same as a person reads it.
struct Section {
    // The header is complete only when its height has been set; the section is laid out from it as
    // it stands.
    Band header;
    QList<Band> details;
    QList<ReadingBlock> reading;
};

// --- who can still win ---

QList<TableColumn> playerColumns(bool sampled)
{
    // The order here must match playerFigures, since cells find their columns by position. The
    // name has a fixed width and the others grow from the least width given. A sampled run adds
    // the standard error as the last column in both functions.
    QList<TableColumn> columns{
        {QStringLiteral("Rank"), QStringLiteral("#"), Qt::AlignRight, 20},
        {QStringLiteral("PlayerName"), QStringLiteral("Player"), Qt::AlignLeft, 0, kNameWidth},
        {QStringLiteral("Points"), QStringLiteral("Points"), Qt::AlignRight, 40},
        {QStringLiteral("MaxPoints"), QStringLiteral("Max"), Qt::AlignRight, 40},
        {QStringLiteral("BestPlace"), QStringLiteral("Best"), Qt::AlignRight, 36},
        {QStringLiteral("WorstPlace"), QStringLiteral("Worst"), Qt::AlignRight, 36},
        {QStringLiteral("Wins"), QStringLiteral("Wins"), Qt::AlignRight, 60},
        {QStringLiteral("Ties"), QStringLiteral("Ties"), Qt::AlignRight, 60},
        {QStringLiteral("WinProbability"), QStringLiteral("Win"), Qt::AlignRight, 52},
    };
    if (sampled)
        columns.append({QStringLiteral("StandardError"), QStringLiteral("\u00b1"), Qt::AlignRight, 44});
    return columns;
}

// One row in the order of playerColumns. Places print as a range until they are proved, and the
// counts of wins and ties have their digits grouped.
QStringList playerFigures(const PlayerOdds &odds, int rank, bool sampled)
{
    QStringList figures{QString::number(rank),
                        nameOf(odds),
                        QString::number(odds.points),
                        QString::number(odds.maxPoints),
                        place(odds.bestPlace, odds.bestPlaceExact, odds.bestPlaceRange),
                        place(odds.worstPlace, odds.worstPlaceExact, odds.worstPlaceRange),
                        grouped(odds.wins),
                        grouped(odds.ties),
                        percent(odds.winProbability)};
    if (sampled)
        figures.append(percent(odds.standardError));
    return figures;
}

// An eliminated player gets the word in place of the bar, and the function ends there, without
// even a track. Any other player gets the track, which shows the full scale, and a bar over its
// left part if the chance is above zero.
void addBar(Band &band, const PlayerOdds &odds, qreal barLeft, double scale)
{
    const qreal barWidth = kBandWidth - barLeft;
    if (odds.eliminated) {
        QFont italic = reportFont(kFigurePoints);
        italic.setItalic(true);
        BandItem status = label(QStringLiteral("Status"), QStringLiteral("eliminated"),
                                QRectF(barLeft, kItemTop, barWidth, kItemHeight), italic);
        status.color = kMutedColor;
        band.items.append(status);
        return;
    }
    band.items.append(
        box(QStringLiteral("WinBarTrack"), QRectF(barLeft, kBarTop, barWidth, kBarHeight), kBarTrackColor));
    // With 300 units of room, a chance of 0.03 and a scale of 0.05, the bar is 180 long. It stays
    // within the track because barScale returns a scale no smaller than the leader's chance. A
    // chance that is not finite leaves the track empty.
    const qreal width = std::isfinite(odds.winProbability) ? barWidth * odds.winProbability / scale : 0;
    if (width > 0)
        band.items.append(
            box(QStringLiteral("WinBar"), QRectF(barLeft, kBarTop, width, kBarHeight), kBarColor));
}

Section playersSection(const QString &title, const QString &subtitle, const Analysis &analysis,
                       const std::vector<int> &order)
{
    const bool sampled = sampledRun(analysis);
    const double scale = barScale(analysis);
    // All the rows are made before any column is placed, because the widest cell decides each
    // width. Row n belongs to the player at position n of `order`, which the loops further down
    // rely on.
    QList<QStringList> rows;
    int rank = 0;
    for (const int index : order)
        rows.append(playerFigures(analysis.players[std::size_t(index)], ++rank, sampled));
    QList<TableColumn> columns = playerColumns(sampled);
    fitColumns(columns, rows);
    // How far the columns, the gap and the least bar width reach past the band. Columns ending at
    // 850 give 850 + 12 + 120 - 960 = 22, so the name column shrinks from 220 to 198.
    const qreal shortfall = columnsRight(columns) + kBarGap + kLeastBarWidth - kBandWidth;
    if (shortfall > 0)
        narrowColumn(columns, QStringLiteral("PlayerName"), shortfall, kLeastNameWidth);
    // Read again after the narrowing, as the right edge may have moved left.
    const qreal barLeft = columnsRight(columns) + kBarGap;

    Section section;
    const QList<Note> notes{{QStringLiteral("MethodLabel"), methodText(analysis)},
                            {QStringLiteral("ModelLabel"), modelText(analysis.model)}};
    qreal top = 0;
    section.header = pageTop(title, subtitle, notes, top);
    const QFont headingFont = reportFont(kFigurePoints, true);
    // Placed at the same `top + 10` as the column headings added next, so that it stands in line
    // with them. It is added separately because the bar is no TableColumn.
    section.header.items.append(
        label(QStringLiteral("WinBarHeading"), barHeading(scale),
              QRectF(barLeft, top + 10, kBandWidth - barLeft, lineHeight(headingFont)), headingFont));
    // The end of the headings becomes the header's height.
    section.header.height = addHeadings(section.header, columns, top + 10);
    rank = 0;
    for (const int index : order) {
        // `rank` is still the index from 0 here, while the shading counts rows from 1.
        Band row = figureRow(columns, rows.at(rank), rank + 1);
        addBar(row, analysis.players[std::size_t(index)], barLeft, scale);
        section.details.append(row);
        ++rank;
    }
    QList<Note> legendNotes;
    for (const QString &line : legend(analysis, scale))
        legendNotes.append({QStringLiteral("LegendLabel"), line});
    // The legend is the last detail band, so it comes once, after the last player, and not on
    // every page.
    section.details.append(noteBand(legendNotes));

    // The bar follows the last figure, and the word "eliminated" stands after it.
    ReadingTable table = readingTable(columns, rows);
    // Without sampling there are nine columns, so the bar follows column 8, the win chance. With
    // sampling it follows column 9, the standard error. The empty heading added next belongs to
    // the column for the word "eliminated".
    table.barColumn = int(columns.size()) - 1;
    table.headers.append(QString());
    table.numeric.append(false);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const PlayerOdds &odds = analysis.players[std::size_t(order[std::size_t(r)])];
        const bool drawn = !odds.eliminated && std::isfinite(odds.winProbability);
        // -1 means no bar at all, which differs from 0, a bar of no length on a visible track. The
        // list needs one entry for each row, in the same order.
        table.bars.append(drawn ? odds.winProbability / scale : -1);
        table.rows[r].append(odds.eliminated ? QStringLiteral("eliminated") : QString());
    }
    section.reading = {block(ReadingBlock::Kind::Section, subtitle),
                       block(ReadingBlock::Kind::Paragraph, notes.at(0).text),
                       block(ReadingBlock::Kind::Paragraph, notes.at(1).text), tableBlock(table)};
    for (const QString &line : legend(analysis, scale))
        section.reading.append(block(ReadingBlock::Kind::Paragraph, line));
    return section;
}

// --- prizes ---

bool paysMoney(const Analysis &analysis)
{
    // True only when there is a prize table and it pays money. The table is tested first because
    // it may be absent.
    return analysis.prizes && pool::paysMoney(*analysis.prizes);
}

// Either a positive expected prize or a positive chance of some place is enough, so prizes without
// money count as well. In a sampled run a zero means that no sample reached the place, not that it
// is out of reach.
bool reachesAPaidPlace(const PlayerOdds &odds)
{
    return odds.expectedPrize > 0 ||
           std::any_of(odds.placeProbabilities.begin(), odds.placeProbabilities.end(),
                       [](double chance) { return chance > 0; });
}

// One column for each entry of `places`, then the expected money if any is paid, with its error in
// a sampled run. The place columns share one item name, so only their headings tell them apart.
QList<TableColumn> prizeColumns(const Analysis &analysis, const std::vector<analysis::PlaceColumn> &places)
{
    QList<TableColumn> columns{
        {QStringLiteral("PrizeRank"), QStringLiteral("#"), Qt::AlignRight, 20},
        {QStringLiteral("PrizePlayerName"), QStringLiteral("Player"), Qt::AlignLeft, 0, kNameWidth}};
    for (const analysis::PlaceColumn &place : places)
        columns.append(
            {QStringLiteral("PlaceChance"), text(analysis::placeColumnHeading(place)), Qt::AlignRight, 52});
    if (paysMoney(analysis)) {
        columns.append({QStringLiteral("ExpectedPrize"), QStringLiteral("Expected"), Qt::AlignRight, 64});
        if (sampledRun(analysis))
            columns.append(
                {QStringLiteral("ExpectedPrizeError"), QStringLiteral("\u00b1"), Qt::AlignRight, 44});
    }
    return columns;
}

// Has to follow prizeColumns in both order and conditions, or the figures would stand under the
// wrong headings.
QStringList prizeFigures(const Analysis &analysis, const PlayerOdds &odds, int rank,
                         const std::vector<analysis::PlaceColumn> &places)
{
    QStringList figures{QString::number(rank), nameOf(odds)};
    for (const analysis::PlaceColumn &place : places)
        figures.append(percent(analysis::placeColumnChance(odds, place)));
    if (paysMoney(analysis)) {
        figures.append(money(odds.expectedPrize));
        if (sampledRun(analysis))
            figures.append(money(odds.expectedPrizeError));
    }
    return figures;
}

QList<Note> prizeNotes(const Analysis &analysis, const std::vector<analysis::PlaceColumn> &places)
{
    // The description needs at least one line, since its first and last are taken below. Of four
    // lines, mid(1, 2) takes the two in the middle and joins them with "; ".
    QStringList table;
    for (const std::string &line : pool::describePrizes(analysis.prizes, int(analysis.players.size())))
        table.append(text(line));
    // The first line says what the pool takes in, the last how ties share; the places go between.
    const QString paid = table.mid(1, table.size() - 2).join(QStringLiteral("; "));
    QList<Note> notes{
        {QStringLiteral("PrizeTableLabel"), table.first() + QLatin1Char(' ') + paid + QLatin1Char('.')},
        {QStringLiteral("PrizeTieLabel"), table.last()}};
    QString meaning = QStringLiteral("Each player's chance of each paid place");
    if (paysMoney(analysis))
        meaning += QStringLiteral(", and the prize money expected: each prize times its chance");
    // One bound is given for the whole table, the largest error found: 0.0031 is printed as 0.31
    // percentage points.
    if (sampledRun(analysis))
        meaning +=
            QStringLiteral(". Sampled: each chance lies within %1 percentage points (one standard error)")
                .arg(QString::number(analysis::largestPlaceColumnError(analysis, places) * 100, 'f', 2));
    notes.append({QStringLiteral("PrizeMeaningLabel"), meaning + QLatin1Char('.')});
    return notes;
}

// Reads the prize table without testing for it, so it may be called only when the analysis has
// prizes. Players with no chance of a paid place are left out of the table and merely counted.
Section prizesSection(const QString &title, const Analysis &analysis, const std::vector<int> &order)
{
    const auto places = analysis::placeColumns(int(analysis.prizes->places.size()));
    QList<QStringList> rows;
    int rank = 0;
    int unplaced = 0;
    for (const int index : order) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        // Counted for the players left out too, so that a player keeps the rank of the main table.
        // If the second of three is left out, the ranks shown are 1 and 3.
        ++rank;
        if (reachesAPaidPlace(odds))
            rows.append(prizeFigures(analysis, odds, rank, places));
        else
            ++unplaced;
    }
    QList<TableColumn> columns = prizeColumns(analysis, places);
    fitColumns(columns, rows);

    Section section;
    const QList<Note> notes = prizeNotes(analysis, places);
    qreal top = 0;
    section.header = pageTop(title, QStringLiteral("Prizes"), notes, top);
    section.header.height = addHeadings(section.header, columns, top + 10);
    // The shading goes by the row's position, not by the player's rank, so the stripes alternate
    // even where ranks are skipped.
    for (qsizetype r = 0; r < rows.size(); ++r)
        section.details.append(figureRow(columns, rows.at(r), int(r) + 1));
    QString remark;
    if (unplaced > 0) {
        const QString who =
            unplaced == 1 ? QStringLiteral("1 player who") : QStringLiteral("%1 players who").arg(unplaced);
        // Sampling cannot prove a place impossible, so the wording claims no more than what the
        // samples showed. An exact run counted every outcome and can say "can reach".
        remark = sampledRun(analysis)
                     ? QStringLiteral("Left out: %1 reached no paid place in any sample.").arg(who)
                     : QStringLiteral("Left out: %1 can reach no paid place.").arg(who);
    }
    if (!remark.isEmpty())
        section.details.append(noteBand({{QStringLiteral("PrizeRemark"), remark}}));

    section.reading.append(block(ReadingBlock::Kind::Section, QStringLiteral("Prizes")));
    for (const Note &note : notes)
        section.reading.append(block(ReadingBlock::Kind::Paragraph, note.text));
    section.reading.append(tableBlock(readingTable(columns, rows)));
    if (!remark.isEmpty())
        section.reading.append(block(ReadingBlock::Kind::Paragraph, remark));
    return section;
}

// --- how a player can still win ---

Section howToWinSection(const QString &title, const Analysis &analysis, const analysis::HowToWin &how)
{
    // `how.player` is an index into the analysis's players, not a rank.
    const QString name = nameOf(analysis.players[std::size_t(how.player)]);
    const QString subtitle = QStringLiteral("How %1 Can Still Win").arg(name);
    const QList<Note> notes{{QStringLiteral("HowToWinLabel"), text(analysis::howToWinText(analysis, how))}};
    Section section;
    qreal top = 0;
    section.header = pageTop(title, subtitle, notes, top);
    // Both columns are given a left edge and a width by hand and are not passed to fitColumns,
    // which would overwrite them. They wrap, so a long game title makes its row higher instead of
    // being cut.
    const QList<TableColumn> columns{
        {QStringLiteral("ScenarioGame"), QStringLiteral("Game"), Qt::AlignLeft, 0, 0, 0, kGameWidth, true},
        {QStringLiteral("ScenarioWinner"), QStringLiteral("Winner"), Qt::AlignLeft, 0, 0, kWinnerLeft,
         kBandWidth - kWinnerLeft, true}};
    QList<QStringList> rows;
    for (const analysis::NamedGame &game : how.games)
        rows.append({text(game.label), text(game.winner)});
    // Without games there is no table, so the headings and their rule are left out and the header
    // ends just below the note.
    section.header.height = rows.isEmpty() ? top + 8 : addHeadings(section.header, columns, top + 10);
    for (qsizetype r = 0; r < rows.size(); ++r)
        section.details.append(figureRow(columns, rows.at(r), int(r) + 1));

    section.reading = {block(ReadingBlock::Kind::Section, subtitle),
                       block(ReadingBlock::Kind::Paragraph, notes.first().text)};
    if (!rows.isEmpty())
        section.reading.append(tableBlock(readingTable(columns, rows)));
    return section;
}

// --- the rooting guide ---

QString gameTitle(const RootingGame &game)
{
    return text(pool::gameLabel(game.slotName, game.teams[0], game.teams[1]));
}

/// The players a game's block lists, in the order of the player table: those whose chances change
/// noticeably, the ones changing most when there are too many. `left` counts the noticeable ones not listed.
QList<int> listedPlayers(const RootingGame &game, const std::vector<int> &order, int &left)
{
    // Starts from the players whom playersMovedBy returns; when they are few enough, all of them
    // are listed and nothing is left over.
    const std::vector<int> moved = analysis::playersMovedBy(game, order);
    std::vector<int> kept = moved;
    if (kept.size() > std::size_t(kMostPlayersPerGame)) {
        // Sorts by the size of the change, largest first; players with equal changes keep their
        // order in the table, so the cut gives the same result each time.
        std::stable_sort(kept.begin(), kept.end(), [&game](int a, int b) {
            return analysis::chanceMove(game.winProbability[std::size_t(a)]) >
                   analysis::chanceMove(game.winProbability[std::size_t(b)]);
        });
        kept.resize(std::size_t(kMostPlayersPerGame));
    }
    left = int(moved.size() - kept.size());
    QList<int> listed;
    // Walks the unsorted list to restore the table's order. With a limit of 2 and changes of 3, 1
    // and 5 for players A, B and C, the sort keeps C and A, the list reads A, C, and one is left
    // over.
    for (const int index : moved) {
        if (std::find(kept.begin(), kept.end(), index) != kept.end())
            listed.append(index);
    }
    return listed;
}

// Says why a block is empty or how many players it leaves out. When everyone concerned is listed
// the text is empty, and callers then add no remark.
QString rootingRemark(int listed, int left)
{
    if (listed == 0)
        return QStringLiteral("No player's chances change by 0.1 percentage points or more.");
    if (left > 0)
        return QStringLiteral("and %1 more %2 whose chances change less")
            .arg(left)
            .arg(left == 1 ? QStringLiteral("player") : QStringLiteral("players"));
    return {};
}

// `x` is the block's offset on the page, to which the column's own left edge is added.
BandItem cell(const RootingColumn &column, qreal x, qreal top, const QString &value, const QFont &font)
{
    return label(QLatin1String(column.name), value, QRectF(x + column.left, top, column.width, kItemHeight),
                 font, column.alignment);
}

/// One game's block at a horizontal offset; returns its height.
qreal addGameBlock(Band &band, const RootingGame &game, const Analysis &analysis, const QList<int> &listed,
                   const QString &remark, qreal x)
{
    const QFont titleFont = reportFont(11, true);
    const QFont headingFont = reportFont(9, true);
    const QFont font = reportFont(10);
    const QFont boldFont = reportFont(10, true);
    const QString title = gameTitle(game);
    // Measured first, because everything in the block is placed below the title, which may take
    // several lines.
    const qreal titleHeight = wrappedHeight(title, titleFont, kBlockWidth);
    BandItem titleItem =
        label(QStringLiteral("GameLabel"), title, QRectF(x, 0, kBlockWidth, titleHeight), titleFont);
    titleItem.wrap = true;
    band.items.append(titleItem);
    qreal top = titleHeight + 2;

    const QString headings[] = {QStringLiteral("If %1 wins").arg(text(game.teams[0])),
                                QStringLiteral("If %1 wins").arg(text(game.teams[1]))};
    // The taller of the two wrapped team headings sets the height for all four. Aligned to the
    // bottom, the shorter ones then stand right above the rule.
    qreal headingHeight = lineHeight(headingFont);
    for (int side = 0; side < 2; ++side)
        headingHeight =
            std::max(headingHeight, wrappedHeight(headings[side], headingFont, kRootingIf[side].width));
    band.items.append(label(QStringLiteral("RootingNameHeading"), QStringLiteral("Player"),
                            QRectF(x + kRootingName.left, top, kRootingName.width, headingHeight),
                            headingFont, Qt::AlignBottom));
    band.items.append(label(QStringLiteral("RootingNowHeading"), QStringLiteral("Now"),
                            QRectF(x + kRootingNow.left, top, kRootingNow.width, headingHeight), headingFont,
                            Qt::AlignRight | Qt::AlignBottom));
    for (int side = 0; side < 2; ++side) {
        BandItem heading =
            label(QLatin1String(kRootingIf[side].name) + QStringLiteral("Heading"), headings[side],
                  QRectF(x + kRootingIf[side].left, top, kRootingIf[side].width, headingHeight), headingFont,
                  Qt::AlignRight | Qt::AlignBottom);
        heading.wrap = true;
        band.items.append(heading);
    }
    // From here `top` moves down with each thing added, and at the end it is the block's height.
    top += headingHeight + 1;
    band.lines.append(
        BandLine{QStringLiteral("GameRule"), QLineF(x, top, x + kBlockWidth, top), 1, Qt::black});
    top += 2;

    for (const int index : listed) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        // The pair of chances is found by the player's index in the analysis, not by the position
        // in the list.
        const auto &chances = game.winProbability[std::size_t(index)];
        band.items.append(cell(kRootingName, x, top, nameOf(odds), font));
        band.items.append(cell(kRootingNow, x, top, percent(odds.winProbability), font));
        // The better result is in bold: it is the team the player should cheer for.
        for (int side = 0; side < 2; ++side) {
            // A strict comparison, so with equal chances neither side is bold.
            const bool better = chances[side] > chances[1 - side];
            band.items.append(
                cell(kRootingIf[side], x, top, percent(chances[side]), better ? boldFont : font));
        }
        top += kRootingRowHeight;
    }
    if (!remark.isEmpty()) {
        QFont italic = reportFont(9);
        italic.setItalic(true);
        BandItem item =
            label(QStringLiteral("RootingRemark"), remark, QRectF(x, top, kBlockWidth, kItemHeight), italic);
        item.color = kMutedColor;
        band.items.append(item);
        top += kRootingRowHeight;
    }
    // Leaves out the space below the block, which the caller adds once for both blocks of the
    // band.
    return top;
}

/// A game of the rooting guide as a person reads it: the players, their chances and whom to cheer for.
QList<ReadingBlock> readingGame(const RootingGame &game, const Analysis &analysis, const QList<int> &listed,
                                const QString &remark)
{
    QList<ReadingBlock> blocks{block(ReadingBlock::Kind::Heading, gameTitle(game))};
    if (!listed.isEmpty()) {
        ReadingTable table;
        table.headers = {QStringLiteral("Player"), QStringLiteral("Now"),
                         QStringLiteral("If %1 wins").arg(text(game.teams[0])),
                         QStringLiteral("If %1 wins").arg(text(game.teams[1])), QStringLiteral("Cheer for")};
        table.numeric = {false, true, true, true, false};
        for (const int index : listed) {
            const PlayerOdds &odds = analysis.players[std::size_t(index)];
            const auto &chances = game.winProbability[std::size_t(index)];
            // Someone has to be named to cheer for, so equal chances go to the first team, whereas
            // the printed block then marks neither.
            const int better = chances[1] > chances[0] ? 1 : 0;
            // Has to come before the row is appended, while the number of rows is still this row's
            // index. Columns 0 and 1 hold the name and the present chance, so 2 is the first team
            // and 3 the second.
            table.strongCells.append(QPoint(2 + better, int(table.rows.size())));
            table.rows.append({nameOf(odds), percent(odds.winProbability), percent(chances[0]),
                               percent(chances[1]), text(game.teams[std::size_t(better)])});
        }
        blocks.append(tableBlock(table));
    }
    if (!remark.isEmpty())
        blocks.append(block(ReadingBlock::Kind::Paragraph, remark));
    return blocks;
}

/// What the rooting guide shows; on paper the better result is in bold, and a reader of the text or the web
/// page is also told the team to cheer for.
QString rootingNote(bool onPaper)
{
    return QStringLiteral(
               "For each game whose two teams are known: a player's chance to win the pool now, and if "
               "the one team or the other wins it; %1. Listed are the players whose chances change by at "
               "least 0.1 percentage points, at most %2 a game (those changing most), in the order of "
               "the players' table.")
        .arg(onPaper ? QStringLiteral("the better of the two is in bold")
                     : QStringLiteral("Cheer for names the team whose win gives the better chance"))
        .arg(kMostPlayersPerGame);
}

Section rootingSection(const QString &title, const Analysis &analysis, const std::vector<int> &order)
{
    Section section;
    qreal bottom = 0;
    section.header = pageTop(title, QStringLiteral("Whom to Cheer For"),
                             {{QStringLiteral("RootingNote"), rootingNote(true)}}, bottom);
    // There are no column headings here, as each block brings its own, so the header ends below
    // the note.
    section.header.height = bottom + 12;
    section.reading = {block(ReadingBlock::Kind::Section, QStringLiteral("Whom to Cheer For")),
                       block(ReadingBlock::Kind::Paragraph, rootingNote(false))};
    // Two games share a band. Five games make three bands, the last with its right half empty; the
    // inner loop's second test keeps it from reading past the end.
    for (std::size_t g = 0; g < analysis.rooting.size(); g += 2) {
        Band band;
        qreal height = 0;
        for (std::size_t side = 0; side < 2 && g + side < analysis.rooting.size(); ++side) {
            const RootingGame &game = analysis.rooting[g + side];
            int left = 0;
            const QList<int> listed = listedPlayers(game, order, left);
            const QString remark = rootingRemark(int(listed.size()), left);
            // The higher of the two blocks decides the band's height. Both start at the top of the
            // band, and only the horizontal offset, 0 or 496, differs.
            height =
                std::max(height, addGameBlock(band, game, analysis, listed, remark, side * kBlockOffset));
            // The reading form has no columns side by side, so the games follow one another.
            section.reading += readingGame(game, analysis, listed, remark);
        }
        band.height = height + kBlockGap;
        section.details.append(band);
    }
    return section;
}

// --- the data exports ---

DataTable dataTable(const Analysis &analysis, const QString &title, const QString &subtitle,
                    const std::vector<int> &order)
{
    // Headings, numeric flags and row cells are three parallel lists. A column added to one needs
    // its counterpart at the same position in the other two, under the same condition.
    DataTable table;
    table.title = title + QStringLiteral(" - ") + subtitle;
    table.headers = {QStringLiteral("Last Name"),     QStringLiteral("First Name"),
                     QStringLiteral("Points"),        QStringLiteral("Max Points"),
                     QStringLiteral("Best Place"),    QStringLiteral("Worst Place"),
                     QStringLiteral("Best Proved"),   QStringLiteral("Worst Proved"),
                     QStringLiteral("Wins"),          QStringLiteral("Ties"),
                     QStringLiteral("Win %"),         QStringLiteral("Standard Error %"),
                     QStringLiteral("Eliminated"),    QStringLiteral("Best Place From"),
                     QStringLiteral("Best Place To"), QStringLiteral("Worst Place From"),
                     QStringLiteral("Worst Place To")};
    table.numeric = {false, false, true, true,  true, true, false, false, true,
                     true,  true,  true, false, true, true, true,  true};
    // Each paid place gets its own pair of columns here, without the use of placeColumns as in the
    // printed table. With no prize table the count is 0 and the pairs are left out.
    const std::size_t paidPlaces = analysis.prizes ? analysis.prizes->places.size() : 0;
    for (std::size_t place = 1; place <= paidPlaces; ++place) {
        const QString name = text(pool::placeText(int(place)));
        table.headers << name + QStringLiteral(" Place %")
                      << name + QStringLiteral(" Place Standard Error %");
        table.numeric << true << true;
    }
    if (paysMoney(analysis)) {
        table.headers << QStringLiteral("Expected Prize") << QStringLiteral("Expected Prize Standard Error");
        table.numeric << true << true;
    }
    for (const RootingGame &game : analysis.rooting) {
        // Two columns a game, in the order of its teams; the rows below add the two chances in
        // that same order.
        for (const std::string &team : game.teams) {
            table.headers.append(text(game.slotName + " if " + team + " wins") + QStringLiteral(" (Win %)"));
            table.numeric.append(true);
        }
    }
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    // Gives an empty cell when a player has fewer figures than there are paid places, so that the
    // cells after it stay under their headings.
    const auto figure = [](const std::vector<double> &figures, std::size_t at) {
        return at < figures.size() ? percentFigure(figures[at]) : QString();
    };
    for (const int index : order) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        // Places are written as plain numbers even when unproved; whether they are proved, and the
        // range they lie in, have columns of their own. Wins and ties have no digit grouping, so
        // that a spreadsheet can read them as numbers.
        QStringList row{text(odds.lastName),
                        text(odds.firstName),
                        QString::number(odds.points),
                        QString::number(odds.maxPoints),
                        QString::number(odds.bestPlace),
                        QString::number(odds.worstPlace),
                        yesNo(odds.bestPlaceExact),
                        yesNo(odds.worstPlaceExact),
                        QString::number(odds.wins),
                        QString::number(odds.ties),
                        percentFigure(odds.winProbability),
                        percentFigure(odds.standardError),
                        yesNo(odds.eliminated),
                        QString::number(odds.bestPlaceRange[0]),
                        QString::number(odds.bestPlaceRange[1]),
                        QString::number(odds.worstPlaceRange[0]),
                        QString::number(odds.worstPlaceRange[1])};
        for (std::size_t place = 0; place < paidPlaces; ++place)
            row << figure(odds.placeProbabilities, place) << figure(odds.placeStandardErrors, place);
        if (paysMoney(analysis))
            row << moneyFigure(odds.expectedPrize) << moneyFigure(odds.expectedPrizeError);
        for (const RootingGame &game : analysis.rooting) {
            for (const double chance : game.winProbability[std::size_t(index)])
                row.append(percentFigure(chance));
        }
        table.rows.append(row);
    }
    return table;
}

// US Letter on its side with half-inch margins; kBandWidth depends on both.
QPageLayout oddsPage()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

/// Lays a section out from a new page, numbering its pages on from the document's.
void appendSection(ReportDocument &document, const Section &section, const QDateTime &printedAt)
{
    BandReport report;
    report.pageLayout = document.pageLayout;
    report.hasPageHeader = true;
    report.pageHeader = section.header;
    report.printedAt = printedAt;
    // With three pages already in the document, this section starts at page 4. Sections must
    // therefore be appended in the order in which they are to be read.
    report.firstPageNumber = int(document.pages.size()) + 1;
    report.details = section.details;
    // The pages and the reading blocks are added together, which keeps the printed and the reading
    // form in the same order.
    document.pages += layoutBands(report);
    document.reading += section.reading;
}

} // namespace

ReportDocument oddsReport(const Analysis &analysis, const QString &tournamentYear, const QDateTime &printedAt,
                          const std::vector<analysis::HowToWin> &howToWin, pool::ScoringRule rule)
{
    const QString title = standingsTitle(tournamentYear);
    // Where the players' points are printed, the rule they were scored by is named, as in the standings.
    const QString subtitle = QStringLiteral("Who Can Still Win") + ruleNote(rule);
    // Ranked once and handed to the table and the sections, so that they agree on each player's
    // position.
    const std::vector<int> order = analysis::rankedPlayers(analysis);

    ReportDocument document;
    document.title = QStringLiteral("Who Can Still Win");
    // Has to be set before the first section is appended, because each one takes its page layout
    // from the document.
    document.pageLayout = oddsPage();
    document.data = dataTable(analysis, title, subtitle, order);
    // The title block comes before any section's blocks; the HTML export takes the page's name
    // from it.
    document.reading.append(block(ReadingBlock::Kind::Title, title));
    appendSection(document, playersSection(title, subtitle, analysis, order), printedAt);
    // prizesSection reads the prize table without a test of its own, so this condition has to
    // stay.
    if (analysis.prizes)
        appendSection(document, prizesSection(title, analysis, order), printedAt);
    for (const analysis::HowToWin &how : howToWin)
        appendSection(document, howToWinSection(title, analysis, how), printedAt);
    // With no games to root for, the section is dropped, rather than printing a page with just a
    // header.
    if (!analysis.rooting.empty())
        appendSection(document, rootingSection(title, analysis, order), printedAt);
    return document;
}

} // namespace report
