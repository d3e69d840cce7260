// The bracket sheets as laid out pages: marks, which sheets print and in what order, scores, geometry.

#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "reports/bracketreport.h"
#include "reports/standingsreport.h"
#include "reports/textmetrics.h"
#include "scoring/calcpoints.h"
#include "tests/support/poolfixture.h"

#include <QtTest>

#include <map>

using scoring::PickMark;
using testsupport::PoolFolder;

namespace {

// An evening hour, so that a printed 6:05 PM shows the change to the 12-hour clock.
const QDateTime kPrintedAt(QDate(2026, 3, 19), QTime(18, 5));
const QString kMasterHeading = QStringLiteral("Master Sheet");

/// The five tables of a pool opened from a temporary folder; the tests fill them in memory.
struct PoolTables {
    // The folder comes from PoolFolder::empty() unless a test passes another, such as
    // PoolFolder::generated() for a pool that already has teams, players and scores.
    explicit PoolTables(std::unique_ptr<PoolFolder> poolFolder = PoolFolder::empty())
        : folder(std::move(poolFolder))
    {
    }

    report::BracketTables tables() const { return report::bracketTables(*whole); }

    // Writes to whichever record of the table is current, between edit() and post(). Calls add up:
    // a test can set a team's name in one call and its points in the next, and both stay.
    void setFields(pool::Table &table, const std::map<std::string, std::string> &values)
    {
        table.edit();
        for (const auto &[field, value] : values)
            table.setText(field, value);
        table.post();
    }

    // The fields are taken by value so that the two names can join them in one map. A LastName or
    // FirstName already in the map is overwritten by the arguments.
    void addPlayer(const std::string &last, const std::string &first,
                   std::map<std::string, std::string> fields = {})
    {
        players.append();
        fields["LastName"] = last;
        fields["FirstName"] = first;
        for (const auto &[field, value] : fields)
            players.setText(field, value);
        players.post();
    }

    // Scores the whole pool. Tests that check the points in a heading call this after filling the
    // tables and before laying out the sheets.
    void score() { scoring::calcPoints(*whole, scoring::Scope::All); }

    // A PlayerName is given as last name, then first name, though the sheet's heading prints them
    // the other way round: {"Lee", "Ann"} becomes "Ann Lee".
    report::ReportDocument sheetsFor(const QList<report::PlayerName> &chosen) const
    {
        return report::bracketSheets(tables(), report::BracketSheetOptions::playerSheets(chosen), kPrintedAt);
    }

    // The order of these members matters. They are initialised from top to bottom, so the folder
    // must exist before the pool is opened from it, and the pool before the references to its
    // tables are bound. Destruction runs the other way, so the pool is gone before its folder.
    std::unique_ptr<PoolFolder> folder;
    std::unique_ptr<pool::Pool> whole = folder->openPool();
    pool::Table &teams = whole->teams();
    pool::Table &points = whole->points();
    pool::Table &master = whole->master();
    pool::Table &players = whole->players();
    pool::Table &setup = whole->setup();
};

/// The sample pool's first-round team of a field such as "B1_08".
std::string team(const std::string &field)
{
    const auto &fields = pool::firstRoundFields();
    const auto at = std::find(fields.begin(), fields.end(), field) - fields.begin();
    return poolgen::sampleTeamNames().at(static_cast<std::size_t>(at));
}

void fillTeams(PoolTables &pool)
{
    std::map<std::string, std::string> teams;
    for (const std::string &field : pool::firstRoundFields())
        teams[field] = team(field);
    pool.setFields(pool.teams, teams);
}

// Matches the whole rectangle, so a slot is found by its place on the sheet and not by its name. A
// name box that was narrowed to make room for a score is not found under its full rectangle.
const report::TextItem *itemAt(const report::Page &page, const QRectF &rect)
{
    for (const report::TextItem &item : page.texts) {
        if (item.rect == rect)
            return &item;
    }
    return nullptr;
}

const report::TextItem *itemNamed(const report::Page &page, const QString &name)
{
    for (const report::TextItem &item : page.texts) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

// Gives an empty string for a page without the heading item, so headings() still has one entry for
// each page and a missing heading shows up in the comparison.
QString heading(const report::Page &page)
{
    const report::TextItem *item = itemNamed(page, QStringLiteral("WhichOne"));
    return item ? item->text : QString();
}

QStringList headings(const report::ReportDocument &document)
{
    QStringList found;
    for (const report::Page &page : document.pages)
        found << heading(page);
    return found;
}

// Legend entries are recognised by their leading " = ". A player's sheet has three of them and the
// master sheet none.
int legendTexts(const report::Page &page)
{
    int count = 0;
    for (const report::TextItem &item : page.texts)
        count += item.text.startsWith(QStringLiteral(" = ")) ? 1 : 0;
    return count;
}

/// The score boxes of every slot that has one.
QList<QRectF> scoreRects()
{
    QList<QRectF> rects;
    // The braces hold pointers because a braced list can't hold references, and a list of the
    // vectors themselves would copy them.
    for (const auto *fields : {&pool::firstRoundFields(), &pool::canonicalSlots()}) {
        for (const std::string &field : *fields) {
            // A slot without a score box answers with an empty rectangle. Keeping those would add
            // a rectangle that stands for no place on the sheet.
            if (!report::bracketScoreRect(field).isEmpty())
                rects << report::bracketScoreRect(field);
        }
    }
    return rects;
}

// Counts by place and not by text, so a team name or a tie-breaker made of digits is not taken for
// a score.
int scoreItems(const report::Page &page)
{
    const QList<QRectF> rects = scoreRects();
    int count = 0;
    for (const report::TextItem &item : page.texts)
        count += rects.contains(item.rect) ? 1 : 0;
    return count;
}

} // namespace

// Each test builds its own PoolTables, so none depends on what another left behind or on the order
// they run in. Qt Test calls a slot ending in _data first and then runs its partner once for each
// row added there.
class TestBracketSheets : public QObject {
    Q_OBJECT

private slots:
    void marksLandOnTheSlotsOfTheirPicks();
    void masterSheetPrintsTheMasterBracketWithoutMarks();
    void scoresFollowTheSetting_data();
    void scoresFollowTheSetting();
    void onlyChosenPlayersGetASheetAndLegend_data();
    void onlyChosenPlayersGetASheetAndLegend();
    void playersMatchOnWholeNames_data();
    void playersMatchOnWholeNames();
    void sheetsComeInNameOrderAfterAPointsSort();
    void sheetsFitTheLandscapeLetterPage();
    void longNamesAreCutToTheirRoom_data();
    void longNamesAreCutToTheirRoom();
    void printedDateReadsAsOnTheStandings_data();
    void printedDateReadsAsOnTheStandings();
};

void TestBracketSheets::marksLandOnTheSlotsOfTheirPicks()
{
    PoolTables pool;
    fillTeams(pool);
    // A right pick earns 1 point in round 2 and 2 points in round 3.
    pool.setFields(pool.points, {{"R2", "1"}, {"R3", "2"}});
    // Five games are decided. All else is open, so a later pick is still alive unless its team has
    // already lost one of these.
    pool.setFields(pool.master, {{"B1_R2_01", team("B1_01")},
                                 {"B1_R2_02", team("B1_08")},
                                 {"B3_R2_01", team("B3_01")},
                                 {"B3_R2_02", team("B3_09")},
                                 {"B3_R3_01", team("B3_01")}});
    pool.addPlayer("Lee", "Ann",
                   {{"B1_R2_01", team("B1_01")}, // hit
                    {"B1_R2_02", team("B1_09")}, // lost in the first round
                    {"B1_R3_01", team("B1_01")}, // open, still alive
                    {"B3_R2_01", team("B3_01")}, // hit in the right half
                    {"B3_R2_02", team("B3_08")}, // lost
                    {"B3_R3_01", team("B3_01")}, // hit
                    {"B3_R4_01", team("B3_01")}, // open, still alive
                    {"R6_02", team("B3_01")},    // open, still alive
                    {"Champion", team("B1_09")}, // that team is out
                    {"TieBreaker", "150"}});
    pool.score();
    const report::ReportDocument document = pool.sheetsFor({{QStringLiteral("Lee"), QStringLiteral("Ann")}});
    QCOMPARE(document.pages.size(), 1);
    const report::Page &page = document.pages.first();

    // Covers the nine slots Ann filled in. The loop over canonicalSlots() further down also takes
    // in the slots she left blank, which must have a valid background too.
    const std::map<std::string, PickMark> expected{
        {"B1_R2_01", PickMark::Hit},   {"B1_R2_02", PickMark::Dead}, {"B1_R3_01", PickMark::Alive},
        {"B3_R2_01", PickMark::Hit},   {"B3_R2_02", PickMark::Dead}, {"B3_R3_01", PickMark::Hit},
        {"B3_R4_01", PickMark::Alive}, {"R6_02", PickMark::Alive},   {"Champion", PickMark::Dead},
    };
    for (const auto &[slot, mark] : expected) {
        const report::TextItem *box = itemAt(page, report::bracketBoxRect(slot));
        QVERIFY2(box, slot.c_str());
        QCOMPARE(box->name, QString::fromStdString(slot));
        // Reads the table's current record, which is Ann's as she is the only player here.
        QCOMPARE(box->text, QString::fromStdString(pool.players.text(slot)));
        QVERIFY2(box->background == report::markColor(mark), slot.c_str());
    }
    // Every pick is marked one way or another; the teams and the tie-breaker never are.
    for (const std::string &slot : pool::canonicalSlots())
        QVERIFY2(itemAt(page, report::bracketBoxRect(slot))->background.isValid(), slot.c_str());
    for (const std::string &field : pool::firstRoundFields()) {
        const report::TextItem *box = itemAt(page, report::bracketBoxRect(field));
        // A name too long for its box ("Cedar Rapids Tech") prints cut to the box.
        const QString whole = QString::fromStdString(team(field));
        QVERIFY2(!box->text.isEmpty() && whole.startsWith(box->text), field.c_str());
        QVERIFY(!box->background.isValid());
    }
    const report::TextItem *tieBreaker = itemAt(page, report::bracketBoxRect("TieBreaker"));
    QCOMPARE(tieBreaker->text, QStringLiteral("150"));
    QVERIFY(!tieBreaker->background.isValid());
    // Two hits in round 2 and one in round 3 make 1 + 1 + 2 = 4 points.
    QCOMPARE(heading(page), QStringLiteral("Ann Lee - 4 Points"));
}

void TestBracketSheets::masterSheetPrintsTheMasterBracketWithoutMarks()
{
    PoolTables pool;
    fillTeams(pool);
    pool.setFields(pool.setup, {{"TournamentYear", "2031"}});
    pool.setFields(pool.master,
                   {{"B1_R2_01", team("B1_01")}, {"B4_R2_08", team("B4_15")}, {"TieBreaker", "143"}});
    // This player has a pick that would count as a hit. The master sheet must neither add a page
    // for her nor colour the box of that slot.
    pool.addPlayer("Lee", "Ann", {{"B1_R2_01", team("B1_01")}});
    const auto options = report::BracketSheetOptions::masterSheet("Y");
    const report::ReportDocument document = report::bracketSheets(pool.tables(), options, kPrintedAt);

    QCOMPARE(document.pages.size(), 1);
    const report::Page &page = document.pages.first();
    QCOMPARE(heading(page), kMasterHeading);
    QVERIFY(itemNamed(page, QStringLiteral("TitleLabel")));
    QCOMPARE(itemNamed(page, QStringLiteral("TitleLabel"))->text,
             QStringLiteral("2031 Kestra Basketball Tournament"));
    QCOMPARE(itemAt(page, report::bracketBoxRect("TieBreaker"))->text, QStringLiteral("143"));
    QCOMPARE(legendTexts(page), 0);
    for (const report::TextItem &item : page.texts)
        QVERIFY2(!item.background.isValid(), qPrintable(item.text));
    // The master's own entries, found by what they hold: the right half's is right-aligned.
    QStringList masterEntries;
    for (const QStringList &row : document.data.rows) {
        // The test for R is case-sensitive. It takes in slots such as B1_R2_01 and leaves out both
        // the first-round fields and TieBreaker, whose only r's are small. Champion has no R
        // either, so it is named separately.
        if (row.at(1).contains(QLatin1Char('R')) || row.at(1) == QLatin1String("Champion"))
            masterEntries << row.at(2);
    }
    // Of the 63 slots after the first round two were filled in, which leaves 61 empty. The
    // tie-breaker is not among them.
    QCOMPARE(masterEntries.count(QString()), 61);
    QVERIFY(masterEntries.contains(QString::fromStdString(team("B4_15"))));
    // The exports name each box's game as people do, the slot's code kept in its own column.
    QCOMPARE(document.data.headers, QStringList({"Sheet", "Slot", "Team", "Mark", "Score", "Game"}));
    QMap<QString, QString> games;
    // The map needs one row per slot, which holds because the document has a single sheet. With
    // several sheets, later rows would replace earlier ones.
    for (const QStringList &row : document.data.rows)
        games[row.at(1)] = row.last();
    // A first-round team and the slot its winner moves to belong to the same game, so both rows
    // carry the same text.
    QCOMPARE(games.value("B1_16"), "Round 2: Ashford v Pinecrest");
    QCOMPARE(games.value("B1_R2_01"), "Round 2: Ashford v Pinecrest");
    // Slot n of round 3 is fed by slots 2n - 1 and 2n of round 2. For B1_R3_01 those are B1_R2_01,
    // which is filled, and B1_R2_02, which is empty and prints as a question mark.
    QCOMPARE(games.value("B1_R3_01"), "Round 3: Ashford v ?");
    // The same rule with n = 4 gives B4_R2_07 and B4_R2_08. Only the second is filled, so the
    // question mark comes first.
    QCOMPARE(games.value("B4_R3_04"), "Round 3: ? v " + QString::fromStdString(team("B4_15")));
    QCOMPARE(games.value("Champion"), "Champion: ? v ?");
    QCOMPARE(games.value("TieBreaker"), "Tie-breaker");

    // Without a master record the sheet still prints its teams, every later slot empty.
    PoolTables fresh;
    fillTeams(fresh);
    const report::ReportDocument empty = report::bracketSheets(fresh.tables(), options, kPrintedAt);
    QCOMPARE(empty.pages.size(), 1);
    QCOMPARE(itemAt(empty.pages.first(), report::bracketBoxRect("B1_01"))->text,
             QString::fromStdString(team("B1_01")));
    // The box is still placed on the page when its slot is empty; only its text is missing.
    QCOMPARE(itemAt(empty.pages.first(), report::bracketBoxRect("Champion"))->text, QString());
}

void TestBracketSheets::scoresFollowTheSetting_data()
{
    QTest::addColumn<bool>("playerSheet");
    QTest::addColumn<QString>("showScores");
    QTest::addColumn<int>("scoreBoxes");

    // 64 first-round teams and 63 later slots make 127 places, and one of them has no score box.
    QTest::newRow("master, Y") << false << "Y" << 126;
    QTest::newRow("master, empty") << false << "" << 126;
    // Only a capital N turns the scores off; an empty setting or a small n leaves them on.
    QTest::newRow("master, lower-case n") << false << "n" << 126;
    QTest::newRow("master, N") << false << "N" << 0;
    // A player's sheet shows no scores whatever the setting, and playerSheets() takes no such
    // argument. The "Y" in this row is not used.
    QTest::newRow("player, Y") << true << "Y" << 0;
}

void TestBracketSheets::scoresFollowTheSetting()
{
    QFETCH(bool, playerSheet);
    QFETCH(QString, showScores);
    QFETCH(int, scoreBoxes);

    PoolTables pool(PoolFolder::generated());
    const std::string firstRound = pool.teams.text("B1_01_Points");
    // If the generated pool had no points here, the comparison of the printed score below would
    // hold for two empty strings and prove nothing.
    QVERIFY(!firstRound.empty());
    // The first two columns of a player record are the last and first name, in the order
    // PlayerName wants them. The inner braces make that one name and the outer ones the list
    // around it.
    const auto options = playerSheet ? report::BracketSheetOptions::playerSheets({{
                                           QString::fromStdString(pool.players.textAt(0, 0)),
                                           QString::fromStdString(pool.players.textAt(0, 1)),
                                       }})
                                     : report::BracketSheetOptions::masterSheet(showScores.toStdString());
    const report::ReportDocument document = report::bracketSheets(pool.tables(), options, kPrintedAt);
    QCOMPARE(document.pages.size(), 1);
    const report::Page &page = document.pages.first();
    QCOMPARE(scoreItems(page), scoreBoxes);
    QCOMPARE(document.data.headers.contains(QStringLiteral("Score")), scoreBoxes > 0);
    // indexOf gives -1 when the Score column is left out, so the next check also requires
    // isNumeric(-1) to be false.
    const int scoreColumn = int(document.data.headers.indexOf(QStringLiteral("Score")));
    QCOMPARE(document.data.isNumeric(scoreColumn), scoreBoxes > 0);
    if (scoreBoxes == 0)
        return;
    // The two scores come from different tables: a first-round team's from teams, a later slot's
    // from master.
    QCOMPARE(itemAt(page, report::bracketScoreRect("B1_01"))->text, QString::fromStdString(firstRound));
    QCOMPARE(itemAt(page, report::bracketScoreRect("R6_02"))->text,
             QString::fromStdString(pool.master.text("R6_02_Points")));
    // A printed score takes its end of the box: the team's name is cut short of it.
    const QRectF nameBox = report::bracketBoxRect("B3_01");
    // Only the left edge moves, by 18 units, because in the right half the score takes the left
    // end of the box.
    QVERIFY(itemAt(page, nameBox.adjusted(18, 0, 0, 0)));
}

void TestBracketSheets::onlyChosenPlayersGetASheetAndLegend_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("expected");

    // Choosing nobody gives a document without pages, not a sheet for everyone.
    QTest::newRow("nobody") << QStringList{} << QStringList{};
    QTest::newRow("the middle one") << QStringList{"Lee"} << QStringList{"Ann Lee - 0 Points"};
    // The names are chosen in the order Ray, Abe, but the sheets come out in name order. The
    // players are also added out of order, as Lee, Ray, Abe, so neither of those orders can pass
    // for the right one.
    QTest::newRow("first and last") << QStringList{"Ray", "Abe"}
                                    << QStringList{"Cal Abe - 0 Points", "Bob Ray - 0 Points"};
    QTest::newRow("everyone") << QStringList{"Abe", "Lee", "Ray"}
                              << QStringList{"Cal Abe - 0 Points", "Ann Lee - 0 Points",
                                             "Bob Ray - 0 Points"};
}

void TestBracketSheets::onlyChosenPlayersGetASheetAndLegend()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);

    PoolTables pool;
    pool.addPlayer("Lee", "Ann");
    pool.addPlayer("Ray", "Bob");
    pool.addPlayer("Abe", "Cal");
    pool.score();
    const QMap<QString, QString> firstNames{{"Lee", "Ann"}, {"Ray", "Bob"}, {"Abe", "Cal"}};
    QList<report::PlayerName> names;
    for (const QString &last : chosen)
        names.append({last, firstNames.value(last)});
    const report::ReportDocument document = pool.sheetsFor(names);

    QCOMPARE(headings(document), expected);
    for (const report::Page &page : document.pages)
        QCOMPARE(legendTexts(page), 3);
    // Each sheet exports 64 teams, 63 picks and the tie-breaker, 128 rows in all. Three sheets
    // give 384 and no sheets give 0.
    QCOMPARE(document.data.rows.size(), expected.size() * (64 + 63 + 1));
}

void TestBracketSheets::playersMatchOnWholeNames_data()
{
    QTest::addColumn<QStringList>("players"); // "last|first", in the order they are added
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("expected");

    // Run together as keys, ",Lee~Ann,Ray~Bob," holds Bob Ray's ",Ray~Bob,".
    QTest::newRow("comma in a first name") << QStringList{"Lee|Ann,Ray~Bob", "Ray|Bob"} << "Lee|Ann,Ray~Bob"
                                           << QStringList{"Ann,Ray~Bob Lee - 0 Points"};
    // Both players would read "A~B~C" if last and first name were joined with a tilde, so the
    // names must be compared one by one.
    QTest::newRow("tilde splits differently")
        << QStringList{"A~B|C", "A|B~C"} << "A|B~C" << QStringList{"B~C A - 0 Points"};
    // Two records under one name both print, since a name can't tell them apart. "Anna" stays out
    // although it begins with "Ann".
    QTest::newRow("same names share a sheet") << QStringList{"Lee|Ann", "Lee|Ann", "Lee|Anna"} << "Lee|Ann"
                                              << QStringList{"Ann Lee - 0 Points", "Ann Lee - 0 Points"};
    QTest::newRow("letter case counts")
        << QStringList{"Lee|Ann", "lee|Ann"} << "lee|Ann" << QStringList{"Ann lee - 0 Points"};
}

void TestBracketSheets::playersMatchOnWholeNames()
{
    QFETCH(QStringList, players);
    QFETCH(QString, chosen);
    QFETCH(QStringList, expected);

    PoolTables pool;
    // The text before the first bar is the last name and everything after it the first name, so
    // commas and tildes in a name come through unchanged.
    for (const QString &player : players)
        pool.addPlayer(player.section(QLatin1Char('|'), 0, 0).toStdString(),
                       player.section(QLatin1Char('|'), 1).toStdString());
    pool.score();
    const report::ReportDocument document =
        pool.sheetsFor({{chosen.section(QLatin1Char('|'), 0, 0), chosen.section(QLatin1Char('|'), 1)}});
    QCOMPARE(headings(document), expected);
}

void TestBracketSheets::sheetsComeInNameOrderAfterAPointsSort()
{
    PoolTables pool;
    fillTeams(pool);
    // One point for each round 2 hit gives Zoe 2, Bob 1 and Al 0, so the order by points is the
    // reverse of the order by name.
    pool.setFields(pool.points, {{"R2", "1"}});
    pool.setFields(pool.master, {{"B1_R2_01", team("B1_01")}, {"B1_R2_02", team("B1_08")}});
    pool.addPlayer("Young", "Zoe", {{"B1_R2_01", team("B1_01")}, {"B1_R2_02", team("B1_08")}});
    pool.addPlayer("Adams", "Bob", {{"B1_R2_01", team("B1_01")}});
    pool.addPlayer("Adams", "Al");
    pool.score();
    // Listed in order of points, so the name order expected at the end can't come from this list.
    QList<report::PlayerName> everyone{{"Young", "Zoe"}, {"Adams", "Bob"}, {"Adams", "Al"}};

    // As a standings run sorted by points leaves the table: back on the name index.
    pool.players.setIndex(1);
    QCOMPARE(headings(pool.sheetsFor(everyone)).first(), QStringLiteral("Zoe Young - 2 Points"));
    pool.players.setIndex(0);
    // The parentheses around the expected list keep the macro from taking the commas inside its
    // braces as separate arguments.
    QCOMPARE(headings(pool.sheetsFor(everyone)),
             (QStringList{"Al Adams - 0 Points", "Bob Adams - 1 Points", "Zoe Young - 2 Points"}));
}

void TestBracketSheets::sheetsFitTheLandscapeLetterPage()
{
    PoolTables pool(PoolFolder::generated());
    const QList<report::PlayerName> first{{QString::fromStdString(pool.players.textAt(0, 0)),
                                           QString::fromStdString(pool.players.textAt(0, 1))}};
    for (const auto &options :
         {report::BracketSheetOptions::masterSheet("Y"), report::BracketSheetOptions::playerSheets(first)}) {
        const report::ReportDocument document = report::bracketSheets(pool.tables(), options, kPrintedAt);
        const QPageLayout &layout = document.pageLayout;
        QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        QCOMPARE(layout.margins(QPageLayout::Inch), QMarginsF(0.25, 0.25, 0.25, 0.2));
        // Layout units are 1/96 inch. The margins leave 10.5 by 8.05 inches, so the printable area
        // is 1008 by 772.8 units, with its origin at the corner inside the margins.
        const QRectF printable(QPointF(0, 0), layout.paintRect(QPageLayout::Inch).size() * 96);
        QCOMPARE(printable.width(), 1008.0);
        const report::Page &page = document.pages.first();
        for (const report::TextItem &item : page.texts)
            QVERIFY2(printable.contains(item.rect), qPrintable(item.text));
        // 62 games joined by open boxes of three lines each.
        QCOMPARE(page.lines.size(), 62 * 3);
        // Checks both ends of each line, which is enough for a straight line within a rectangle.
        for (const report::LineItem &line : page.lines)
            QVERIFY(printable.contains(line.line.p1()) && printable.contains(line.line.p2()));
        // The heading's places, both centred on x = 509.
        QCOMPARE(itemNamed(page, QStringLiteral("PrintedAt"))->rect.topLeft(), QPointF(4, 4));
        QCOMPARE(itemNamed(page, QStringLiteral("TitleLabel"))->rect.center().x(), 509.0);
        QCOMPARE(itemNamed(page, QStringLiteral("WhichOne"))->rect, QRectF(267, 36, 485, 32));
    }
}

// The rows cover the different neighbours a name can have: a seed, a score, both or neither, to
// its left or to its right. Some names have letters outside ASCII, so the cut is also tried on
// those.
void TestBracketSheets::longNamesAreCutToTheirRoom_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("scored");

    const QString cedarRapids = QStringLiteral("Cedar Rapids Technical Institute");
    const QString wuerzburg = QStringLiteral("Bayerische Hochschule Würzburg");
    QTest::newRow("right half, beside its seed") << "B3_01" << cedarRapids << false;
    QTest::newRow("right half, score and seed") << "B4_16" << wuerzburg << true;
    QTest::newRow("left half, beside its score") << "B1_01" << QStringLiteral("Łódź Tech Institute") << true;
    QTest::newRow("right half, round 2, beside its score") << "B3_R2_01" << cedarRapids << true;
    QTest::newRow("first finalist, score to its right") << "R6_01" << wuerzburg << true;
    QTest::newRow("second finalist, score to its left") << "R6_02" << cedarRapids << true;
    QTest::newRow("first finalist, short name") << "R6_01" << QStringLiteral("Ironvale") << true;
    QTest::newRow("champion") << "Champion" << wuerzburg << false;
}

void TestBracketSheets::longNamesAreCutToTheirRoom()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(bool, scored);

    PoolTables pool;
    const std::string slot = field.toStdString();
    // First-round slots are fields of the teams table and later ones belong to master. A negative
    // index means that teams has no such field.
    const bool firstRound = pool.teams.definition().fieldIndex(slot) >= 0;
    pool.setFields(firstRound ? pool.teams : pool.master, {{slot, name.toStdString()}});
    // The points are written straight into the record, and score() is not called, so the test
    // needs no results or point values.
    if (scored)
        pool.setFields(firstRound ? pool.teams : pool.master, {{slot + "_Points", "81"}});
    const report::ReportDocument document =
        report::bracketSheets(pool.tables(), report::BracketSheetOptions::masterSheet("Y"), kPrintedAt);
    const report::Page &page = document.pages.first();
    // Looked up by name because the item's rectangle may be narrower than the slot's box.
    const report::TextItem *item = itemNamed(page, field);
    QVERIFY(item);

    // Cut at its end by whole characters, and no wider than the room it is given.
    QVERIFY2(!item->text.isEmpty() && name.startsWith(item->text), qPrintable(item->text));
    // A cut that falls just after a word must drop the blank too. In right-aligned or centred text
    // it would shift the visible part.
    QVERIFY(!item->text.endsWith(QLatin1Char(' ')));
    const qreal width = report::textWidth(item->text, item->font);
    QVERIFY2(width <= item->rect.width(), qPrintable(item->text));
    const QRectF box = report::bracketBoxRect(slot);
    const QRectF score = report::bracketScoreRect(slot);
    // The text's extent as the painter places it in its box.
    const Qt::Alignment alignment = item->alignment & Qt::AlignHorizontal_Mask;
    // A text 100 wide in a rectangle from 700 to 850 starts at 750 when right-aligned, at 725 when
    // centred and at 700 otherwise.
    const qreal left = alignment == Qt::AlignRight     ? item->rect.right() - width
                       : alignment == Qt::AlignHCenter ? item->rect.center().x() - width / 2
                                                       : item->rect.left();
    const qreal right = left + width;
    if (scored) {
        // The text must end before the score begins or start after the score ends. Touching edges
        // are allowed here, but not beside the seed below.
        QVERIFY2(right <= score.left() || left >= score.right(),
                 qPrintable(QStringLiteral("%1 to %2 under the score").arg(left).arg(right)));
    }
    // Only some slots have a seed item, so the check is skipped where none is found.
    if (const report::TextItem *seed = itemNamed(page, field + QStringLiteral("_Seed")))
        QVERIFY(right < seed->rect.left() || left > seed->rect.right());
    // 509 is the middle of the sheet, so this picks the first-round boxes of the right half.
    if (box.center().x() > 509 && firstRound)
        QCOMPARE(alignment, Qt::AlignRight);
    if (field.startsWith(QLatin1Char('R')) || field == QLatin1String("Champion")) {
        // A centred box stays centred, and its frame (the finalists' underline) spans the whole box.
        QCOMPARE(alignment, Qt::AlignHCenter);
        // The rectangle keeps its full width even with a score beside the name, so for these boxes
        // only the text is shortened.
        QCOMPARE(item->rect, box);
        // Compares two yes-or-no answers. The text is whole exactly when the row is R6_01 with a
        // name under 10 characters, which is "Ironvale"; the long names must have been cut.
        QCOMPARE(item->text.size() == name.size(), field == QLatin1String("R6_01") && name.size() < 10);
    }
    // The data exports keep the whole name.
    bool exported = false;
    // value() gives an empty string for a column that a row lacks, so a short row simply does not
    // match.
    for (const QStringList &row : document.data.rows)
        exported = exported || (row.value(1) == field && row.value(2) == name);
    QVERIFY(exported);
}

void TestBracketSheets::printedDateReadsAsOnTheStandings_data()
{
    QTest::addColumn<QDateTime>("printedAt");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an evening in March") << kPrintedAt << "March 19, 2026 6:05 PM";
    // September is the longest month name, and the day and the hour have two digits each. This is
    // the row that puts the width check at the end to the test.
    QTest::newRow("the longest date")
        << QDateTime(QDate(2026, 9, 30), QTime(12, 59)) << "September 30, 2026 12:59 PM";
}

void TestBracketSheets::printedDateReadsAsOnTheStandings()
{
    QFETCH(QDateTime, printedAt);
    QFETCH(QString, expected);
    // Neither report needs any data for this: with no teams and no players, each still has a first
    // page with the date on it.
    PoolTables pool;
    const report::ReportDocument sheets =
        report::bracketSheets(pool.tables(), report::BracketSheetOptions::masterSheet("Y"), printedAt);
    const report::ReportDocument standings =
        report::standingsReport(pool.players, QStringLiteral("2026"), {}, printedAt);

    const report::TextItem *date = itemNamed(sheets.pages.first(), QStringLiteral("PrintedAt"));
    QCOMPARE(date->text, expected);
    // The same date and time go into both reports, but the item that prints them has a different
    // name in each.
    QCOMPARE(itemNamed(standings.pages.first(), QStringLiteral("QRSysData1"))->text, expected);
    QVERIFY(report::textWidth(date->text, date->font) <= date->rect.width());
}

// The test class is defined in this .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestBracketSheets)
#include "test_bracketsheets.moc"
