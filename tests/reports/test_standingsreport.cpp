/*
 * These tests build the standings report from handmade player records and compare its positioned
 * text items and export table with fixed expectations. A fixture keeps an open players table in a
 * temporary folder; each test fills it as needed and hands it to the row or report function under
 * test. The report comes back as a document of pages plus export data, and small helpers find page
 * items by name. Two shared lists, of value placements and of heading names, set the order in
 * which found items are collected, so expected lists must follow the same order.
 */
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "reports/standingsreport.h"
#include "tests/support/poolfixture.h"

#include <QTest>

using namespace report;
using testsupport::PoolFolder;

namespace {

/// A player as the scoring pass leaves one: names, numbers and the four team lists.
struct Player {
    // The tests fill this struct with positional brace lists, so the order of the fields matters.
    // A field added in the middle would shift the values of each list that reaches past it.
    std::string lastName;
    std::string firstName;
    int points = 0;
    int possiblePoints = 0;
    int tieBreaker = 0;
    // A lone comma is the stored form of a list without entries: it counts as 0 teams and prints
    // blank. Players given without lists therefore keep rows of normal height.
    std::string teamsLeft = ",";
    std::string teamsLeft4 = ",";
    std::string teamsLeft2 = ",";
    std::string teamsLeft1 = ",";
};

/// An open players table in a temporary pool folder.
class PlayersFixture {
public:
    // The table is opened from the folder that the first initializer has just made, so the folder
    // member must stay declared before the table member.
    PlayersFixture()
        : m_folder(PoolFolder::empty())
        , m_players(m_folder->open(pool::playersTableDef()))
    {
    }

    // Gives the tests the live table, both to pass to the report and to switch its sort index.
    pool::Table &table() { return *m_players; }

    // Stores one complete record: append starts it, the setters fill it and post ends the edit.
    // Records may be added in any order, since the report reads them through the table's index.
    void add(const Player &player)
    {
        pool::Table &players = *m_players;
        players.append();
        players.setText("LastName", player.lastName);
        players.setText("FirstName", player.firstName);
        players.setNumber("Points", player.points);
        players.setNumber("PossiblePoints", player.possiblePoints);
        players.setNumber("TieBreaker", player.tieBreaker);
        players.setText("TeamsLeft", player.teamsLeft);
        players.setText("TeamsLeft4", player.teamsLeft4);
        players.setText("TeamsLeft2", player.teamsLeft2);
        players.setText("TeamsLeft1", player.teamsLeft1);
        players.post();
    }

private:
    // Members are destroyed in reverse order, so the table goes before the folder that holds its
    // files.
    std::unique_ptr<PoolFolder> m_folder;
    std::unique_ptr<pool::Table> m_players;
};

// Only two flags need clearing, because the other optional columns are off by default. The name
// and points columns have no flag here and always remain.
StandingsOptions allOff()
{
    StandingsOptions options;
    options.showPossiblePoints = options.showTeamsLeft = false;
    return options;
}

// Switches on the four columns that are off by default and relies on the defaults for possible
// points and teams left.
StandingsOptions allOn()
{
    StandingsOptions options;
    options.showTeamsLeft4 = options.showTeamsLeft2 = options.showTeamsLeft1 = options.showTieBreaker = true;
    return options;
}

// Keeps duplicates and page order, so counting a value item's name gives the number of player rows
// on the page.
QStringList namesOn(const Page &page)
{
    QStringList names;
    for (const TextItem &item : page.texts)
        names.append(item.name);
    return names;
}

// Finds the item with this name, counting occurrences from zero, or returns null when there are
// too few. The pointer leads into the page's own list, so the page must outlive it.
const TextItem *itemOn(const Page &page, const QString &name, int occurrence = 0)
{
    for (const TextItem &item : page.texts) {
        // The counter drops only when the name matches. With occurrence 1, the first match
        // compares 1 with 0 and lowers it, and the second match compares 0 with 0 and is returned.
        if (item.name == name && occurrence-- == 0)
            return &item;
    }
    return nullptr;
}

/// Where each value item of the first row sits, left and width; every item is 17 high at the row's top + 4.
struct Placement {
    const char *name;
    qreal left;
    qreal width;
};

// Listed from left to right, which is the column order the expected value lists use. The last
// column ends at 900 + 45 = 945, inside the printable width of 960.
const Placement kValueItems[] = {
    {"PlayersName", 8, 141},  {"Points", 160, 41},      {"PossiblePoints", 216, 45}, {"TeamsLeft", 276, 45},
    {"TeamsLeft4", 340, 240}, {"TeamsLeft2", 592, 172}, {"ChampionLeft", 779, 113},  {"TieBreaker", 900, 45},
};

// The expected heading lists follow this order, and the row with all columns on uses this list
// whole. Most headings take two labels, one per line, while the name, points and champion headings
// have a single one.
const QStringList kHeadingItems{QStringLiteral("QRLabel2"),
                                QStringLiteral("PointsLabel"),
                                QStringLiteral("PossiblePointsLabel"),
                                QStringLiteral("PossiblePointsLabel2"),
                                QStringLiteral("TeamsLeftLabel"),
                                QStringLiteral("TeamsLeftLabel2"),
                                QStringLiteral("TeamsLeft4Label"),
                                QStringLiteral("TeamsLeft4Label2"),
                                QStringLiteral("TeamsLeft2Label"),
                                QStringLiteral("TeamsLeft2Label2"),
                                QStringLiteral("ChampionLeftLabel"),
                                QStringLiteral("TieLabel"),
                                QStringLiteral("TieLabel2")};

} // namespace

/// The standings layout: row values as the report computes them, the chosen columns at their fixed
/// places, the page header on every page, and the export table.
class TestStandingsReport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once per row, so the two must
    // be renamed together.
    void rowValues_data();
    void rowValues();
    void columnsFollowTheOptions_data();
    void columnsFollowTheOptions();
    void title_data();
    void title();
    void headerOnEveryPage();
    void emptyTableStillPrintsItsHeader();
    void rowsInTheTablesOrder();
    void longListsGrowTheirRow();
};

// In these rows the count is the number of commas less one, so empty entries count too:
// ",Alpha,,Beta," has four commas and gives 3. The short text is the stored list without its first
// and last character, or blank when the list is shorter than four characters.
void TestStandingsReport::rowValues_data()
{
    QTest::addColumn<QString>("teamsLeft");
    QTest::addColumn<QString>("shortList"); ///< stored in all three short lists
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("shortText");

    QTest::newRow("empty lists") << ","
                                 << ","
                                 << "0"
                                 << "";
    QTest::newRow("two teams") << ",Alpha,Beta,"
                               << ",Alpha,Beta,"
                               << "2"
                               << "Alpha,Beta";
    // The short list ",Al," has exactly four characters, the shortest length that still prints.
    QTest::newRow("empty entry counts") << ",Alpha,,Beta,"
                                        << ",Al,"
                                        << "3"
                                        << "Al";
    QTest::newRow("only an empty entry") << ",,"
                                         << ",,"
                                         << "1"
                                         << "";
    // Three characters fall below the limit, so the short lists print blank, while the count still
    // sees one team.
    QTest::newRow("shorter than four is blank") << ",A,"
                                                << ",A,"
                                                << "1"
                                                << "";
    // Only the outer commas go. The blanks around the name are part of the stored text and must
    // survive.
    QTest::newRow("blanks kept as stored") << ", Alpha ,Beta,"
                                           << ", Alpha ,"
                                           << "2"
                                           << " Alpha ";
    // These letters take more than one byte in UTF-8, so the row shows that cutting the ends
    // leaves the names intact.
    QTest::newRow("names beyond ASCII")
        << QStringLiteral(",Łódź Tech,Würzburg,") << QStringLiteral(",Łódź Tech,Würzburg,") << "2"
        << QStringLiteral("Łódź Tech,Würzburg");
    // The champion's list holds 25 characters and ends inside the name, on a character of two bytes.
    QTest::newRow("a list cut inside a name beyond ASCII")
        << QStringLiteral(",Bayerische Hochschule Würzburg,") << QStringLiteral(",Bayerische Hochschule Wü")
        << "1" << QStringLiteral("Bayerische Hochschule W");
}

// One list goes into all three short fields because the same cutting rule is expected of each.
void TestStandingsReport::rowValues()
{
    QFETCH(QString, teamsLeft);
    QFETCH(QString, shortList);
    QFETCH(QString, count);
    QFETCH(QString, shortText);
    PlayersFixture players;
    const std::string list = shortList.toStdString();
    // The tie-breaker of 0 must print as "0" and not as a blank. The apostrophe and the space in
    // the names must come through unchanged.
    players.add({"O'Neill", "Mary Ann", 42, 87, 0, teamsLeft.toStdString(), list, list, list});

    const StandingsRow row = standingsRow(players.table(), 0);
    QCOMPARE(row.name, QStringLiteral("O'Neill, Mary Ann"));
    QCOMPARE(row.points, QStringLiteral("42"));
    QCOMPARE(row.possiblePoints, QStringLiteral("87"));
    QCOMPARE(row.tieBreaker, QStringLiteral("0"));
    QCOMPARE(row.teamsLeft, count);
    QCOMPARE(row.teamsLeft4, shortText);
    QCOMPARE(row.teamsLeft2, shortText);
    QCOMPARE(row.championLeft, shortText);
}

// Each row names the value items, heading labels and export headers that one set of options should
// produce. The three lists must agree on the columns shown.
void TestStandingsReport::columnsFollowTheOptions_data()
{
    QTest::addColumn<StandingsOptions>("options");
    QTest::addColumn<QStringList>("values");   ///< value items printed, in column order
    QTest::addColumn<QStringList>("headings"); ///< heading labels printed
    QTest::addColumn<QStringList>("exported"); ///< headers of the export table

    QTest::newRow("defaults")
        << StandingsOptions{} << QStringList{"PlayersName", "Points", "PossiblePoints", "TeamsLeft"}
        << QStringList{"QRLabel2",       "PointsLabel",    "PossiblePointsLabel", "PossiblePointsLabel2",
                       "TeamsLeftLabel", "TeamsLeftLabel2"}
        << QStringList{"Name", "Points", "Possible Points", "# Teams Left"};
    QTest::newRow("all off: name and points only")
        << allOff() << QStringList{"PlayersName", "Points"} << QStringList{"QRLabel2", "PointsLabel"}
        << QStringList{"Name", "Points"};
    // The columns between points and the tie-breaker are hidden here, yet the tie-breaker must
    // still stand at 900 and not move left.
    StandingsOptions tieOnly = allOff();
    tieOnly.showTieBreaker = true;
    QTest::newRow("tie-breaker alone keeps its place")
        << tieOnly << QStringList{"PlayersName", "Points", "TieBreaker"}
        << QStringList{"QRLabel2", "PointsLabel", "TieLabel", "TieLabel2"}
        << QStringList{"Name", "Points", "Tie-Breaker Points"};
    // The champion column has a one-line heading, so it adds one label where the tie-breaker adds
    // two.
    StandingsOptions champion = allOff();
    champion.showTeamsLeft1 = true;
    QTest::newRow("champion alone") << champion << QStringList{"PlayersName", "Points", "ChampionLeft"}
                                    << QStringList{"QRLabel2", "PointsLabel", "ChampionLeftLabel"}
                                    << QStringList{"Name", "Points", "Champion Left"};
    QTest::newRow("all on") << allOn()
                            << QStringList{"PlayersName", "Points",     "PossiblePoints", "TeamsLeft",
                                           "TeamsLeft4",  "TeamsLeft2", "ChampionLeft",   "TieBreaker"}
                            << kHeadingItems
                            << QStringList{"Name",
                                           "Points",
                                           "Possible Points",
                                           "# Teams Left",
                                           "Teams Left in Final 4",
                                           "Teams Left in Championship Game",
                                           "Champion Left",
                                           "Tie-Breaker Points"};
}

// Looks up each known item on the page and collects the names found, so a column that is missing
// or should be hidden makes the lists differ.
void TestStandingsReport::columnsFollowTheOptions()
{
    QFETCH(StandingsOptions, options);
    QFETCH(QStringList, values);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, exported);
    PlayersFixture players;
    // Every field has a value that prints as text, so a shown column has no reason to be empty.
    players.add({"Lee", "Ann", 42, 87, 150, ",Alpha,Beta,", ",Alpha,Beta,", ",Alpha,Beta,", ",Alpha,"});

    const ReportDocument document = standingsReport(players.table(), QStringLiteral("2026"), options, {});
    QCOMPARE(document.pages.size(), 1);
    const Page &page = document.pages.first();
    QStringList printedValues;
    for (const Placement &placement : kValueItems) {
        const TextItem *item = itemOn(page, QLatin1String(placement.name));
        // No item means the column is hidden. The comparison after the loop decides whether that
        // was expected.
        if (!item)
            continue;
        // An item printed without text adds an empty string instead of its name, which matches no
        // expected entry and so fails the comparison.
        printedValues.append(item->text.isEmpty() ? QString() : QLatin1String(placement.name));
        // Shown columns stand where they always stand, whatever else is hidden.
        QCOMPARE(item->rect, QRectF(placement.left, 105 + 4, placement.width, 17));
    }
    QCOMPARE(printedValues, values);
    QStringList printedHeadings;
    for (const QString &name : kHeadingItems) {
        if (itemOn(page, name))
            printedHeadings.append(name);
    }
    QCOMPARE(printedHeadings, headings);
    QCOMPARE(document.data.headers, exported);
    QCOMPARE(document.data.rows.size(), 1);
    // The export row must have one cell per header, otherwise values would land under the wrong
    // heading.
    QCOMPARE(document.data.rows.first().size(), exported.size());
    QCOMPARE(document.data.rows.first().first(), QStringLiteral("Lee, Ann"));
}

void TestStandingsReport::title_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("title");
    QTest::newRow("year") << "2006"
                          << "2006 Kestra Basketball Tournament";
    // The year is put in front of a fixed text that starts with a space, so an empty year leaves
    // that space at the front.
    QTest::newRow("no year keeps the space") << ""
                                             << " Kestra Basketball Tournament";
}

// No players are needed, since the title belongs to the page header. The export title is only
// checked at its start, so more text may follow there.
void TestStandingsReport::title()
{
    QFETCH(QString, year);
    QFETCH(QString, title);
    PlayersFixture players;
    const ReportDocument document = standingsReport(players.table(), year, {}, {});
    QCOMPARE(itemOn(document.pages.first(), QStringLiteral("TitleLabel"))->text, title);
    QVERIFY(document.data.title.startsWith(title));
}

// Sixty players fill pages of 25, 25 and 10 rows. All columns are on so that every heading label
// can be looked for on every page.
void TestStandingsReport::headerOnEveryPage()
{
    PlayersFixture players;
    // The short names and empty lists keep each row at its normal height of 24, which the page
    // count depends on.
    for (int i = 0; i < 60; ++i)
        players.add({QStringLiteral("Player%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(), "A", i});
    const QDateTime printedAt(QDate(2026, 3, 19), QTime(9, 30));
    const ReportDocument document =
        standingsReport(players.table(), QStringLiteral("2026"), allOn(), printedAt);

    // 720 units of printable height: a 105 header and rows of 24 leave room for 25 rows a page.
    QCOMPARE(document.pages.size(), 3);
    // Letter paper on its side less half an inch at each edge leaves 10 by 7.5 inches. At 96 units
    // to the inch that is the 960 by 720 on which the positions below rest.
    QCOMPARE(document.pageLayout.orientation(), QPageLayout::Landscape);
    QCOMPARE(document.pageLayout.pageSize().id(), QPageSize::Letter);
    QCOMPARE(document.pageLayout.margins(QPageLayout::Inch), QMarginsF(0.5, 0.5, 0.5, 0.5));
    for (qsizetype p = 0; p < document.pages.size(); ++p) {
        const Page &page = document.pages.at(p);
        QCOMPARE(itemOn(page, QStringLiteral("TitleLabel"))->rect.top(), 4.0);
        QCOMPARE(itemOn(page, QStringLiteral("QRSysData1"))->text, QStringLiteral("March 19, 2026 9:30 AM"));
        // Pages are indexed from 0 but printed from 1.
        QCOMPARE(itemOn(page, QStringLiteral("QRSysData2"))->text, QStringLiteral("Page # %1").arg(p + 1));
        // The page number ends exactly at the right edge of the printable width.
        QCOMPARE(itemOn(page, QStringLiteral("QRSysData2"))->rect.right(), 960.0);
        QCOMPARE(itemOn(page, QStringLiteral("QRLabel1"))->text, QStringLiteral("Pool Standings"));
        QCOMPARE(itemOn(page, QStringLiteral("QRLabel1"))->rect.top(), 36.0);
        for (const QString &name : kHeadingItems)
            QVERIFY2(itemOn(page, name), qPrintable(name));
        // The second heading line starts 16 units below the first, and only that lower line is
        // underlined.
        QCOMPARE(itemOn(page, QStringLiteral("TieLabel"))->rect.topLeft(), QPointF(888, 72));
        QCOMPARE(itemOn(page, QStringLiteral("TieLabel2"))->rect.topLeft(), QPointF(904, 88));
        QVERIFY(itemOn(page, QStringLiteral("TieLabel2"))->font.underline());
        QVERIFY(!itemOn(page, QStringLiteral("TieLabel"))->font.underline());
        QCOMPARE(itemOn(page, QStringLiteral("TitleLabel"))->font.pointSizeF(), 22.0);
        QVERIFY(itemOn(page, QStringLiteral("TitleLabel"))->font.bold());
    }
    // The first two pages take 50 of the 60 players, which leaves 10 for the last.
    QCOMPARE(namesOn(document.pages.at(2)).count(QStringLiteral("PlayersName")), 10);
}

// Without players the report must still give one page with title and headings. The export table
// keeps its four default headers and has no rows.
void TestStandingsReport::emptyTableStillPrintsItsHeader()
{
    PlayersFixture players;
    const ReportDocument document = standingsReport(players.table(), QStringLiteral("2026"), {}, {});
    QCOMPARE(document.pages.size(), 1);
    const QStringList names = namesOn(document.pages.first());
    QVERIFY(names.contains(QStringLiteral("TitleLabel")));
    QVERIFY(names.contains(QStringLiteral("QRLabel2")));
    QVERIFY(!names.contains(QStringLiteral("PlayersName")));
    QVERIFY(document.data.rows.isEmpty());
    QCOMPARE(document.data.headers.size(), 4);
}

// The players are added out of order, with two sharing a last name and two pairs of equal values
// to separate, so each ordering has ties to settle.
void TestStandingsReport::rowsInTheTablesOrder()
{
    PlayersFixture players;
    players.add({"Cole", "Zed", 10});
    players.add({"Abel", "Amy", 30});
    players.add({"Baker", "Bo", 20});
    players.add({"Abel", "Al", 20});

    // Builds a new report at each call, so it sees whichever index is active then. Name and points
    // are joined into one text to check both at once.
    const auto printedNames = [&] {
        QStringList names;
        for (const QStringList &row : standingsReport(players.table(), {}, allOff(), {}).data.rows)
            names.append(row.first() + QLatin1Char(' ') + row.at(1));
        return names;
    };
    QCOMPARE(printedNames(), (QStringList{"Abel, Al 20", "Abel, Amy 30", "Baker, Bo 20", "Cole, Zed 10"}));
    // The first order is by last name, then first name. Index 1 puts the highest points first, and
    // the two players with 20 follow by name.
    players.table().setIndex(1);
    QCOMPARE(printedNames(), (QStringList{"Abel, Amy 30", "Abel, Al 20", "Baker, Bo 20", "Cole, Zed 10"}));
}

// A list too long for its column must wrap and make its row taller, and the next row must move
// down by the same amount.
void TestStandingsReport::longListsGrowTheirRow()
{
    PlayersFixture players;
    players.add(
        {"Lee", "Ann", 1, 1, 0, ",", ",North Carolina State,Southern California,Mississippi Valley,"});
    players.add({"Ray", "Bob"});
    StandingsOptions options = allOff();
    options.showTeamsLeft4 = true;
    // The page is copied, because the report it comes from is a temporary. A reference would leave
    // the item pointers below dangling.
    const Page page = standingsReport(players.table(), {}, options, {}).pages.first();

    const TextItem *list = itemOn(page, QStringLiteral("TeamsLeft4"));
    QVERIFY(list->wrap);
    QCOMPARE(list->rect.width(), 240.0);
    // One line is 17 high, so a height above 25.5 shows that the text takes more than one line.
    QVERIFY(list->rect.height() > 17 * 1.5);
    const qreal growth = list->rect.height() - 17;
    // The second player's row starts after the 105 header and the first row of 24 plus its growth,
    // and its items sit 4 lower. Without growth the name would be at 133.
    QCOMPARE(itemOn(page, QStringLiteral("PlayersName"), 1)->rect.top(), 105 + 24 + growth + 4);
}

// The pages carry fonts, and Qt's fonts need a GUI application object, which this macro creates.
QTEST_MAIN(TestStandingsReport)
#include "test_standingsreport.moc"
