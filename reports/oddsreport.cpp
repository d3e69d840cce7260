#include "reports/oddsreport.h"

#include "pool/slotmodel.h"
#include "reports/bandlayout.h"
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

constexpr qreal kBandWidth = 960;
constexpr qreal kPageNumberWidth = 200;
constexpr qreal kSysDataHeight = 17;
constexpr qreal kSubtitleTop = 36;
constexpr qreal kNotesTop = 64;
constexpr qreal kRowHeight = 18;
constexpr qreal kItemTop = 1;
constexpr qreal kItemHeight = 16;

/// A figure of the player table: its item, heading, place and alignment.
struct Column {
    const char *name;
    const char *heading;
    qreal left;
    qreal width;
    Qt::Alignment alignment;
};

enum ColumnIndex {
    RankColumn,
    NameColumn,
    PointsColumn,
    MaxColumn,
    BestColumn,
    WorstColumn,
    WinsColumn,
    TiesColumn,
    WinColumn,
    ErrorColumn,
    ColumnCount
};

const Column kColumns[ColumnCount] = {
    {"Rank", "#", 0, 28, Qt::AlignRight},
    {"PlayerName", "Player", 36, 220, Qt::AlignLeft},
    {"Points", "Points", 260, 46, Qt::AlignRight},
    {"MaxPoints", "Max", 310, 46, Qt::AlignRight},
    {"BestPlace", "Best", 360, 40, Qt::AlignRight},
    {"WorstPlace", "Worst", 404, 40, Qt::AlignRight},
    {"Wins", "Wins", 448, 100, Qt::AlignRight},
    {"Ties", "Ties", 552, 100, Qt::AlignRight},
    {"WinProbability", "Win", 656, 60, Qt::AlignRight},
    {"StandardError", "\u00b1", 720, 48, Qt::AlignRight},
};

constexpr qreal kBarLeft = 780;
constexpr qreal kBarWidth = kBandWidth - kBarLeft;
constexpr qreal kBarTop = 4;
constexpr qreal kBarHeight = 10;
const QColor kBarColor(0x2f, 0x5f, 0x9f);
const QColor kBarTrackColor(0xe4, 0xe8, 0xee);
const QColor kShadeColor(0xf3, 0xf5, 0xf8);
const QColor kMutedColor(0x70, 0x70, 0x70);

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

const RootingColumn kRootingName{"RootingName", 0, 180, Qt::AlignLeft};
const RootingColumn kRootingNow{"RootingNow", 184, 56, Qt::AlignRight};
const RootingColumn kRootingIf[2] = {{"IfFirstWins", 250, 100, Qt::AlignRight},
                                     {"IfSecondWins", 360, 100, Qt::AlignRight}};
constexpr qreal kBlockWidth = 460;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

QString playerName(const PlayerOdds &odds)
{
    if (odds.firstName.empty())
        return text(odds.lastName);
    if (odds.lastName.empty())
        return text(odds.firstName);
    return text(odds.lastName + ", " + odds.firstName);
}

QLocale numberLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

/// 2147483648 as "2,147,483,648".
QString grouped(std::uint64_t number)
{
    return numberLocale().toString(qulonglong(number));
}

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

QString place(int value, bool exact)
{
    return (exact ? QString() : QStringLiteral("~")) + QString::number(value);
}

bool hasUnprovedPlace(const Analysis &analysis)
{
    return std::any_of(analysis.players.begin(), analysis.players.end(),
                       [](const PlayerOdds &odds) { return !odds.bestPlaceExact || !odds.worstPlaceExact; });
}

QString gamesLeftText(const Analysis &analysis)
{
    return analysis.gamesLeft == 1 ? QStringLiteral("the 1 game left")
                                   : QStringLiteral("the %1 games left").arg(analysis.gamesLeft);
}

QString methodText(const Analysis &analysis)
{
    QString line;
    if (analysis.gamesLeft == 0) {
        line = QStringLiteral("Exact: no games are left, so every place is final.");
    } else if (analysis.method == analysis::Method::Exact) {
        line = QStringLiteral("Exact: every one of the %1 outcomes of %2 counted.")
                   .arg(grouped(analysis.outcomes), gamesLeftText(analysis));
    } else {
        line =
            QStringLiteral("Sampled: %1 of the %2 outcomes of %3 drawn at random (random seed %4); wins and "
                           "ties count samples, \u00b1 is a standard error.")
                .arg(grouped(analysis.samples), grouped(analysis.outcomes), gamesLeftText(analysis),
                     QString::number(analysis.randomSeed));
    }
    if (hasUnprovedPlace(analysis))
        line += QStringLiteral(" ~ marks a place an outcome gives, not proved the best or worst.");
    return line;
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

BandItem label(const QString &name, const QString &value, const QRectF &rect, const QFont &font,
               Qt::Alignment alignment = Qt::AlignLeft)
{
    BandItem item;
    item.name = name;
    item.text = value;
    item.rect = rect;
    item.font = font;
    item.alignment = alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignTop;
    return item;
}

BandItem box(const QString &name, const QRectF &rect, const QColor &colour)
{
    BandItem item;
    item.name = name;
    item.rect = rect;
    item.background = colour;
    return item;
}

qreal wrappedHeight(const QString &value, const QFont &font, qreal width)
{
    return wrapLines(value, font, width).size() * lineHeight(font);
}

/// A line of text under the subtitle, wrapped to the page's width.
struct Note {
    QString name;
    QString text;
};

/// Title, printing time, page number and subtitle: the top of every page of both sections. Returns the
/// band with its notes below the subtitle; `bottom` is where the notes end.
Band pageTop(const QString &title, const QString &subtitle, const QList<Note> &notes, qreal &bottom)
{
    Band band;
    const QFont titleFont = reportFont(22, true);
    band.items.append(label(QStringLiteral("TitleLabel"), title,
                            QRectF(0, 4, kBandWidth, lineHeight(titleFont)), titleFont, Qt::AlignHCenter));
    BandItem printedAt =
        label(QStringLiteral("QRSysData1"), {}, QRectF(4, 4, 0, kSysDataHeight), reportFont(10));
    printedAt.kind = ItemKind::DateTime;
    printedAt.autoSize = true;
    BandItem pageNumber = label(QStringLiteral("QRSysData2"), QStringLiteral("Page # "),
                                QRectF(kBandWidth - kPageNumberWidth, 4, kPageNumberWidth, kSysDataHeight),
                                reportFont(10), Qt::AlignRight);
    pageNumber.kind = ItemKind::PageNumber;
    band.items << printedAt << pageNumber;
    const QFont subtitleFont = reportFont(16, true);
    band.items.append(label(QStringLiteral("ReportLabel"), subtitle,
                            QRectF(0, kSubtitleTop, kBandWidth, lineHeight(subtitleFont)), subtitleFont,
                            Qt::AlignHCenter));
    const QFont noteFont = reportFont(10);
    bottom = kNotesTop;
    for (const Note &note : notes) {
        const qreal height = wrappedHeight(note.text, noteFont, kBandWidth);
        BandItem item = label(note.name, note.text, QRectF(0, bottom, kBandWidth, height), noteFont);
        item.wrap = true;
        band.items.append(item);
        bottom += height;
    }
    return band;
}

Band playersHeader(const QString &title, const Analysis &analysis, double scale)
{
    qreal top = 0;
    Band band = pageTop(title, QStringLiteral("Who Can Still Win"),
                        {{QStringLiteral("MethodLabel"), methodText(analysis)},
                         {QStringLiteral("ModelLabel"), modelText(analysis.model)}},
                        top);
    top += 10;
    const QFont font = reportFont(10, true);
    const bool sampled = analysis.method == analysis::Method::Sampled;
    for (int c = 0; c < ColumnCount; ++c) {
        const Column &column = kColumns[c];
        BandItem heading =
            label(QLatin1String(column.name) + QStringLiteral("Heading"), QString::fromUtf8(column.heading),
                  QRectF(column.left, top, column.width, lineHeight(font)), font, column.alignment);
        heading.enabled = c != ErrorColumn || sampled;
        band.items.append(heading);
    }
    const QString barHeading =
        QStringLiteral("Chance to win (bar: 0 to %1%)").arg(QString::number(scale * 100, 'g', 3));
    band.items.append(label(QStringLiteral("WinBarHeading"), barHeading,
                            QRectF(kBarLeft, top, kBarWidth, lineHeight(font)), font));
    const qreal rule = top + lineHeight(font) + 2;
    band.lines.append(
        BandLine{QStringLiteral("HeadingRule"), QLineF(0, rule, kBandWidth, rule), 1, Qt::black});
    band.height = rule + 3;
    return band;
}

QStringList playerFigures(const PlayerOdds &odds, int rank)
{
    QStringList figures(ColumnCount);
    figures[RankColumn] = QString::number(rank);
    figures[NameColumn] = playerName(odds);
    figures[PointsColumn] = QString::number(odds.points);
    figures[MaxColumn] = QString::number(odds.maxPoints);
    figures[BestColumn] = place(odds.bestPlace, odds.bestPlaceExact);
    figures[WorstColumn] = place(odds.worstPlace, odds.worstPlaceExact);
    figures[WinsColumn] = grouped(odds.wins);
    figures[TiesColumn] = grouped(odds.ties);
    figures[WinColumn] = percent(odds.winProbability);
    figures[ErrorColumn] = percent(odds.standardError);
    return figures;
}

Band playerBand(const PlayerOdds &odds, int rank, bool sampled, double scale)
{
    Band band;
    band.height = kRowHeight;
    if (rank % 2 == 0)
        band.items.append(box(QStringLiteral("RowShade"), QRectF(0, 0, kBandWidth, kRowHeight), kShadeColor));
    const QFont font = reportFont(10);
    const QStringList figures = playerFigures(odds, rank);
    for (int c = 0; c < ColumnCount; ++c) {
        const Column &column = kColumns[c];
        BandItem item =
            label(QLatin1String(column.name), figures[c],
                  QRectF(column.left, kItemTop, column.width, kItemHeight), font, column.alignment);
        item.enabled = c != ErrorColumn || sampled;
        band.items.append(item);
    }
    if (odds.eliminated) {
        QFont italic = reportFont(10);
        italic.setItalic(true);
        BandItem status = label(QStringLiteral("Status"), QStringLiteral("eliminated"),
                                QRectF(kBarLeft, kItemTop, kBarWidth, kItemHeight), italic);
        status.color = kMutedColor;
        band.items.append(status);
        return band;
    }
    band.items.append(
        box(QStringLiteral("WinBarTrack"), QRectF(kBarLeft, kBarTop, kBarWidth, kBarHeight), kBarTrackColor));
    const qreal width = std::isfinite(odds.winProbability) ? kBarWidth * odds.winProbability / scale : 0;
    if (width > 0)
        band.items.append(
            box(QStringLiteral("WinBar"), QRectF(kBarLeft, kBarTop, width, kBarHeight), kBarColor));
    return band;
}

// --- the rooting guide ---

/// "Round 1" for the game that fills a second-round slot, up to "Round 6" for the champion's.
QString roundOfGame(const RootingGame &game)
{
    return QStringLiteral("Round %1").arg(pool::roundOfSlotField(game.slotName) - 1);
}

double change(const std::array<double, 2> &chances)
{
    const double difference = std::abs(chances[0] - chances[1]);
    return std::isfinite(difference) ? difference : 0;
}

/// The players a game's block lists, in the order of the player table: those whose chances change
/// noticeably, the ones changing most when there are too many. `left` counts the noticeable ones not listed.
QList<int> listedPlayers(const RootingGame &game, const std::vector<int> &order, int &left)
{
    std::vector<int> moved;
    for (const int index : order) {
        if (change(game.winProbability[std::size_t(index)]) >= kNoticeableChange)
            moved.push_back(index);
    }
    std::vector<int> kept = moved;
    if (kept.size() > std::size_t(kMostPlayersPerGame)) {
        std::stable_sort(kept.begin(), kept.end(), [&game](int a, int b) {
            return change(game.winProbability[std::size_t(a)]) > change(game.winProbability[std::size_t(b)]);
        });
        kept.resize(std::size_t(kMostPlayersPerGame));
    }
    left = int(moved.size() - kept.size());
    QList<int> listed;
    for (const int index : moved) {
        if (std::find(kept.begin(), kept.end(), index) != kept.end())
            listed.append(index);
    }
    return listed;
}

BandItem cell(const RootingColumn &column, qreal x, qreal top, const QString &value, const QFont &font)
{
    return label(QLatin1String(column.name), value, QRectF(x + column.left, top, column.width, kItemHeight),
                 font, column.alignment);
}

/// One game's block at a horizontal offset; returns its height.
qreal addGameBlock(Band &band, const RootingGame &game, const Analysis &analysis,
                   const std::vector<int> &order, qreal x)
{
    const QFont titleFont = reportFont(11, true);
    const QFont headingFont = reportFont(9, true);
    const QFont font = reportFont(10);
    QFont boldFont = reportFont(10, true);
    const QString title =
        QStringLiteral("%1: %2 v %3").arg(roundOfGame(game), text(game.teams[0]), text(game.teams[1]));
    const qreal titleHeight = wrappedHeight(title, titleFont, kBlockWidth);
    BandItem titleItem =
        label(QStringLiteral("GameLabel"), title, QRectF(x, 0, kBlockWidth, titleHeight), titleFont);
    titleItem.wrap = true;
    band.items.append(titleItem);
    qreal top = titleHeight + 2;

    const QString headings[] = {QStringLiteral("If %1 wins").arg(text(game.teams[0])),
                                QStringLiteral("If %1 wins").arg(text(game.teams[1]))};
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
    top += headingHeight + 1;
    band.lines.append(
        BandLine{QStringLiteral("GameRule"), QLineF(x, top, x + kBlockWidth, top), 1, Qt::black});
    top += 2;

    int left = 0;
    const QList<int> listed = listedPlayers(game, order, left);
    for (const int index : listed) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        const auto &chances = game.winProbability[std::size_t(index)];
        band.items.append(cell(kRootingName, x, top, playerName(odds), font));
        band.items.append(cell(kRootingNow, x, top, percent(odds.winProbability), font));
        // The better result is in bold: it is the team the player should cheer for.
        for (int side = 0; side < 2; ++side) {
            const bool better = chances[side] > chances[1 - side];
            band.items.append(
                cell(kRootingIf[side], x, top, percent(chances[side]), better ? boldFont : font));
        }
        top += kRootingRowHeight;
    }
    QString remark;
    if (listed.isEmpty())
        remark = QStringLiteral("No player's chances change by 0.1 percentage points or more.");
    else if (left > 0)
        remark = QStringLiteral("and %1 more %2 whose chances change less")
                     .arg(left)
                     .arg(left == 1 ? QStringLiteral("player") : QStringLiteral("players"));
    if (!remark.isEmpty()) {
        QFont italic = reportFont(9);
        italic.setItalic(true);
        BandItem item =
            label(QStringLiteral("RootingRemark"), remark, QRectF(x, top, kBlockWidth, kItemHeight), italic);
        item.color = kMutedColor;
        band.items.append(item);
        top += kRootingRowHeight;
    }
    return top;
}

QList<Band> rootingBands(const Analysis &analysis, const std::vector<int> &order)
{
    QList<Band> bands;
    for (std::size_t g = 0; g < analysis.rooting.size(); g += 2) {
        Band band;
        qreal height = addGameBlock(band, analysis.rooting[g], analysis, order, 0);
        if (g + 1 < analysis.rooting.size())
            height =
                std::max(height, addGameBlock(band, analysis.rooting[g + 1], analysis, order, kBlockOffset));
        band.height = height + kBlockGap;
        bands.append(band);
    }
    return bands;
}

Band rootingHeader(const QString &title)
{
    qreal bottom = 0;
    Band band =
        pageTop(title, QStringLiteral("Whom to Cheer For"),
                {{QStringLiteral("RootingNote"),
                  QStringLiteral("For each game whose two teams are known: a player's chance to win the pool "
                                 "now, and if the one team or the other wins it; the better of the two is "
                                 "in bold. Listed are the players whose chances change by at least 0.1 "
                                 "percentage points, at most %1 a game (those changing most), in the order "
                                 "of the first pages.")
                      .arg(kMostPlayersPerGame)}},
                bottom);
    band.height = bottom + 12;
    return band;
}

// --- the data exports ---

DataTable dataTable(const Analysis &analysis, const QString &title, const std::vector<int> &order)
{
    DataTable table;
    table.title = title + QStringLiteral(" - Who Can Still Win");
    table.headers = {
        QStringLiteral("Last Name"),   QStringLiteral("First Name"),   QStringLiteral("Points"),
        QStringLiteral("Max Points"),  QStringLiteral("Best Place"),   QStringLiteral("Worst Place"),
        QStringLiteral("Best Proved"), QStringLiteral("Worst Proved"), QStringLiteral("Wins"),
        QStringLiteral("Ties"),        QStringLiteral("Win %"),        QStringLiteral("Standard Error %"),
        QStringLiteral("Eliminated")};
    table.numeric = {false, false, true, true, true, true, false, false, true, true, true, true, false};
    for (const RootingGame &game : analysis.rooting) {
        for (const std::string &team : game.teams) {
            table.headers.append(text(game.slotName + " if " + team + " wins") + QStringLiteral(" (Win %)"));
            table.numeric.append(true);
        }
    }
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    for (const int index : order) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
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
                        yesNo(odds.eliminated)};
        for (const RootingGame &game : analysis.rooting) {
            for (const double chance : game.winProbability[std::size_t(index)])
                row.append(percentFigure(chance));
        }
        table.rows.append(row);
    }
    return table;
}

QPageLayout oddsPage()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

} // namespace

ReportDocument oddsReport(const Analysis &analysis, const QString &tournamentYear, const QDateTime &printedAt)
{
    const QString title = standingsTitle(tournamentYear);
    const std::vector<int> order = analysis::rankedPlayers(analysis);
    const double scale = barScale(analysis);
    const bool sampled = analysis.method == analysis::Method::Sampled;

    BandReport players;
    players.pageLayout = oddsPage();
    players.hasPageHeader = true;
    players.pageHeader = playersHeader(title, analysis, scale);
    players.printedAt = printedAt;
    int rank = 0;
    for (const int index : order)
        players.details.append(playerBand(analysis.players[std::size_t(index)], ++rank, sampled, scale));

    ReportDocument document;
    document.title = QStringLiteral("Who Can Still Win");
    document.pageLayout = players.pageLayout;
    document.pages = layoutBands(players);
    document.data = dataTable(analysis, title, order);
    if (analysis.rooting.empty())
        return document;

    BandReport rooting;
    rooting.pageLayout = players.pageLayout;
    rooting.hasPageHeader = true;
    rooting.pageHeader = rootingHeader(title);
    rooting.printedAt = printedAt;
    rooting.firstPageNumber = int(document.pages.size()) + 1;
    rooting.details = rootingBands(analysis, order);
    document.pages += layoutBands(rooting);
    return document;
}

} // namespace report
