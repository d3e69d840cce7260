/*
 * Describes the bracket board as data: cells, labels, buttons and connector lines with fixed pixel
 * positions. Regional cells are computed from a column table that gives x and size per round and a
 * table of top edges per round and half; the middle of the board is listed by hand. Cell names are
 * built from region, round and slot, and score cells and seed labels add a suffix to the name of
 * their team cell. Each list is built on first request and then shared.
 */
#include "ui/boardgeometry.h"

#include "pool/slotmodel.h"

#include <array>

namespace boardgeometry {

namespace {

/// One round's column on each half of the board. Score cells lie over the end that faces the centre.
struct RoundColumn {
    int leftX;
    int rightX;
    int width;
    int height;
    Face face;
    int pixelSize;
    // On the left half the score cell ends where the team cell ends: in round 4, 267 + 23 and 200
    // + 90 both give 290. On the right half it starts at the team cell's own left edge. Changing a
    // column's x or width therefore means changing these values too.
    int scoreLeftX;
    int scoreRightX;
    int scoreLeftWidth;
    int scoreRightWidth;
};

/// Rounds 1 to 5, regional cells.
constexpr std::array<RoundColumn, 5> kRoundColumns{{
    {28, 684, 80, 14, Face::Small, 9, 88, 684, 20, 20},
    {108, 604, 80, 16, Face::Small, 9, 168, 604, 20, 20},
    {143, 569, 80, 16, Face::Small, 9, 203, 569, 20, 20},
    {200, 501, 90, 20, Face::Sans, 11, 267, 501, 23, 20},
    {244, 456, 93, 22, Face::Sans, 11, 314, 456, 23, 23},
}};

/// Top edges of the regional cells by round, for the upper regions (B1, B3) and the lower ones (B2, B4),
/// by board position in round 1 and by slot index later.
const std::array<std::array<QList<int>, 2>, 5> kRoundTops{{
    {{{6, 20, 38, 52, 70, 84, 102, 116, 134, 148, 166, 180, 198, 212, 230, 244},
      {268, 282, 300, 314, 332, 346, 364, 378, 396, 410, 428, 442, 460, 474, 492, 506}}},
    {{{11, 45, 76, 110, 139, 173, 203, 237}, {274, 308, 337, 371, 401, 435, 465, 499}}},
    {{{28, 93, 156, 220}, {291, 354, 418, 482}}},
    {{{59, 186}, {321, 449}}},
    {{{122}, {383}}},
}};

/// Cells in the middle of the board, which no column table describes.
struct MiddleCell {
    const char *name;
    QRect rect;
    bool rightAligned;
    int scoreX; ///< 0 for a cell without a score cell
    int scoreWidth;
};

const std::array<MiddleCell, 3> kMiddleCells{{
    {"R6_01", {286, 251, 105, 25}, false, 368, 23},
    {"R6_02", {404, 251, 105, 25}, true, 402, 23},
    {"R7_01", {345, 148, 105, 25}, false, 0, 0},
}};

constexpr QRect kTieBreakerRect{383, 203, 28, 22};

// The labels stand outside the round 1 columns: 8 is left of the cells starting at 28, and 768 is
// just right of those ending at 684 + 80 = 764.
constexpr int kSeedLabelLeftX = 8;
constexpr int kSeedLabelRightX = 768;
constexpr int kSeedLabelDrop = 2;

const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);

// The slot is padded to two digits, so region 1, round 2, slot 3 gives B1_R2_03.
QString cellName(int region, int round, int index)
{
    return QStringLiteral("B%1_R%2_%3").arg(region).arg(round).arg(index, 2, 10, QLatin1Char('0'));
}

// Regions 1 and 2 fill the left half, 3 and up the right half.
bool isRightHalf(int region)
{
    return region >= 3;
}

bool isLowerRegion(int region)
{
    return region == 2 || region == 4;
}

// Each round halves the slots of the one before, which must match the lengths of the top-edge
// lists: 16, 8, 4, 2 and 1.
int slotsInRound(int round)
{
    return pool::kSeedsPerRegion >> (round - 1);
}

// Region, round and index all count from 1, with round at most 5; the table lookups subtract 1 and
// check no range. Region 4, round 5, index 1 takes rightX 456 and the lower top edge 383, giving a
// 93 by 22 cell at (456, 383), right-aligned.
CellDescriptor regionalCell(int region, int round, int index)
{
    const RoundColumn &column = kRoundColumns[static_cast<std::size_t>(round - 1)];
    const auto &tops = kRoundTops[static_cast<std::size_t>(round - 1)][isLowerRegion(region) ? 1 : 0];
    const int x = isRightHalf(region) ? column.rightX : column.leftX;
    const QRect rect(x, tops[index - 1], column.width, column.height);
    return {cellName(region, round, index),
            CellKind::Team,
            rect,
            column.face,
            column.pixelSize,
            isRightHalf(region)};
}

// Starts from the team cell and keeps its top, height and font, so that a score always lines up
// with its team.
CellDescriptor regionalScoreCell(int region, int round, int index)
{
    const RoundColumn &column = kRoundColumns[static_cast<std::size_t>(round - 1)];
    CellDescriptor cell = regionalCell(region, round, index);
    const bool right = isRightHalf(region);
    cell.name += QStringLiteral("_Points");
    cell.kind = CellKind::Score;
    // QRect::setX moves the left edge and keeps the right one, which changes the width, so the
    // width has to be set afterwards. On the right half in round 1 the x stays 684 and only
    // setWidth narrows the cell from 80 to 20.
    cell.rect.setX(right ? column.scoreRightX : column.scoreLeftX);
    cell.rect.setWidth(right ? column.scoreRightWidth : column.scoreLeftWidth);
    return cell;
}

CellDescriptor middleCell(const MiddleCell &middle)
{
    const QString name = QString::fromLatin1(middle.name);
    return {name, CellKind::Team, middle.rect, Face::Sans, 11, middle.rightAligned};
}

// All team cells come before the score cells that overlap them, so a caller that draws in list
// order puts the scores on top. Team cells run region by region, score cells round by round; keep
// this in mind before relying on a position in the list.
QList<CellDescriptor> buildCells()
{
    QList<CellDescriptor> list;
    for (int region = 1; region <= pool::kRegionCount; ++region) {
        for (int round = 1; round <= 5; ++round) {
            for (int index = 1; index <= slotsInRound(round); ++index)
                list.append(regionalCell(region, round, index));
        }
    }
    for (const MiddleCell &middle : kMiddleCells)
        list.append(middleCell(middle));

    for (int round = 1; round <= 5; ++round) {
        for (int region = 1; region <= pool::kRegionCount; ++region) {
            for (int index = 1; index <= slotsInRound(round); ++index)
                list.append(regionalScoreCell(region, round, index));
        }
    }
    for (const MiddleCell &middle : kMiddleCells) {
        // R7_01 has no score cell.
        if (middle.scoreX == 0)
            continue;
        CellDescriptor score = middleCell(middle);
        score.name += QStringLiteral("_Points");
        score.kind = CellKind::Score;
        // Only x and width are the score's own; y and height follow the team cell.
        score.rect = QRect(middle.scoreX, middle.rect.y(), middle.scoreWidth, middle.rect.height());
        list.append(score);
    }
    list.append({QStringLiteral("TieBreaker"), CellKind::TieBreaker, kTieBreakerRect, Face::Sans, 11, false});
    return list;
}

// Position counts from 1 down the region's round 1 cells. Region 4, position 2 has its cell top at
// 282, so the label sits at (768, 284). The rectangle has no size and gives just a corner point.
LabelDescriptor seedLabel(int region, int position)
{
    const int top = kRoundTops[0][isLowerRegion(region) ? 1 : 0][position - 1];
    const int x = isRightHalf(region) ? kSeedLabelRightX : kSeedLabelLeftX;
    return {cellName(region, 1, position) + QStringLiteral("_Seed"),
            QRect(x, top + kSeedLabelDrop, 0, 0),
            QString::number(pool::seedAtPosition(position)),
            Face::Small,
            8,
            true,
            Qt::white};
}

// One seed label per round 1 cell comes first, then the fixed texts of the middle.
QList<LabelDescriptor> buildLabels()
{
    QList<LabelDescriptor> list;
    for (int region = 1; region <= pool::kRegionCount; ++region) {
        for (int position = 1; position <= pool::kSeedsPerRegion; ++position)
            list.append(seedLabel(region, position));
    }
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    list.append({QStringLiteral("ScreenTitle"),
                 {220, 4, 349, 26},
                 QStringLiteral("Kestra Basketball"),
                 Face::Serif,
                 24,
                 true,
                 Qt::white,
                 centred});
    list.append(
        {QStringLiteral("PlayerName"), {292, 86, 209, 29}, QString(), Face::Sans, 13, true, kAqua, centred});
    list.append({QStringLiteral("ChampionHeading"),
                 {369, 132, 0, 0},
                 QStringLiteral("Champion"),
                 Face::Sans,
                 11,
                 true,
                 kYellow});
    list.append({QStringLiteral("TieBreakerHeading"),
                 {342, 188, 0, 0},
                 QStringLiteral("Tie-Breaker Points"),
                 Face::Sans,
                 11,
                 true,
                 kYellow});
    const Qt::Alignment wrapped = Qt::AlignLeft | Qt::AlignTop;
    list.append({QStringLiteral("LeftClickHint"),
                 {300, 452, 197, 29},
                 QStringLiteral("Left-Click on a team to move that team forward in the bracket."),
                 Face::Sans,
                 11,
                 true,
                 kYellow,
                 wrapped,
                 true});
    list.append({QStringLiteral("RightClickHint"),
                 {300, 484, 205, 29},
                 QStringLiteral("Right-Click on a team to move that team backwards in the bracket."),
                 Face::Sans,
                 11,
                 true,
                 kYellow,
                 wrapped,
                 true});
    return list;
}

} // namespace

// Built once, so the reference stays valid while the program runs. The top edges are QLists filled
// during start-up, so this must not be called from another file's static initialiser, which might
// run before them.
const QList<CellDescriptor> &cells()
{
    static const QList<CellDescriptor> list = buildCells();
    return list;
}

const QList<LabelDescriptor> &labels()
{
    static const QList<LabelDescriptor> list = buildLabels();
    return list;
}

const QList<ButtonDescriptor> &buttons()
{
    // In Qt button text the ampersand marks the shortcut letter, here M, B and P; a new button
    // needs a letter of its own.
    static const QList<ButtonDescriptor> list{
        {QStringLiteral("MasterBtn"),
         {280, 31, 113, 22},
         QStringLiteral("&Master Bracket"),
         QStringLiteral("Show Master Bracket")},
        {QStringLiteral("PlayerBtn"),
         {396, 31, 113, 22},
         QStringLiteral("Player &Bracket"),
         QStringLiteral("Select Player's Bracket")},
        {QStringLiteral("NewBtn"),
         {344, 53, 101, 22},
         QStringLiteral("&Players"),
         QStringLiteral("Add / Remove Players")},
    };
    return list;
}

const QList<LineDescriptor> &connectorLines()
{
    // The numbers are x, top, bottom and thickness. The first line runs from 43 to 96 and joins
    // the round 3 cells at tops 28 and 93, the upper of which ends at 28 + 16 = 44. Nothing
    // derives these values from the cell tables, so moving a cell means adjusting its lines by
    // hand.
    static const QList<LineDescriptor> list{
        // left half
        {220, 43, 96, 2},
        {220, 171, 222, 2},
        {220, 303, 361, 2},
        {220, 430, 493, 2},
        {287, 76, 189, 2},
        {287, 333, 455, 2},
        {334, 137, 388, 2},
        // right half
        {570, 40, 96, 2},
        {570, 167, 222, 2},
        {570, 302, 360, 2},
        {570, 431, 488, 2},
        {502, 76, 191, 2},
        {502, 337, 455, 2},
        {457, 141, 386, 2},
        // between the champion and the finalists
        {395, 181, 263, 1},
    };
    return list;
}

} // namespace boardgeometry
