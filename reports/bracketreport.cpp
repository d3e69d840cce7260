#include "reports/bracketreport.h"

#include "pool/pool.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "reports/bandlayout.h"
#include "reports/fonts.h"
#include "scoring/teamlist.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageSize>
#include <QTextBoundaryFinder>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace report {

namespace {

// Everything below is in 1/96 inch from the top-left corner of the sheet, which starts each page.
constexpr qreal kSheetHeight = 703;
constexpr qreal kSlotWidth = 80;
constexpr qreal kRowHeight = 15;
constexpr qreal kScoreWidth = 16;
constexpr qreal kScoreGap = 2;
/// A name centred in a box with side lines keeps this far from them.
constexpr qreal kCentredInset = 2;
/// A region in the lower half lies this far below its partner in the upper half.
constexpr qreal kLowerRegionOffset = 344;

/// Where one round's boxes stand in an upper region: slot 2k+1 at oddTop + k * pitch, slot 2k+2 at
/// evenTop + k * pitch. Round 1 counts board positions, whose seeds pair up as the games are played.
struct RoundColumn {
    int round;
    int slotCount;
    qreal leftX;
    qreal rightX;
    qreal oddTop;
    qreal evenTop;
    qreal pitch;
};

constexpr std::array<RoundColumn, 5> kRoundColumns{{
    {1, 16, 32, 887, 48, 60, 40},
    {2, 8, 116, 803, 56, 92, 80},
    {3, 4, 200, 719, 76, 152, 160},
    {4, 2, 284, 635, 116, 272, 0},
    {5, 1, 368, 551, 192, 192, 0},
}};

/// One open box per game joining its two entries; the side towards the winner's slot is drawn, the
/// outer side is left open. `count` games stand `pitch` apart; a semifinal spans both regions of its half.
struct ConnectorColumn {
    qreal leftX;
    qreal leftWidth;
    qreal rightX;
    qreal rightWidth;
    qreal top;
    qreal height;
    qreal pitch;
    int count;
    bool perRegion;
};

constexpr std::array<ConnectorColumn, 5> kConnectorColumns{{
    {32, 81, 884, 85, 44, 31, 40, 8, true},
    {112, 85, 800, 85, 52, 55, 80, 4, true},
    {196, 86, 716, 85, 72, 95, 160, 2, true},
    {280, 85, 632, 85, 112, 174, 0, 1, true},
    {364, 85, 548, 85, 188, 363, 0, 1, false},
}};

/// The boxes in the middle of the sheet: the two finalists, the champion and the tie-breaker.
struct CentreBox {
    const char *field;
    QRectF rect;
    QRectF score;
    int frameSides;
    bool large; ///< 10 pt bold instead of 8 pt
};

const std::array<CentreBox, 4> kCentreBoxes{{
    {"R6_01", {447, 352, 90, 15}, {520, 352, 16, 15}, BottomSide, false},
    {"R6_02", {456, 372, 93, 15}, {456, 372, 16, 15}, BottomSide, false},
    {"Champion", {448, 258, 100, 20}, {}, AllSides, true},
    {"TieBreaker", {474, 298, 49, 20}, {}, AllSides, true},
}};

struct Caption {
    const char *name;
    const char *text;
    QRectF rect;
};

const std::array<Caption, 2> kCentreCaptions{{
    {"ChampionCaption", "Champion", {474, 241, 120, 15}},
    {"TieBreakerCaption", "Tie-Breaker Points", {454, 281, 120, 15}},
}};

struct LegendLine {
    const char *name;
    scoring::PickMark mark;
    qreal top;
    const char *text;
};

constexpr std::array<LegendLine, 3> kLegend{{
    {"StillAlive", scoring::PickMark::Alive, 2, " = Still Alive (Undetermined Game)"},
    {"GoodPick", scoring::PickMark::Hit, 18, " = Good Pick"},
    {"DeadTeam", scoring::PickMark::Dead, 34, " = Dead Team"},
}};

/// A mark as the exported sheet data names it.
QString markName(SheetMark mark)
{
    if (!mark)
        return {};
    switch (*mark) {
    case scoring::PickMark::Alive:
        return QStringLiteral("Still Alive");
    case scoring::PickMark::Hit:
        return QStringLiteral("Good Pick");
    case scoring::PickMark::Dead:
        return QStringLiteral("Dead Team");
    }
    return {};
}

/// Where a slot field prints.
struct Box {
    QRectF rect;
    QRectF score; ///< empty for slots without a game score
    Qt::Alignment alignment;
    int frameSides = NoFrame;
    bool large = false;
};

bool inRightHalf(int region)
{
    return region >= 3;
}

qreal regionOffset(int region)
{
    return region == 2 || region == 4 ? kLowerRegionOffset : 0;
}

std::string regionalField(int region, const RoundColumn &column, int index)
{
    const std::string prefix = "B" + std::to_string(region) + "_";
    if (column.round == 1)
        return prefix + pool::twoDigits(pool::seedAtPosition(index));
    return prefix + "R" + std::to_string(column.round) + "_" + pool::twoDigits(index);
}

Box regionalBox(int region, const RoundColumn &column, int index)
{
    const bool right = inRightHalf(region);
    const int k = (index - 1) / 2;
    const qreal top =
        (index % 2 == 1 ? column.oddTop : column.evenTop) + k * column.pitch + regionOffset(region);
    const qreal x = right ? column.rightX : column.leftX;
    Box box;
    box.rect = QRectF(x, top, kSlotWidth, kRowHeight);
    // The score sits over the end of the box nearer the middle of the sheet.
    box.score = QRectF(right ? x : x + kSlotWidth - kScoreWidth, top, kScoreWidth, kRowHeight);
    box.alignment = Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft);
    return box;
}

std::map<std::string, Box, std::less<>> makeBoxes()
{
    std::map<std::string, Box, std::less<>> boxes;
    for (int region = 1; region <= pool::kRegionCount; ++region) {
        for (const RoundColumn &column : kRoundColumns) {
            for (int index = 1; index <= column.slotCount; ++index)
                boxes.emplace(regionalField(region, column, index), regionalBox(region, column, index));
        }
    }
    for (const CentreBox &centre : kCentreBoxes) {
        boxes.emplace(centre.field,
                      Box{centre.rect, centre.score, Qt::AlignCenter, centre.frameSides, centre.large});
    }
    return boxes;
}

const std::map<std::string, Box, std::less<>> &boxes()
{
    static const auto instance = makeBoxes();
    return instance;
}

const Box &boxOf(std::string_view field)
{
    return boxes().find(field)->second;
}

QFont reportFont(qreal pointSize, bool bold = false)
{
    QFont font = uiFont(Face::Report, qRound(pointSize * 96 / 72), bold);
    font.setPointSizeF(pointSize);
    return font;
}

/// The text cut at its end, by whole characters, to the longest start that fits the width (measured at the
/// whole pixel size just above the printed one, so that what fits here fits on paper).
QString cutToWidth(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.toEnd();
    while (characters.toPreviousBoundary() > 0) {
        QString start = text.left(characters.position());
        while (start.endsWith(QLatin1Char(' ')))
            start.chop(1);
        if (metrics.horizontalAdvance(start) <= width)
            return start;
    }
    return {};
}

TextItem textItem(const QString &name, const QRectF &rect, const QString &text, const QFont &font,
                  Qt::Alignment alignment, int frameSides = NoFrame, const QColor &background = {})
{
    TextItem item;
    item.name = name;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    item.frameSides = frameSides;
    item.background = background;
    return item;
}

void addOpenBox(Page &page, const QRectF &box, bool openToTheLeft)
{
    const qreal joiningX = openToTheLeft ? box.left() : box.right();
    const QString name = QStringLiteral("Connector");
    page.lines.append({QLineF(box.left(), box.top(), box.right(), box.top()), 1, Qt::black, name});
    page.lines.append({QLineF(box.left(), box.bottom(), box.right(), box.bottom()), 1, Qt::black, name});
    page.lines.append({QLineF(joiningX, box.top(), joiningX, box.bottom()), 1, Qt::black, name});
}

void addConnectors(Page &page)
{
    for (const ConnectorColumn &column : kConnectorColumns) {
        const int regions = column.perRegion ? pool::kRegionCount : 2;
        for (int n = 1; n <= regions; ++n) {
            // Without regions of their own, the two semifinals belong to the halves of B1 and B3.
            const int region = column.perRegion ? n : 2 * n - 1;
            const bool right = inRightHalf(region);
            for (int game = 0; game < column.count; ++game) {
                const QRectF box(right ? column.rightX : column.leftX,
                                 column.top + game * column.pitch +
                                     (column.perRegion ? regionOffset(region) : 0),
                                 right ? column.rightWidth : column.leftWidth, column.height);
                // The right half is the mirror image: its winners stand to the left of their game.
                addOpenBox(page, box, right);
            }
        }
    }
}

/// Field positions of the tables, looked up once per report.
struct Fields {
    std::vector<int> teams;        ///< the 64 first-round teams
    std::vector<int> teamScores;   ///< their game scores
    std::vector<int> masterSlots;  ///< the 63 slots, canonical order
    std::vector<int> masterScores; ///< their game scores; -1 for the champion
    std::vector<int> playerSlots;
    int masterTieBreaker;
    int playerTieBreaker;
    int lastName;
    int firstName;
    int points;
    int teamsLeft;

    explicit Fields(const BracketTables &tables)
        : masterTieBreaker(tables.master.fieldIndex(pool::fields::kTieBreaker))
        , playerTieBreaker(tables.players.fieldIndex(pool::fields::kTieBreaker))
        , lastName(tables.players.fieldIndex(pool::fields::kLastName))
        , firstName(tables.players.fieldIndex(pool::fields::kFirstName))
        , points(tables.players.fieldIndex(pool::fields::kPoints))
        , teamsLeft(tables.players.fieldIndex(pool::fields::kTeamsLeft))
    {
        for (const std::string &field : pool::firstRoundFields()) {
            teams.push_back(tables.teams.fieldIndex(field));
            teamScores.push_back(tables.teams.fieldIndex(field + "_Points"));
        }
        for (const std::string &slot : pool::canonicalSlots()) {
            masterSlots.push_back(tables.master.fieldIndex(slot));
            masterScores.push_back(slot == "Champion" ? -1 : tables.master.fieldIndex(slot + "_Points"));
            playerSlots.push_back(tables.players.fieldIndex(slot));
        }
    }
};

QString qText(const pool::Table &table, int row, int field)
{
    return QString::fromStdString(table.textAt(row, field));
}

/// Lays out the sheets one page at a time; what every sheet shares is laid out once.
class SheetLayout {
public:
    SheetLayout(const BracketTables &tables, const BracketSheetOptions &options, const QDateTime &printedAt)
        : m_tables(tables)
        , m_options(options)
        , m_fields(tables)
        , m_slotFont(reportFont(8))
        , m_titleFont(reportFont(22, true))
        , m_whichOneFont(reportFont(20, true))
        , m_dateFont(reportFont(10))
        , m_centreFont(reportFont(10, true))
        , m_slotMetrics(uiFont(Face::Report, 11))
        , m_centreMetrics(uiFont(Face::Report, 14, true))
        , m_printedAt(printedAt)
    {
    }

    ReportDocument run();

private:
    bool masterMode() const { return m_options.kind == BracketSheetOptions::Kind::Master; }
    bool scoresPrinted() const { return masterMode() && m_options.showScores; }

    Page sharedPage() const;
    void addHeading(Page &page) const;
    void addSeeds(Page &page) const;
    void addLegend(Page &page) const;
    /// A sheet of the master bracket when playerRow is negative, else of that player's bracket.
    void addSheet(const QString &whichOne, int playerRow);
    void addTeams(Page &page, const QString &whichOne);
    void addMasterBracket(Page &page, const QString &whichOne);
    void addPlayerBracket(Page &page, const QString &whichOne, int playerRow);
    void addBox(Page &page, const QString &whichOne, const std::string &field, const QString &text,
                SheetMark mark, const QString &score);
    void addDataRow(const QString &whichOne, const std::string &field, const QString &text, SheetMark mark,
                    const QString &score);
    bool chosen(int playerRow) const;
    QString playerHeading(int playerRow) const;
    /// Fills the Game column of the data rows of the sheet just laid out, from the row `firstRow` on.
    void nameGames(qsizetype firstRow);

    const BracketTables &m_tables;
    const BracketSheetOptions &m_options;
    Fields m_fields;
    QFont m_slotFont;
    QFont m_titleFont;
    QFont m_whichOneFont;
    QFont m_dateFont;
    QFont m_centreFont; ///< the champion and the tie-breaker
    // Widths in 1/96 inch, measured at the whole pixel sizes just above the two point sizes.
    QFontMetricsF m_slotMetrics;
    QFontMetricsF m_centreMetrics;
    QDateTime m_printedAt;
    Page m_shared;
    ReportDocument m_document;
};

ReportDocument SheetLayout::run()
{
    m_document.title = masterMode() ? QStringLiteral("Master Bracket") : QStringLiteral("Player Brackets");
    m_document.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                        QMarginsF(0.25, 0.25, 0.25, 0.2), QPageLayout::Inch);
    m_document.data.title = m_document.title;
    m_document.data.headers = {QStringLiteral("Sheet"), QStringLiteral("Slot"), QStringLiteral("Team"),
                               QStringLiteral("Mark")};
    if (scoresPrinted()) {
        m_document.data.headers.append(QStringLiteral("Score"));
        m_document.data.numeric = {false, false, false, false, true};
    }
    // Last, so that the columns scripts read keep their places; the slot's code stays in its own column.
    m_document.data.headers.append(QStringLiteral("Game"));
    if (scoresPrinted())
        m_document.data.numeric.append(false);
    m_shared = sharedPage();
    if (masterMode()) {
        addSheet(QStringLiteral("Master Sheet"), -1);
        return std::move(m_document);
    }
    for (int row = 0; row < m_tables.players.rowCount(); ++row) {
        if (chosen(row))
            addSheet(playerHeading(row), row);
    }
    return std::move(m_document);
}

Page SheetLayout::sharedPage() const
{
    Page page;
    addHeading(page);
    addConnectors(page);
    addSeeds(page);
    for (const Caption &caption : kCentreCaptions) {
        page.texts.append(textItem(QString::fromUtf8(caption.name), caption.rect,
                                   QString::fromUtf8(caption.text), m_slotFont,
                                   Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (!masterMode())
        addLegend(page);
    return page;
}

void SheetLayout::addHeading(Page &page) const
{
    // Written as every report writes it.
    page.texts.append(textItem(QStringLiteral("PrintedAt"), {4, 4, 200, 18}, printedAtText(m_printedAt),
                               m_dateFont, Qt::AlignLeft | Qt::AlignTop));
    const QString title = QString::fromStdString(m_tables.setup.textAt(
                              0, m_tables.setup.fieldIndex(pool::fields::kTournamentYear))) +
                          QStringLiteral(" Kestra Basketball Tournament");
    // Centred on x = 509, wide enough that the title is never cut.
    page.texts.append(textItem(QStringLiteral("TitleLabel"), {149, 4, 720, 34}, title, m_titleFont,
                               Qt::AlignHCenter | Qt::AlignTop));
}

void SheetLayout::addLegend(Page &page) const
{
    for (const LegendLine &line : kLegend) {
        const QString name = QString::fromUtf8(line.name);
        page.texts.append(textItem(name + QStringLiteral("Swatch"), {428, kSheetHeight + line.top, 73, 15},
                                   {}, m_slotFont, Qt::AlignCenter, AllSides, markColor(line.mark)));
        page.texts.append(textItem(name + QStringLiteral("Legend"),
                                   {507, kSheetHeight + line.top + 1, 260, 15}, QString::fromUtf8(line.text),
                                   m_slotFont, Qt::AlignLeft | Qt::AlignVCenter));
    }
}

bool SheetLayout::chosen(int playerRow) const
{
    const PlayerName name{qText(m_tables.players, playerRow, m_fields.lastName),
                          qText(m_tables.players, playerRow, m_fields.firstName)};
    return m_options.players.contains(name);
}

QString SheetLayout::playerHeading(int playerRow) const
{
    const pool::Table &players = m_tables.players;
    const pool::Value points = players.valueAt(playerRow, m_fields.points);
    const auto *number = std::get_if<std::int32_t>(&points);
    return qText(players, playerRow, m_fields.firstName) + QLatin1Char(' ') +
           qText(players, playerRow, m_fields.lastName) + QStringLiteral(" - ") +
           QString::number(number ? *number : 0) + QStringLiteral(" Points");
}

void SheetLayout::addSheet(const QString &whichOne, int playerRow)
{
    Page page = m_shared;
    page.texts.append(textItem(QStringLiteral("WhichOne"), {267, 36, 485, 32}, whichOne, m_whichOneFont,
                               Qt::AlignHCenter | Qt::AlignTop));
    const qsizetype firstRow = m_document.data.rows.size();
    addTeams(page, whichOne);
    if (playerRow < 0)
        addMasterBracket(page, whichOne);
    else
        addPlayerBracket(page, whichOne, playerRow);
    nameGames(firstRow);
    m_document.pages.append(std::move(page));
}

/// The game a box's team plays in or comes from, as people name it ("Round 3: Northgate v Birch Hollow", a
/// team the sheet leaves open as "?"): a first-round team's first game, the game that fills a later slot.
QString gameOfBox(const std::string &field, const std::map<std::string, QString> &shown)
{
    if (field == pool::fields::kTieBreaker)
        return QStringLiteral("Tie-breaker");
    std::string slot = field;
    const std::string cell = pool::cellOfField(field);
    if (pool::roundOfCell(cell) == 1)
        slot = pool::nextSlot(cell).value_or(field);
    const auto cells = pool::feeders(slot);
    if (!cells)
        return {};
    const auto team = [&shown](const std::string &feeder) {
        const auto source = pool::cellToField(feeder);
        const auto found = source ? shown.find(source->field) : shown.end();
        return found == shown.end() || found->second.isEmpty() ? std::string("?")
                                                               : found->second.toStdString();
    };
    return QString::fromStdString(pool::gameLabel(slot, team((*cells)[0]), team((*cells)[1])));
}

void SheetLayout::nameGames(qsizetype firstRow)
{
    std::map<std::string, QString> shown;
    for (qsizetype row = firstRow; row < m_document.data.rows.size(); ++row)
        shown[m_document.data.rows[row].at(1).toStdString()] = m_document.data.rows[row].at(2);
    for (qsizetype row = firstRow; row < m_document.data.rows.size(); ++row) {
        QStringList &cells = m_document.data.rows[row];
        cells.append(gameOfBox(cells.at(1).toStdString(), shown));
    }
}

void SheetLayout::addTeams(Page &page, const QString &whichOne)
{
    const pool::Table &teams = m_tables.teams;
    for (std::size_t i = 0; i < m_fields.teams.size(); ++i) {
        const QString score = scoresPrinted() ? qText(teams, 0, m_fields.teamScores[i]) : QString();
        addBox(page, whichOne, pool::firstRoundFields()[i], qText(teams, 0, m_fields.teams[i]), std::nullopt,
               score);
    }
}

void SheetLayout::addMasterBracket(Page &page, const QString &whichOne)
{
    const pool::Table &master = m_tables.master;
    for (std::size_t i = 0; i < m_fields.masterSlots.size(); ++i) {
        const int scoreField = m_fields.masterScores[i];
        const QString score = scoresPrinted() && scoreField >= 0 ? qText(master, 0, scoreField) : QString();
        addBox(page, whichOne, pool::canonicalSlots()[i], qText(master, 0, m_fields.masterSlots[i]),
               std::nullopt, score);
    }
    addBox(page, whichOne, "TieBreaker", qText(master, 0, m_fields.masterTieBreaker), std::nullopt, {});
}

void SheetLayout::addPlayerBracket(Page &page, const QString &whichOne, int playerRow)
{
    const pool::Table &players = m_tables.players;
    const std::string teamsLeft = players.textAt(playerRow, m_fields.teamsLeft);
    for (std::size_t i = 0; i < m_fields.playerSlots.size(); ++i) {
        const std::string masterEntry = m_tables.master.textAt(0, m_fields.masterSlots[i]);
        const std::string pick = players.textAt(playerRow, m_fields.playerSlots[i]);
        addBox(page, whichOne, pool::canonicalSlots()[i], QString::fromStdString(pick),
               scoring::pickMark(scoring::Played::WhenDecided, masterEntry, pick, teamsLeft), {});
    }
    addBox(page, whichOne, "TieBreaker", qText(players, playerRow, m_fields.playerTieBreaker), std::nullopt,
           {});
}

void SheetLayout::addSeeds(Page &page) const
{
    for (int region = 1; region <= pool::kRegionCount; ++region) {
        const bool right = inRightHalf(region);
        for (int position = 1; position <= pool::kSeedsPerRegion; ++position) {
            const QRectF team = regionalBox(region, kRoundColumns[0], position).rect;
            // The seed stands just outside the bracket, beside its team.
            const QRectF seed =
                right ? QRectF(970, team.top(), 16, kRowHeight) : QRectF(16, team.top(), 14, kRowHeight);
            const std::string field = regionalField(region, kRoundColumns[0], position);
            page.texts.append(textItem(QString::fromStdString(field) + QStringLiteral("_Seed"), seed,
                                       QString::number(pool::seedAtPosition(position)), m_slotFont,
                                       Qt::AlignVCenter | (right ? Qt::AlignLeft : Qt::AlignRight)));
        }
    }
}

void SheetLayout::addBox(Page &page, const QString &whichOne, const std::string &field, const QString &text,
                         SheetMark mark, const QString &score)
{
    const Box &box = boxOf(field);
    const bool scored = !score.isEmpty() && !box.score.isEmpty();
    const bool centred = (box.alignment & Qt::AlignHCenter) != 0;
    QRectF rect = box.rect;
    qreal room = rect.width();
    if (centred) {
        // A centred name keeps the middle of its box and its frame the whole box: the room is what stays
        // clear of the side lines and, on both sides alike, of a printed score.
        const qreal inset = (box.frameSides & (LeftSide | RightSide)) ? kCentredInset : 0;
        room -= 2 * (inset + (scored ? box.score.width() + kScoreGap : 0));
    } else if (scored) {
        // A printed score covers one end of the box; the name stops short of it, a little apart.
        if (box.score.left() > rect.left())
            rect.setRight(box.score.left() - kScoreGap);
        else
            rect.setLeft(box.score.right() + kScoreGap);
        room = rect.width();
    }
    const QFontMetricsF &metrics = box.large ? m_centreMetrics : m_slotMetrics;
    const QString name = QString::fromStdString(field);
    page.texts.append(textItem(name, rect, cutToWidth(text, metrics, room),
                               box.large ? m_centreFont : m_slotFont, box.alignment, box.frameSides,
                               markColor(mark)));
    if (scoresPrinted() && !box.score.isEmpty()) {
        page.texts.append(textItem(name + QStringLiteral("_Points"), box.score, score, m_slotFont,
                                   box.alignment, box.frameSides));
    }
    addDataRow(whichOne, field, text, mark, score);
}

void SheetLayout::addDataRow(const QString &whichOne, const std::string &field, const QString &text,
                             SheetMark mark, const QString &score)
{
    QStringList row{whichOne, QString::fromStdString(field), text, markName(mark)};
    if (scoresPrinted())
        row.append(score);
    m_document.data.rows.append(row);
}

} // namespace

BracketSheetOptions BracketSheetOptions::masterSheet(const std::string &showScoresSetting)
{
    BracketSheetOptions options;
    options.showScores = showScoresSetting != "N";
    return options;
}

BracketSheetOptions BracketSheetOptions::playerSheets(const QList<PlayerName> &players)
{
    BracketSheetOptions options;
    options.kind = Kind::Players;
    options.showScores = false;
    options.players = players;
    return options;
}

BracketSheetOptions BracketSheetOptions::everyPlayersSheet(const pool::Table &players)
{
    const int lastName = players.fieldIndex(pool::fields::kLastName);
    const int firstName = players.fieldIndex(pool::fields::kFirstName);
    QList<PlayerName> everyone;
    for (int row = 0; row < players.rowCount(); ++row) {
        everyone.append({QString::fromStdString(players.textAt(row, lastName)),
                         QString::fromStdString(players.textAt(row, firstName))});
    }
    return playerSheets(everyone);
}

BracketTables bracketTables(const pool::Pool &pool)
{
    return {pool.teams(), pool.master(), pool.players(), pool.setup()};
}

ReportDocument bracketSheets(const BracketTables &tables, const BracketSheetOptions &options,
                             const QDateTime &printedAt)
{
    return SheetLayout(tables, options, printedAt).run();
}

QRectF bracketBoxRect(std::string_view field)
{
    const auto found = boxes().find(field);
    return found == boxes().end() ? QRectF() : found->second.rect;
}

QRectF bracketScoreRect(std::string_view slot)
{
    const auto found = boxes().find(slot);
    return found == boxes().end() ? QRectF() : found->second.score;
}

QColor markColor(SheetMark mark)
{
    if (!mark)
        return {};
    switch (*mark) {
    case scoring::PickMark::Alive:
        return QColor(255, 255, 255);
    case scoring::PickMark::Hit:
        return QColor(255, 255, 0);
    case scoring::PickMark::Dead:
        return QColor(128, 128, 128);
    }
    return {};
}

} // namespace report
