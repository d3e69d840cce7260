#include "pool/slotmodel.h"
#include "reports/bandlayout.h"
#include "reports/exporters.h"
#include "reports/oddsreport.h"

#include <QTest>

#include <cmath>

using analysis::Analysis;
using analysis::PlayerOdds;
using analysis::RootingGame;
using namespace report;

Q_DECLARE_METATYPE(Analysis)

namespace {

constexpr qreal kPageWidth = 960;
constexpr qreal kPageHeight = 720;

PlayerOdds odds(const std::string &lastName, const std::string &firstName, double winProbability,
                std::int64_t points = 10)
{
    PlayerOdds player;
    player.lastName = lastName;
    player.firstName = firstName;
    player.points = points;
    player.maxPoints = points + 40;
    player.bestPlace = 1;
    player.worstPlace = 5;
    player.winProbability = winProbability;
    player.wins = std::uint64_t(winProbability * 1000);
    player.eliminated = winProbability == 0;
    if (player.eliminated)
        player.bestPlace = 2;
    return player;
}

Analysis exactRun(std::vector<PlayerOdds> players, int gamesLeft = 3)
{
    Analysis analysis;
    analysis.gamesLeft = gamesLeft;
    analysis.outcomes = std::uint64_t(1) << gamesLeft;
    analysis.players = std::move(players);
    return analysis;
}

/// Players Aa..Ad: the second one leads, the last is out, and the first and third share their chance.
Analysis fourPlayers()
{
    return exactRun(
        {odds("Aa", "Ann", 0.25), odds("Ab", "Bob", 0.5, 30), odds("Ac", "Cy", 0.25, 20), odds("Ad", "", 0)});
}

Analysis sampledWithUnprovedPlaces()
{
    Analysis analysis = fourPlayers();
    analysis.method = analysis::Method::Sampled;
    analysis.gamesLeft = 31;
    analysis.outcomes = std::uint64_t(1) << 31;
    analysis.samples = 1'000'000;
    analysis.randomSeed = 77;
    analysis.model = analysis::WinModel::Even;
    for (PlayerOdds &player : analysis.players)
        player.standardError = 0.0004;
    analysis.players[0].worstPlaceExact = false;
    analysis.players[3].bestPlaceExact = false;
    return analysis;
}

/// A game between two teams whose chances for each player are given in the players' order.
RootingGame game(const std::string &slot, const std::string &first, const std::string &second,
                 std::vector<std::array<double, 2>> chances)
{
    RootingGame result;
    result.slotName = slot;
    result.teams = {first, second};
    result.winProbability = std::move(chances);
    return result;
}

/// A large pool's analysis: `count` players with chances falling away from the leader, and `games` games
/// to cheer for, each moving every player's chance a little.
Analysis largePool(int count, int games, bool longNames)
{
    std::vector<PlayerOdds> players;
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += 1.0 / (i + 1);
    for (int i = 0; i < count; ++i) {
        const std::string last = longNames ? "Brzęczyszczykiewicz-Wolfeschlegelsteinhausen" : "Player";
        players.push_back(odds(last + std::to_string(i), "Mary Ann Elizabeth",
                               i % 7 == 6 ? 0 : 1.0 / (i + 1) / total, 1000 - i));
    }
    Analysis analysis = exactRun(std::move(players), 31);
    const std::string team = longNames ? "Southern Mississippi Valley State University " : "Team ";
    for (int g = 0; g < games; ++g) {
        std::vector<std::array<double, 2>> chances;
        for (const PlayerOdds &player : analysis.players)
            chances.push_back({player.winProbability * (1 + 0.1 * (g % 3)), player.winProbability * 0.8});
        analysis.rooting.push_back(game("B1_R2_" + std::to_string(10 + g % 16), team + std::to_string(2 * g),
                                        team + std::to_string(2 * g + 1), std::move(chances)));
    }
    return analysis;
}

const TextItem *itemOn(const Page &page, const QString &name, int occurrence = 0)
{
    for (const TextItem &item : page.texts) {
        if (item.name == name && occurrence-- == 0)
            return &item;
    }
    return nullptr;
}

QStringList textsOf(const ReportDocument &document, const QString &name)
{
    QStringList texts;
    for (const Page &page : document.pages) {
        for (const TextItem &item : page.texts) {
            if (item.name == name)
                texts.append(item.text);
        }
    }
    return texts;
}

/// One printed row of the player table: the texts of its items by name, and its bar's width (-1: none).
struct PrintedRow {
    QMap<QString, QString> texts;
    qreal bar = -1;
    qreal track = -1;
};

/// The rows of the player table in print order: each starts at its rank item.
QList<PrintedRow> printedRows(const ReportDocument &document)
{
    QList<PrintedRow> rows;
    for (const Page &page : document.pages) {
        for (const TextItem &item : page.texts) {
            if (item.name == QLatin1String("Rank"))
                rows.append(PrintedRow{});
            if (rows.isEmpty() || item.name.endsWith(QLatin1String("Heading")))
                continue;
            if (item.name == QLatin1String("WinBar"))
                rows.last().bar = item.rect.width();
            else if (item.name == QLatin1String("WinBarTrack"))
                rows.last().track = item.rect.width();
            else if (!item.name.startsWith(QLatin1String("Rooting")) &&
                     !item.name.startsWith(QLatin1String("If")))
                rows.last().texts.insert(item.name, item.text);
        }
    }
    return rows;
}

} // namespace

/// The who-can-still-win layout: rows in the engine's ranking with its figures and bars to scale, the
/// method said plainly, the rooting guide's choice of players, pages that hold 1,000 players, and the
/// table the data exports write.
class TestOddsReport : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheRanking_data();
    void rowsFollowTheRanking();
    void rootingGuideListsThePlayersAGameMoves_data();
    void rootingGuideListsThePlayersAGameMoves();
    void layoutStaysInsideThePage_data();
    void layoutStaysInsideThePage();
    void dataTableForTheExports();
};

void TestOddsReport::rowsFollowTheRanking_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QStringList>("names");   ///< in print order
    QTest::addColumn<QStringList>("places");  ///< best-worst, in print order
    QTest::addColumn<QStringList>("chances"); ///< in print order
    QTest::addColumn<bool>("errorColumn");    ///< the standard error printed
    QTest::addColumn<QString>("method");      ///< the method line's start
    QTest::addColumn<QString>("scale");       ///< the bar heading

    QTest::newRow("exact, ties broken by points")
        << fourPlayers() << QStringList{"Ab, Bob", "Ac, Cy", "Aa, Ann", "Ad"}
        << QStringList{"1-5", "1-5", "1-5", "2-5"} << QStringList{"50.00%", "25.00%", "25.00%", "0.00%"}
        << false << "Exact: every one of the 8 outcomes of the 3 games left counted."
        << "Chance to win (bar: 0 to 50%)";
    QTest::newRow("sampled, places not proved")
        << sampledWithUnprovedPlaces() << QStringList{"Ab, Bob", "Ac, Cy", "Aa, Ann", "Ad"}
        << QStringList{"1-5", "1-5", "1-~5", "~2-5"} << QStringList{"50.00%", "25.00%", "25.00%", "0.00%"}
        << true
        << "Sampled: 1,000,000 of the 2,147,483,648 outcomes of the 31 games left drawn at random (random "
           "seed 77)"
        << "Chance to win (bar: 0 to 50%)";
    Analysis final =
        exactRun({odds("Lee", "Al", 0.5, 90), odds("Ray", "Bo", 0.5, 90), odds("Cole", "Cy", 0, 70)}, 0);
    QTest::newRow("no games left, a shared win")
        << final << QStringList{"Lee, Al", "Ray, Bo", "Cole, Cy"} << QStringList{"1-5", "1-5", "2-5"}
        << QStringList{"50.00%", "50.00%", "0.00%"} << false
        << "Exact: no games are left, so every place is final."
        << "Chance to win (bar: 0 to 50%)";
    std::vector<PlayerOdds> many;
    for (int i = 0; i < 120; ++i)
        many.push_back(odds("P" + std::to_string(1000 + i), "", 1.0 / 120));
    QTest::newRow("a large pool scales the bars up")
        << exactRun(many) << QStringList{"P1000", "P1001", "P1002"} << QStringList{"1-5", "1-5", "1-5"}
        << QStringList{"0.83%", "0.83%", "0.83%"} << false << "Exact: every one"
        << "Chance to win (bar: 0 to 1%)";
}

void TestOddsReport::rowsFollowTheRanking()
{
    QFETCH(Analysis, analysis);
    QFETCH(QStringList, names);
    QFETCH(QStringList, places);
    QFETCH(QStringList, chances);
    QFETCH(bool, errorColumn);
    QFETCH(QString, method);
    QFETCH(QString, scale);

    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});
    const QList<PrintedRow> rows = printedRows(document);
    QCOMPARE(rows.size(), qsizetype(analysis.players.size()));
    const std::vector<int> ranking = analysis::rankedPlayers(analysis);
    const Page &first = document.pages.first();
    QVERIFY(itemOn(first, QStringLiteral("MethodLabel"))->text.startsWith(method));
    QCOMPARE(itemOn(first, QStringLiteral("WinBarHeading"))->text, scale);
    QCOMPARE(bool(itemOn(first, QStringLiteral("StandardErrorHeading"))), errorColumn);
    qreal barsPerShare = -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const PrintedRow &row = rows.at(r);
        const PlayerOdds &player = analysis.players[std::size_t(ranking[std::size_t(r)])];
        QCOMPARE(row.texts.value(QStringLiteral("Rank")), QString::number(r + 1));
        if (r < names.size()) {
            QCOMPARE(row.texts.value(QStringLiteral("PlayerName")), names.at(r));
            QCOMPARE(row.texts.value(QStringLiteral("BestPlace")) + QLatin1Char('-') +
                         row.texts.value(QStringLiteral("WorstPlace")),
                     places.at(r));
            QCOMPARE(row.texts.value(QStringLiteral("WinProbability")), chances.at(r));
        }
        QCOMPARE(row.texts.value(QStringLiteral("Points")), QString::number(player.points));
        QCOMPARE(row.texts.value(QStringLiteral("MaxPoints")), QString::number(player.maxPoints));
        QCOMPARE(row.texts.contains(QStringLiteral("StandardError")), errorColumn);
        if (player.eliminated) {
            QCOMPARE(row.texts.value(QStringLiteral("Status")), QStringLiteral("eliminated"));
            QCOMPARE(row.bar, -1.0);
            continue;
        }
        // Every bar is drawn to one scale, on a track of the full width.
        QVERIFY(row.bar > 0);
        QVERIFY(row.bar <= row.track);
        if (barsPerShare < 0)
            barsPerShare = row.bar / player.winProbability;
        QVERIFY(std::abs(row.bar / player.winProbability - barsPerShare) < 1e-6);
    }
}

void TestOddsReport::rootingGuideListsThePlayersAGameMoves_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QStringList>("listed");    ///< names in the first block, in print order
    QTest::addColumn<QStringList>("boldSides"); ///< per listed player: "first" or "second" printed bold
    QTest::addColumn<QString>("remark");        ///< the block's closing remark, if any

    Analysis moved = fourPlayers();
    // Ann's chance moves too little to list, Bob's most, Cy's least of those listed; the eliminated player
    // cannot win either way.
    moved.rooting.push_back(
        game("R6_01", "Alpha", "Beta", {{0.2504, 0.25}, {0.9, 0.1}, {0.26, 0.24}, {0, 0}}));
    QTest::newRow("a change of 0.1 points or more")
        << moved << QStringList{"Ab, Bob", "Ac, Cy"} << QStringList{"first", "first"} << QString();

    Analysis still = fourPlayers();
    still.rooting.push_back(
        game("Champion", "Alpha", "Beta", {{0.25, 0.25}, {0.5, 0.5}, {0.25, 0.25}, {0, 0}}));
    QTest::newRow("nobody moved") << still << QStringList{} << QStringList{}
                                  << "No player's chances change by 0.1 percentage points or more.";

    std::vector<PlayerOdds> players;
    std::vector<std::array<double, 2>> chances;
    for (int i = 0; i < 20; ++i) {
        players.push_back(odds("P" + std::to_string(10 + i), "", 0.05));
        // The later players move more; the first five not at all.
        const double shift = i < 5 ? 0 : 0.001 * i;
        chances.push_back({0.05 - shift, 0.05 + shift});
    }
    Analysis crowded = exactRun(players);
    crowded.rooting.push_back(game("B2_R3_04", "Alpha", "Beta", chances));
    QStringList mostMoved;
    for (int i = 8; i < 20; ++i)
        mostMoved << QStringLiteral("P%1").arg(10 + i);
    QTest::newRow("too many: those moving most, in ranking order")
        << crowded << mostMoved << QStringList(12, QStringLiteral("second"))
        << "and 3 more players whose chances change less";
}

void TestOddsReport::rootingGuideListsThePlayersAGameMoves()
{
    QFETCH(Analysis, analysis);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, boldSides);
    QFETCH(QString, remark);

    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});
    QCOMPARE(document.pages.size(), 2);
    const Page &page = document.pages.last();
    QCOMPARE(itemOn(page, QStringLiteral("ReportLabel"))->text, QStringLiteral("Whom to Cheer For"));
    QCOMPARE(itemOn(page, QStringLiteral("QRSysData2"))->text, QStringLiteral("Page # 2"));
    const int round = pool::roundOfSlotField(analysis.rooting.front().slotName) - 1;
    QCOMPARE(itemOn(page, QStringLiteral("GameLabel"))->text,
             QStringLiteral("Round %1: Alpha v Beta").arg(round));
    QCOMPARE(itemOn(page, QStringLiteral("IfFirstWinsHeading"))->text, QStringLiteral("If Alpha wins"));
    QStringList names;
    QStringList bold;
    for (int i = 0; const TextItem *name = itemOn(page, QStringLiteral("RootingName"), i); ++i) {
        names << name->text;
        const bool first = itemOn(page, QStringLiteral("IfFirstWins"), i)->font.bold();
        const bool second = itemOn(page, QStringLiteral("IfSecondWins"), i)->font.bold();
        QVERIFY(first != second);
        bold << (first ? QStringLiteral("first") : QStringLiteral("second"));
    }
    QCOMPARE(names, listed);
    QCOMPARE(bold, boldSides);
    const TextItem *closing = itemOn(page, QStringLiteral("RootingRemark"));
    QCOMPARE(closing ? closing->text : QString(), remark);
}

void TestOddsReport::layoutStaysInsideThePage_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<int>("playerPages");

    QTest::newRow("one player, nothing to cheer for") << exactRun({odds("Lee", "Al", 1)}, 0) << 1;
    // 720 units: a header of about 122 leaves room for 33 rows of 18 a page.
    QTest::newRow("1,000 players, 31 games") << largePool(1000, 31, false) << 31;
    QTest::newRow("long names and teams") << largePool(60, 7, true) << 2;
}

void TestOddsReport::layoutStaysInsideThePage()
{
    QFETCH(Analysis, analysis);
    QFETCH(int, playerPages);
    const QDateTime printedAt(QDate(2026, 3, 19), QTime(9, 30));
    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), printedAt);

    QCOMPARE(printableHeight(document.pageLayout), kPageHeight);
    QCOMPARE(document.pageLayout.orientation(), QPageLayout::Landscape);
    QCOMPARE(textsOf(document, QStringLiteral("PlayerName")).size(), qsizetype(analysis.players.size()));
    QCOMPARE(textsOf(document, QStringLiteral("GameLabel")).size(), qsizetype(analysis.rooting.size()));
    const QRectF page(0, 0, kPageWidth, kPageHeight);
    for (qsizetype p = 0; p < document.pages.size(); ++p) {
        const Page &onPage = document.pages.at(p);
        for (const TextItem &item : onPage.texts)
            QVERIFY2(page.contains(item.rect), qPrintable(QStringLiteral("page %1: %2 at %3,%4 %5x%6")
                                                              .arg(p + 1)
                                                              .arg(item.name)
                                                              .arg(item.rect.x())
                                                              .arg(item.rect.y())
                                                              .arg(item.rect.width())
                                                              .arg(item.rect.height())));
        for (const LineItem &line : onPage.lines)
            QVERIFY(page.contains(line.line.p1()) && page.contains(line.line.p2()));
        QCOMPARE(itemOn(onPage, QStringLiteral("QRSysData2"))->text, QStringLiteral("Page # %1").arg(p + 1));
        QCOMPARE(itemOn(onPage, QStringLiteral("QRSysData1"))->text,
                 QStringLiteral("March 19, 2026 9:30 AM"));
        QCOMPARE(itemOn(onPage, QStringLiteral("TitleLabel"))->text,
                 QStringLiteral("2026 Kestra Basketball Tournament"));
        const bool playersPage = p < playerPages;
        QCOMPARE(itemOn(onPage, QStringLiteral("ReportLabel"))->text,
                 playersPage ? QStringLiteral("Who Can Still Win") : QStringLiteral("Whom to Cheer For"));
        // Each page repeats its section's headings, and holds rows of its own section only.
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("PlayerNameHeading"))), playersPage);
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("PlayerName"))), playersPage);
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("GameLabel"))), !playersPage);
    }
    QCOMPARE(document.pages.size() > playerPages, !analysis.rooting.empty());
}

void TestOddsReport::dataTableForTheExports()
{
    Analysis analysis = sampledWithUnprovedPlaces();
    analysis.rooting.push_back(
        game("R6_01", "Alpha", "Beta", {{0.5, 0}, {0.25, 0.75}, {0.25, 0.25}, {0, NAN}}));
    const DataTable table = oddsReport(analysis, QStringLiteral("2026"), {}).data;

    QCOMPARE(table.title, QStringLiteral("2026 Kestra Basketball Tournament - Who Can Still Win"));
    QCOMPARE(table.headers,
             (QStringList{"Last Name", "First Name", "Points", "Max Points", "Best Place", "Worst Place",
                          "Best Proved", "Worst Proved", "Wins", "Ties", "Win %", "Standard Error %",
                          "Eliminated", "R6_01 if Alpha wins (Win %)", "R6_01 if Beta wins (Win %)"}));
    QCOMPARE(table.numeric, (QList<bool>{false, false, true, true, true, true, false, false, true, true, true,
                                         true, false, true, true}));
    QCOMPARE(table.rows.size(), 4);
    QCOMPARE(table.rows.at(0), (QStringList{"Ab", "Bob", "30", "70", "1", "5", "yes", "yes", "500", "0",
                                            "50.0000", "0.0400", "no", "25.0000", "75.0000"}));
    QCOMPARE(table.rows.at(2), (QStringList{"Aa", "Ann", "10", "50", "1", "5", "yes", "no", "250", "0",
                                            "25.0000", "0.0400", "no", "50.0000", "0.0000"}));
    // A result a sampled run never drew has no figure.
    QCOMPARE(table.rows.at(3).mid(12), (QStringList{"yes", "0.0000", ""}));
    const QByteArray csv = toCsv(table);
    QVERIFY(csv.contains("R6_01 if Beta wins (Win %)\r\nAb,Bob,30,70,"));
    QVERIFY(!toXlsx(table).isEmpty());
}

QTEST_MAIN(TestOddsReport)
#include "test_oddsreport.moc"
