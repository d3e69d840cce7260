/*
 * Builds Analysis values by hand, lays them out with oddsReport, and checks the result three ways:
 * as positioned items on pages, as the data table, and as exported text, HTML, CSV and XLSX bytes.
 * The builders stack: odds makes one player, exactRun wraps players into an exact run, and later
 * helpers turn that into a sampled, prize-paying, large or extreme pool. Tests find printed items
 * by name through itemOn, textsOf and printedRows. Per-player figures follow the order of
 * Analysis::players, while the printed rows follow the ranking, so expected values must be written
 * in the right one of the two orders.
 */
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "reports/bandlayout.h"
#include "reports/exporters.h"
#include "reports/exportformat.h"
#include "reports/oddsreport.h"
#include "reports/textmetrics.h"

#include <QTest>

#include <cmath>

using analysis::Analysis;
using analysis::PlayerOdds;
using analysis::RootingGame;
using namespace report;

// The test tables carry these types as columns, so addColumn and QFETCH need them known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Analysis)
Q_DECLARE_METATYPE(pool::ScoringRule)
Q_DECLARE_METATYPE(std::vector<analysis::HowToWin>)

namespace {

// The page box every item must lie in, with its origin at the top left. The height is also
// compared with the document's own printable height, so a change of paper or margins shows up
// there first.
constexpr qreal kPageWidth = 960;
constexpr qreal kPageHeight = 720;

// One player with figures derived from the chance: 0.25 gives 250 wins, as if out of 1,000, and 30
// points give a maximum of 70. The expected strings further down rest on these rules. A chance of
// exactly 0 marks the player eliminated and moves the best place from 1 to 2, which is why such
// players print as 2|5.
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
    player.bestPlaceRange = {1, 1};
    player.worstPlaceRange = {5, 5};
    player.winProbability = winProbability;
    // The conversion drops the fraction: a chance of 1/120 gives 8 wins, not 8.33.
    player.wins = std::uint64_t(winProbability * 1000);
    player.eliminated = winProbability == 0;
    if (player.eliminated)
        player.bestPlaceRange = {2, 2};
    // Taken from the range again, since the eliminated case has just changed it; place and range
    // agree for both kinds of player.
    player.bestPlace = player.bestPlaceRange[0];
    return player;
}

// An exact run has one outcome for each way the games left can go, 2 to the power of gamesLeft: 3
// games give 8, and 0 games give the single final outcome. gamesLeft must stay below 64.
Analysis exactRun(std::vector<PlayerOdds> players, int gamesLeft = 3)
{
    Analysis analysis;
    analysis.gamesLeft = gamesLeft;
    // Widened before the shift, because 31 games give 2,147,483,648, one more than a 32-bit int
    // holds.
    analysis.outcomes = std::uint64_t(1) << gamesLeft;
    analysis.players = std::move(players);
    return analysis;
}

/// Players Aa..Ad: the second one leads, the last is out, and the first and third share their chance.
Analysis fourPlayers()
{
    // The vector order differs from the print order on purpose of the checks: the ranking is Ab,
    // Ac, Aa, Ad, or indices 1, 2, 0, 3. Ac comes before Aa because equal chances are split by
    // points, 20 against 10.
    return exactRun(
        {odds("Aa", "Ann", 0.25), odds("Ab", "Bob", 0.5, 30), odds("Ac", "Cy", 0.25, 20), odds("Ad", "", 0)});
}

// The same four players as a sampled run that left two places open: Aa's worst and Ad's best. Each
// standard error of 0.0004 is exported as 0.0400 percent.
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
    // Places an outcome reached, and how far the truth may lie from them.
    analysis.players[0].worstPlaceExact = false;
    // For a worst place, the one reached is the near end of the range, as the truth can only be as
    // bad or worse: 4 was seen, 6 is possible. The page prints 4–6; the data table gives 4 and
    // both ends.
    analysis.players[0].worstPlace = 4;
    analysis.players[0].worstPlaceRange = {4, 6};
    analysis.players[3].bestPlaceExact = false;
    // For a best place it is the other way round: 3 was reached and the truth may be better, so
    // the range runs from 2 to 3.
    analysis.players[3].bestPlace = 3;
    analysis.players[3].bestPlaceRange = {2, 3};
    return analysis;
}

/// The pool pays 70% and 30% of a pot of four fees of 10.00: each player has a quarter's chance of second
/// place besides their chance of first, and the money expected from both.
Analysis withPrizes(Analysis analysis)
{
    // Money is in hundredths, so 1000 is a fee of 10.00, and shares are in hundredths of a
    // percent, so 7000 is 70%. The shares add up to 10000.
    analysis.prizes = pool::PrizeTable{1000, pool::PrizeTable::Kind::Shares, {7000, 3000}};
    const bool sampled = analysis.method == analysis::Method::Sampled;
    for (PlayerOdds &player : analysis.players) {
        player.placeProbabilities = {player.winProbability, 0.25};
        // Four fees make a pot of 4000, of which 70% is 2800 and 30% is 1200. Bob's 0.5 gives 1400
        // + 300 = 1700, printed as 17.00; Ann's 0.25 gives 700 + 300 = 1000. The two amounts stay
        // fixed for a pool of another size, so expected money is compared only in the four-player
        // cases.
        player.expectedPrize = player.winProbability * 2800 + 0.25 * 1200;
        // Errors are filled in for a sampled run alone; an exact run leaves them at their
        // defaults. 0.004 is 0.40 percentage points, and 40 is 0.40 in money: the two print alike
        // but have different units.
        if (sampled) {
            player.placeStandardErrors = {0.004, 0.004};
            player.expectedPrizeError = 40;
        }
    }
    return analysis;
}

/// A game between two teams whose chances for each player are given in the players' order.
RootingGame game(const std::string &slot, const std::string &first, const std::string &second,
                 std::vector<std::array<double, 2>> chances)
{
    // In each pair the first number is the player's chance to win the pool if the first team wins
    // the game, the second if the second team does. The pairs line up with Analysis::players, not
    // with the ranking.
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
    // Player i weighs 1/(i + 1), divided by the sum of all the weights so that the chances stay
    // below 1. The sum has to be known before the first player is made, hence the two loops.
    std::vector<PlayerOdds> players;
    double total = 0;
    for (int i = 0; i < count; ++i)
        total += 1.0 / (i + 1);
    for (int i = 0; i < count; ++i) {
        const std::string last = longNames ? "Brzęczyszczykiewicz-Wolfeschlegelsteinhausen" : "Player";
        // Every seventh player, from index 6 on, gets chance 0 and is thereby eliminated: 142 of
        // 1,000. Their weight is not shared out again, so the chances add up to less than 1.
        // Points fall by one per player, so no two in a pool have equal points.
        players.push_back(odds(last + std::to_string(i), "Mary Ann Elizabeth",
                               i % 7 == 6 ? 0 : 1.0 / (i + 1) / total, 1000 - i));
    }
    Analysis analysis = exactRun(std::move(players), 31);
    const std::string team = longNames ? "Southern Mississippi Valley State University " : "Team ";
    for (int g = 0; g < games; ++g) {
        // The first team's win is the better result for each player still in the running: it
        // multiplies the chance by 1, 1.1 or 1.2 depending on the game, while the second team's
        // win leaves 0.8 of it. Eliminated players stay at 0 both ways.
        std::vector<std::array<double, 2>> chances;
        for (const PlayerOdds &player : analysis.players)
            chances.push_back({player.winProbability * (1 + 0.1 * (g % 3)), player.winProbability * 0.8});
        // The number after B1_R2_ runs from 10 to 25 and then starts again, so game 16 shares its
        // slot with game 0. The team names, numbered 2g and 2g + 1, still tell the games apart.
        analysis.rooting.push_back(game("B1_R2_" + std::to_string(10 + g % 16), team + std::to_string(2 * g),
                                        team + std::to_string(2 * g + 1), std::move(chances)));
    }
    return analysis;
}

// Finds the item of that name with the given zero-based occurrence, in drawing order, or null when
// there are fewer; loops over i end on that null. The pointer leads into the page's own list, so
// the document must outlive it.
const TextItem *itemOn(const Page &page, const QString &name, int occurrence = 0)
{
    for (const TextItem &item : page.texts) {
        // The name is tested first, so the countdown moves on a match only.
        if (item.name == name && occurrence-- == 0)
            return &item;
    }
    return nullptr;
}

// Runs through the pages in order, so the list shows both how often a name was printed in the
// whole document and in what sequence.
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
    // Keyed by item name, so of two texts with the same name in one row the later one stays.
    QMap<QString, QString> texts;
    qreal bar = -1;
    qreal track = -1;
};

/// The rows of the player table in print order: each starts at its rank item.
QList<PrintedRow> printedRows(const ReportDocument &document)
{
    // Items carry no row number, so each one is credited to the latest Rank item before it. That
    // works as long as Rank is drawn first in its row. Texts drawn after the last row, such as the
    // legend, land in the last row too, under their own names, and do not disturb the columns
    // being checked.
    QList<PrintedRow> rows;
    for (const Page &page : document.pages) {
        for (const TextItem &item : page.texts) {
            if (item.name == QLatin1String("Rank"))
                rows.append(PrintedRow{});
            // Skips what is drawn before the first row, where there is no row to add to, and the
            // column headings that later pages repeat.
            if (rows.isEmpty() || item.name.endsWith(QLatin1String("Heading")))
                continue;
            // Bars are found among the text items; their figure is the width of the rectangle, not
            // a text.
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
    // Qt Test runs each private slot as a test, and calls the slot of the same name ending in
    // _data first to fill its table. The pairs must keep matching names.
    void rowsFollowTheRanking_data();
    void rowsFollowTheRanking();
    void rootingGuideListsThePlayersAGameMoves_data();
    void rootingGuideListsThePlayersAGameMoves();
    void layoutStaysInsideThePage_data();
    void layoutStaysInsideThePage();
    void prizesPage_data();
    void prizesPage();
    void howAPlayerCanStillWin();
    void textAndHtmlCarryTheReport();
    void dataTableForTheExports();
    void headingsNameTheRule_data();
    void headingsNameTheRule();
};

// Names, places and chances may cover just the first rows of a pool; the test compares as many
// rows as there are names and checks the remaining rows against the analysis itself.
void TestOddsReport::rowsFollowTheRanking_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QStringList>("names");   ///< in print order
    QTest::addColumn<QStringList>("places");  ///< best|worst, in print order
    QTest::addColumn<QStringList>("chances"); ///< in print order
    QTest::addColumn<bool>("errorColumn");    ///< the standard error printed
    QTest::addColumn<QString>("method");      ///< the method line's start
    QTest::addColumn<QString>("scale");       ///< the bar heading
    QTest::addColumn<QString>("legend");      ///< the start of the line under the table

    // Compared as a prefix, so it may stop in mid-sentence; the legend's end, which names the
    // bar's scale, is checked on its own.
    const QString exactLegend = QStringLiteral("Wins: the outcomes in which the player finishes first alone; "
                                               "Ties: those in which they share first place. Win: the chance "
                                               "to win, each outcome weighted by how likely the seed model");
    QTest::newRow("exact, ties broken by points")
        << fourPlayers() << QStringList{"Ab, Bob", "Ac, Cy", "Aa, Ann", "Ad"}
        << QStringList{"1|5", "1|5", "1|5", "2|5"} << QStringList{"50.00%", "25.00%", "25.00%", "0.00%"}
        << false << "Exact: every one of the 8 outcomes of the 3 games left counted."
        << "Bar: 0 to 50%" << exactLegend;
    // Covers what sampling changes on the page: the method line gives the samples, the outcomes
    // and the seed, an error column appears, and the two open places print as ranges. The Even
    // model also changes the legend's explanation of Win.
    QTest::newRow("sampled, places not proved")
        << sampledWithUnprovedPlaces() << QStringList{"Ab, Bob", "Ac, Cy", "Aa, Ann", "Ad"}
        << QStringList{"1|5", "1|5", "1|4–6", "2–3|5"} << QStringList{"50.00%", "25.00%", "25.00%", "0.00%"}
        << true
        << "Sampled: 1,000,000 of the 2,147,483,648 outcomes of the 31 games left drawn at random (random "
           "seed 77)"
        << "Bar: 0 to 50%"
        << "Wins and Ties count samples: those in which the player finishes first alone, and those in which "
           "they share first place. Win: the chance to win, every outcome as likely as any other";
    // Zero games left is still an exact run, with one outcome, but the method line has wording of
    // its own for it. Two leaders at 0.5 stand for a shared first place.
    Analysis final =
        exactRun({odds("Lee", "Al", 0.5, 90), odds("Ray", "Bo", 0.5, 90), odds("Cole", "Cy", 0, 70)}, 0);
    QTest::newRow("no games left, a shared win")
        << final << QStringList{"Lee, Al", "Ray, Bo", "Cole, Cy"} << QStringList{"1|5", "1|5", "2|5"}
        << QStringList{"50.00%", "50.00%", "0.00%"} << false
        << "Exact: no games are left, so every place is final."
        << "Bar: 0 to 50%" << exactLegend;
    // Each chance is 0.83%, so bars on a scale of 0 to 50% would hardly show; the expected scale
    // is 0 to 1%. Chances and points are equal throughout, and the four-digit numbers make name
    // order and vector order the same.
    std::vector<PlayerOdds> many;
    for (int i = 0; i < 120; ++i)
        many.push_back(odds("P" + std::to_string(1000 + i), "", 1.0 / 120));
    QTest::newRow("a large pool scales the bars up")
        << exactRun(many) << QStringList{"P1000", "P1001", "P1002"} << QStringList{"1|5", "1|5", "1|5"}
        << QStringList{"0.83%", "0.83%", "0.83%"} << false << "Exact: every one"
        << "Bar: 0 to 1%" << exactLegend;
}

// Checks the legend first, then the first page's headings, then each row against the player the
// ranking puts there.
void TestOddsReport::rowsFollowTheRanking()
{
    QFETCH(Analysis, analysis);
    QFETCH(QStringList, names);
    QFETCH(QStringList, places);
    QFETCH(QStringList, chances);
    QFETCH(bool, errorColumn);
    QFETCH(QString, method);
    QFETCH(QString, scale);
    QFETCH(QString, legend);

    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});
    const QList<PrintedRow> rows = printedRows(document);

    // Under the last row: what Wins, Ties and Win mean, the bar's scale, and what a range of places means
    // when there is one.
    const Page &last = document.pages.last();
    const TextItem *lastName = nullptr;
    // Walks to the last name on the page, so that the legend can be shown to start below the whole
    // table rather than below its first row.
    for (int i = 0; const TextItem *name = itemOn(last, QStringLiteral("PlayerName"), i); ++i)
        lastName = name;
    const TextItem *meaning = itemOn(last, QStringLiteral("LegendLabel"));
    QVERIFY(lastName && meaning && meaning->rect.top() >= lastName->rect.bottom());
    QVERIFY2(meaning->text.startsWith(legend), qPrintable(meaning->text));
    // "Bar: 0 to " is ten characters long, so mid(10) leaves the upper end: "Bar: 0 to 50%" gives
    // "50%". The heading and the legend must name the same scale.
    QVERIFY(meaning->text.endsWith(QStringLiteral("its full width stands for %1.").arg(scale.mid(10))));
    // The second legend line exists only if some place is printed as a range. The en dash in the
    // expected places tells which cases those are; otherwise a missing item counts as an empty
    // text.
    const TextItem *ranges = itemOn(last, QStringLiteral("LegendLabel"), 1);
    QCOMPARE(
        ranges ? ranges->text : QString(),
        places.join(QString()).contains(QChar(0x2013))
            ? QStringLiteral("A best or worst place written as a range is not proved: the true place lies "
                             "within it.")
            : QString());
    QCOMPARE(rows.size(), qsizetype(analysis.players.size()));
    // Turns a row number into an index into players: for the four players, row 0 is index 1 and
    // row 2 is index 0.
    const std::vector<int> ranking = analysis::rankedPlayers(analysis);
    const Page &first = document.pages.first();
    QVERIFY(itemOn(first, QStringLiteral("MethodLabel"))->text.startsWith(method));
    QCOMPARE(itemOn(first, QStringLiteral("WinBarHeading"))->text, scale);
    // The heading's presence is the check: the column has to be absent altogether in an exact run,
    // not just empty.
    QCOMPARE(bool(itemOn(first, QStringLiteral("StandardErrorHeading"))), errorColumn);
    // Bar width per unit of chance, set by the first row that has a bar; -1 means not yet known.
    qreal barsPerShare = -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const PrintedRow &row = rows.at(r);
        const PlayerOdds &player = analysis.players[std::size_t(ranking[std::size_t(r)])];
        QCOMPARE(row.texts.value(QStringLiteral("Rank")), QString::number(r + 1));
        if (r < names.size()) {
            QCOMPARE(row.texts.value(QStringLiteral("PlayerName")), names.at(r));
            // Joined with a bar character to match the table's form, such as 1|4–6.
            QCOMPARE(row.texts.value(QStringLiteral("BestPlace")) + QLatin1Char('|') +
                         row.texts.value(QStringLiteral("WorstPlace")),
                     places.at(r));
            QCOMPARE(row.texts.value(QStringLiteral("WinProbability")), chances.at(r));
        }
        QCOMPARE(row.texts.value(QStringLiteral("Points")), QString::number(player.points));
        QCOMPARE(row.texts.value(QStringLiteral("MaxPoints")), QString::number(player.maxPoints));
        QCOMPARE(row.texts.contains(QStringLiteral("StandardError")), errorColumn);
        // An eliminated player has a status in place of a bar. Leaving the loop body here also
        // keeps the divisions below from dividing by a chance of 0.
        if (player.eliminated) {
            QCOMPARE(row.texts.value(QStringLiteral("Status")), QStringLiteral("eliminated"));
            QCOMPARE(row.bar, -1.0);
            continue;
        }
        // Every bar is drawn to one scale, on a track of the full width.
        QVERIFY(row.bar > 0);
        QVERIFY(row.bar <= row.track);
        // If a bar of 200 units stands for a chance of 0.5, one for 0.25 must be 100 wide: both
        // give 400. The comparison holds the rows to one common ratio, without fixing what that
        // ratio is.
        if (barsPerShare < 0)
            barsPerShare = row.bar / player.winProbability;
        QVERIFY(std::abs(row.bar / player.winProbability - barsPerShare) < 1e-6);
    }
}

// The limit for being listed is a difference of 0.1 percentage points, 0.001 as a chance, between
// the two results of the game.
void TestOddsReport::rootingGuideListsThePlayersAGameMoves_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QStringList>("listed");    ///< names in the first block, in print order
    QTest::addColumn<QStringList>("boldSides"); ///< per listed player: "first" or "second" printed bold
    QTest::addColumn<QString>("remark");        ///< the block's closing remark, if any
    QTest::addColumn<QString>("gameLabel");     ///< the game as the block names it

    // In player order the differences are 0.0004, 0.8, 0.02 and 0, so only Bob and Cy reach 0.001.
    Analysis moved = fourPlayers();
    // Ann's chance moves too little to list, Bob's most, Cy's least of those listed; the eliminated player
    // cannot win either way.
    moved.rooting.push_back(
        game("R6_01", "Alpha", "Beta", {{0.2504, 0.25}, {0.9, 0.1}, {0.26, 0.24}, {0, 0}}));
    QTest::newRow("a change of 0.1 points or more")
        << moved << QStringList{"Ab, Bob", "Ac, Cy"} << QStringList{"first", "first"} << QString()
        << "Round 6: Alpha v Beta";

    // Equal chances either way leave the block without rows, and the remark takes their place. The
    // slot here has no round number in it, and its name is printed as it is.
    Analysis still = fourPlayers();
    still.rooting.push_back(
        game("Champion", "Alpha", "Beta", {{0.25, 0.25}, {0.5, 0.5}, {0.25, 0.25}, {0, 0}}));
    QTest::newRow("nobody moved") << still << QStringList{} << QStringList{}
                                  << "No player's chances change by 0.1 percentage points or more."
                                  << "Champion: Alpha v Beta";

    // Twenty players with equal chances, so that only the size of the change decides who is listed
    // and who is left to the remark.
    std::vector<PlayerOdds> players;
    std::vector<std::array<double, 2>> chances;
    for (int i = 0; i < 20; ++i) {
        players.push_back(odds("P" + std::to_string(10 + i), "", 0.05));
        // The later players move more; the first five not at all.
        const double shift = i < 5 ? 0 : 0.001 * i;
        // The two results differ by twice the shift: 1 percentage point for i = 5, and 3.8 for i =
        // 19. The second team's win is the better one for each player who moves.
        chances.push_back({0.05 - shift, 0.05 + shift});
    }
    Analysis crowded = exactRun(players);
    crowded.rooting.push_back(game("B2_R3_04", "Alpha", "Beta", chances));
    QStringList mostMoved;
    // Fifteen players move and twelve fit, so i = 8 to 19, printed as P18 to P29, are listed. The
    // three left over, i = 5 to 7, move by at least a whole point and are counted in the remark.
    for (int i = 8; i < 20; ++i)
        mostMoved << QStringLiteral("P%1").arg(10 + i);
    QTest::newRow("too many: those moving most, in ranking order")
        << crowded << mostMoved << QStringList(12, QStringLiteral("second"))
        << "and 3 more players whose chances change less"
        << "Round 3: Alpha v Beta";
}

// Reads the first game block on the last page and pairs the i-th name with the i-th figure of each
// column, which relies on each listed row having both figures.
void TestOddsReport::rootingGuideListsThePlayersAGameMoves()
{
    QFETCH(Analysis, analysis);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, boldSides);
    QFETCH(QString, remark);
    QFETCH(QString, gameLabel);

    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});
    // One page of players and one for the single game, which makes the last page the rooting
    // guide.
    QCOMPARE(document.pages.size(), 2);
    const Page &page = document.pages.last();
    QCOMPARE(itemOn(page, QStringLiteral("ReportLabel"))->text, QStringLiteral("Whom to Cheer For"));
    QCOMPARE(itemOn(page, QStringLiteral("QRSysData2"))->text, QStringLiteral("Page # 2"));
    QCOMPARE(itemOn(page, QStringLiteral("GameLabel"))->text, gameLabel);
    QCOMPARE(itemOn(page, QStringLiteral("IfFirstWinsHeading"))->text, QStringLiteral("If Alpha wins"));
    QStringList names;
    QStringList bold;
    for (int i = 0; const TextItem *name = itemOn(page, QStringLiteral("RootingName"), i); ++i) {
        names << name->text;
        const bool first = itemOn(page, QStringLiteral("IfFirstWins"), i)->font.bold();
        const bool second = itemOn(page, QStringLiteral("IfSecondWins"), i)->font.bold();
        // Exactly one side is bold in a listed row: a player whose chances were the same either
        // way would not be listed.
        QVERIFY(first != second);
        bold << (first ? QStringLiteral("first") : QStringLiteral("second"));
    }
    QCOMPARE(names, listed);
    QCOMPARE(bold, boldSides);
    // A block without a remark has no such item, which is compared as an empty text.
    const TextItem *closing = itemOn(page, QStringLiteral("RootingRemark"));
    QCOMPARE(closing ? closing->text : QString(), remark);
}

/// An analysis whose figures are as wide as they get: counts of 2^63 outcomes, places near a thousand, a
/// certain winner (the bar's scale is 100%), points in the billions.
Analysis widestFigures()
{
    // Starts from an ordinary pool and overwrites its figures. The games keep the chances
    // largePool worked out beforehand, so the rooting guide still has changes to show although all
    // but one player now stand at 0.
    Analysis analysis = largePool(40, 2, false);
    // The largest power of two that 64 unsigned bits can hold.
    analysis.outcomes = std::uint64_t(1) << 63;
    for (std::size_t i = 0; i < analysis.players.size(); ++i) {
        PlayerOdds &player = analysis.players[i];
        // Falls by one per player, which keeps the points distinct at full width.
        player.points = 9'999'999'999 - std::int64_t(i);
        player.maxPoints = player.points + 1'000'000;
        player.winProbability = i == 0 ? 1 : 0;
        player.eliminated = i != 0;
        player.wins = i == 0 ? std::uint64_t(1) << 63 : 0;
        player.ties = std::uint64_t(1) << 62;
        // Marked as not proved so that both ends are printed, as in 998–1000, the widest a place
        // column gets here.
        player.bestPlaceExact = player.worstPlaceExact = false;
        player.bestPlaceRange = {997, 999};
        player.worstPlaceRange = {998, 1000};
    }
    return analysis;
}

/// A sampled large pool that pays ten places of a billion each, with two players' winning outcomes asked
/// for: one of long-named games, one eliminated.
Analysis paysTenPlaces()
{
    // Here it is the width of the columns that is put to the test: ten chances, each with an
    // error, next to long names and large sums. In hundredths, 100'000'000'000 is
    // 1,000,000,000.00.
    Analysis analysis = largePool(60, 3, true);
    analysis.method = analysis::Method::Sampled;
    analysis.samples = 2'000'000'000;
    analysis.prizes = pool::PrizeTable{100'000'000'000, pool::PrizeTable::Kind::Amounts,
                                       std::vector<std::int64_t>(10, 100'000'000'000)};
    for (PlayerOdds &player : analysis.players) {
        player.standardError = 0.0001;
        // One entry for each of the ten paid places; both vectors must be as long as the prize
        // table.
        player.placeProbabilities.assign(10, 0.1);
        player.placeStandardErrors.assign(10, 0.0001);
        player.expectedPrize = 99'999'999'999.0;
        player.expectedPrizeError = 12'345'678.9;
    }
    return analysis;
}

// Two requests: player 0 with a long-named game for each canonical slot, and the first eliminated
// player with no games. Players are given by index, so the result belongs to the analysis passed
// in.
std::vector<analysis::HowToWin> longOutcomes(const Analysis &analysis)
{
    analysis::HowToWin winner{0, {}};
    for (const std::string &slot : pool::canonicalSlots()) {
        const std::string team = "Southern Mississippi Valley State University " + slot;
        winner.games.push_back({0, slot, pool::gameLabel(slot, team, team + " B"), team});
    }
    // Needs an eliminated player in the analysis to stop at; in a pool from largePool that is
    // index 6.
    int out = 0;
    while (!analysis.players[std::size_t(out)].eliminated)
        ++out;
    return {winner, {out, {}}};
}

// The page counts follow from 33 rows a page: 1,000 players need 31 pages, the last with 10 rows,
// and 40 or 60 players need 2.
void TestOddsReport::layoutStaysInsideThePage_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<std::vector<analysis::HowToWin>>("howToWin");
    QTest::addColumn<int>("playerPages");
    QTest::addColumn<QStringList>("laterSections"); ///< the subtitles after the player pages, in order

    const QString cheer = QStringLiteral("Whom to Cheer For");
    // The smallest report: a single page, as there are neither games, prizes nor outcomes asked
    // for to add a section.
    QTest::newRow("one player, nothing to cheer for")
        << exactRun({odds("Lee", "Al", 1)}, 0) << std::vector<analysis::HowToWin>() << 1 << QStringList();
    // 720 units: a header of about 122 leaves room for 33 rows of 18 a page.
    QTest::newRow("1,000 players, 31 games")
        << largePool(1000, 31, false) << std::vector<analysis::HowToWin>() << 31 << QStringList{cheer};
    QTest::newRow("long names and teams")
        << largePool(60, 7, true) << std::vector<analysis::HowToWin>() << 2 << QStringList{cheer};
    QTest::newRow("the widest figures")
        << widestFigures() << std::vector<analysis::HowToWin>() << 2 << QStringList{cheer};
    // Kept in a variable because the outcomes and the expected titles must come from the same
    // analysis that goes into the row.
    const Analysis tenPlaces = paysTenPlaces();
    const std::vector<analysis::HowToWin> outcomes = longOutcomes(tenPlaces);
    const QString outName =
        QString::fromStdString(analysis::playerName(tenPlaces.players[std::size_t(outcomes[1].player)]));
    // Fixes the order of the sections after the players: prizes, then the outcomes in the order
    // asked for, then the rooting guide.
    QTest::newRow("ten paid places, a billion each, and two outcomes asked for")
        << tenPlaces << outcomes << 2
        << QStringList{"Prizes",
                       "How " + QString::fromStdString(analysis::playerName(tenPlaces.players[0])) +
                           " Can Still Win",
                       "How " + outName + " Can Still Win", cheer};
}

// Checks the document as a whole first, then each item and line on each page, and finally the
// sequence of sections.
void TestOddsReport::layoutStaysInsideThePage()
{
    QFETCH(Analysis, analysis);
    QFETCH(std::vector<analysis::HowToWin>, howToWin);
    QFETCH(int, playerPages);
    QFETCH(QStringList, laterSections);
    const QDateTime printedAt(QDate(2026, 3, 19), QTime(9, 30));
    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), printedAt, howToWin);

    QCOMPARE(printableHeight(document.pageLayout), kPageHeight);
    QCOMPARE(document.pageLayout.orientation(), QPageLayout::Landscape);
    // Holds across page breaks: no player is lost or printed twice where one page ends and the
    // next begins. The same goes for the games below.
    QCOMPARE(textsOf(document, QStringLiteral("PlayerName")).size(), qsizetype(analysis.players.size()));
    QCOMPARE(textsOf(document, QStringLiteral("GameLabel")).size(), qsizetype(analysis.rooting.size()));
    const QRectF page(0, 0, kPageWidth, kPageHeight);
    // Names too long for their column are cut; every other text that does not wrap fits its box.
    const QStringList cutToFit{QStringLiteral("PlayerName"), QStringLiteral("PrizePlayerName"),
                               QStringLiteral("RootingName")};
    QStringList sections;
    for (qsizetype p = 0; p < document.pages.size(); ++p) {
        const Page &onPage = document.pages.at(p);
        for (const TextItem &item : onPage.texts) {
            // The item's text goes in last, as %7, so a percent sign followed by a digit inside it
            // cannot be taken for a marker by a later arg call.
            const QString where = QStringLiteral("page %1: %2 \"%7\" at %3,%4 %5x%6")
                                      .arg(p + 1)
                                      .arg(item.name)
                                      .arg(item.rect.x())
                                      .arg(item.rect.y())
                                      .arg(item.rect.width())
                                      .arg(item.rect.height())
                                      .arg(item.text);
            QVERIFY2(page.contains(item.rect), qPrintable(where));
            // Half a unit is allowed for rounding in the text measurement.
            if (!item.wrap && !cutToFit.contains(item.name))
                QVERIFY2(textWidth(item.text, item.font) <= item.rect.width() + 0.5, qPrintable(where));
        }
        for (const LineItem &line : onPage.lines)
            QVERIFY(page.contains(line.line.p1()) && page.contains(line.line.p2()));
        QCOMPARE(itemOn(onPage, QStringLiteral("QRSysData2"))->text, QStringLiteral("Page # %1").arg(p + 1));
        QCOMPARE(itemOn(onPage, QStringLiteral("QRSysData1"))->text,
                 QStringLiteral("March 19, 2026 9:30 AM"));
        QCOMPARE(itemOn(onPage, QStringLiteral("TitleLabel"))->text,
                 QStringLiteral("2026 Kestra Basketball Tournament"));
        const QString section = itemOn(onPage, QStringLiteral("ReportLabel"))->text;
        const bool playersPage = p < playerPages;
        // Works in both directions: the first playerPages pages carry this title, and no later
        // page does.
        QCOMPARE(section == QLatin1String("Who Can Still Win"), playersPage);
        // Adds a title only when it differs from the one before, so a section of several pages
        // counts once. A section that was broken up by another would appear twice and fail the
        // final comparison.
        if (!playersPage && (sections.isEmpty() || sections.last() != section))
            sections.append(section);
        // Each page repeats its section's headings, and holds rows of its own section only.
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("PlayerNameHeading"))), playersPage);
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("PlayerName"))), playersPage);
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("PrizePlayerName"))), section == QLatin1String("Prizes"));
        QCOMPARE(bool(itemOn(onPage, QStringLiteral("GameLabel"))),
                 section == QLatin1String("Whom to Cheer For"));
        // Checked one way only, since the page of an eliminated player is also titled "How ..."
        // but has no games to show.
        if (itemOn(onPage, QStringLiteral("ScenarioGame")))
            QVERIFY(section.startsWith(QLatin1String("How ")));
    }
    QCOMPARE(sections, laterSections);
}

// Each case varies one thing around the same four players: exact, sampled, no fee, or a player
// without a paid place. The first row is Bob's, who leads the ranking.
void TestOddsReport::prizesPage_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QString>("table");   ///< the line saying what the pool pays
    QTest::addColumn<QString>("meaning"); ///< the line saying what the figures are
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("first"); ///< the first row's figures after the name
    QTest::addColumn<QString>("remark");    ///< under the table

    // Four fees of 10.00 make 40.00, of which 70% is 28.00 and 30% is 12.00.
    const QString paid = QStringLiteral(
        "Entry fee 10.00, 4 players: a pot of 40.00, paid in shares. 1st: 70% (28.00); 2nd: 30% (12.00).");
    QTest::newRow("exact, a fee and shares") << withPrizes(fourPlayers()) << paid
                                             << "Each player's chance of each paid place, and the prize "
                                                "money expected: each prize times its chance."
                                             << QStringList{"#", "Player", "1st", "2nd", "Expected"}
                                             << QStringList{"50.00%", "25.00%", "17.00"} << QString();
    // The 0.40 in the sentence is percentage points, from an error of 0.004; the 0.40 in the last
    // column is money, from an error of 40.
    QTest::newRow("sampled: standard errors")
        << withPrizes(sampledWithUnprovedPlaces()) << paid
        << "Each player's chance of each paid place, and the prize money expected: each prize times its "
           "chance. "
           "Sampled: each chance lies within 0.40 percentage points (one standard error)."
        << QStringList{"#", "Player", "1st", "2nd", "Expected", "\u00b1"}
        << QStringList{"50.00%", "25.00%", "17.00", "0.40"} << QString();
    // The players keep the expected money withPrizes gave them, so the case shows that a fee of 0
    // is enough to drop the column and the sums.
    Analysis noFee = withPrizes(fourPlayers());
    noFee.prizes->entryFee = 0;
    QTest::newRow("no fee: chances, no money")
        << noFee
        << "Shares of the pot, and no entry fee: chances of each paid place, no money. 1st: 70%; 2nd: 30%."
        << "Each player's chance of each paid place." << QStringList{"#", "Player", "1st", "2nd"}
        << QStringList{"50.00%", "25.00%"} << QString();
    // Ad has no chance of first in the other cases either, but is listed there for a 0.25 chance
    // of second. With both chances at 0 the row goes and the remark counts it.
    Analysis unplaced = withPrizes(fourPlayers());
    unplaced.players[3].placeProbabilities = {0, 0};
    unplaced.players[3].expectedPrize = 0;
    QTest::newRow("a player who can reach no paid place")
        << unplaced << paid
        << "Each player's chance of each paid place, and the prize money expected: each prize times its "
           "chance."
        << QStringList{"#", "Player", "1st", "2nd", "Expected"} << QStringList{"50.00%", "25.00%", "17.00"}
        << "Left out: 1 player who can reach no paid place.";
}

void TestOddsReport::prizesPage()
{
    QFETCH(Analysis, analysis);
    QFETCH(QString, table);
    QFETCH(QString, meaning);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, first);
    QFETCH(QString, remark);
    // Adds a rooting guide, so that the place of the prizes page between two others can be
    // checked.
    analysis.rooting.push_back(
        game("R6_01", "Alpha", "Beta", {{0.5, 0}, {0.25, 0.75}, {0.25, 0.25}, {0, 0}}));
    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});

    // Between the players' page and the rooting guide.
    QCOMPARE(document.pages.size(), 3);
    const Page &page = document.pages.at(1);
    QCOMPARE(itemOn(page, QStringLiteral("ReportLabel"))->text, QStringLiteral("Prizes"));
    QCOMPARE(itemOn(page, QStringLiteral("PrizeTableLabel"))->text, table);
    QCOMPARE(itemOn(page, QStringLiteral("PrizeTieLabel"))->text,
             QStringLiteral("Players tied over several places split the prizes of those places equally."));
    QCOMPARE(itemOn(page, QStringLiteral("PrizeMeaningLabel"))->text, meaning);
    QStringList printedHeadings;
    // Collected in drawing order, so a missing, extra or misplaced column shows up in the
    // comparison.
    for (const TextItem &item : page.texts) {
        if (item.name.endsWith(QLatin1String("Heading")))
            printedHeadings << item.text;
    }
    QCOMPARE(printedHeadings, headings);
    // The rows follow the ranking, as on the first pages.
    QCOMPARE(itemOn(page, QStringLiteral("PrizePlayerName"))->text, QStringLiteral("Ab, Bob"));
    QStringList figures;
    for (int i = 0; const TextItem *chance = itemOn(page, QStringLiteral("PlaceChance"), i); ++i)
        figures << chance->text;
    // The loop gathers the chances of all rows on the page; the first two belong to the first row,
    // as the pool pays two places.
    figures = figures.mid(0, 2);
    // Either item may be absent: both without a fee, the error alone in an exact run. Those that
    // are there are added in column order.
    for (const char *name : {"ExpectedPrize", "ExpectedPrizeError"}) {
        if (const TextItem *item = itemOn(page, QLatin1String(name)))
            figures << item->text;
    }
    QCOMPARE(figures, first);
    const TextItem *left = itemOn(page, QStringLiteral("PrizeRemark"));
    QCOMPARE(left ? left->text : QString(), remark);
    // Three rows remain when the remark reports a player left out, otherwise all four.
    QCOMPARE(textsOf(document, QStringLiteral("PrizePlayerName")).size(), remark.isEmpty() ? 4 : 3);

    // Without a prize table there is no such page.
    analysis.prizes.reset();
    QCOMPARE(textsOf(oddsReport(analysis, QStringLiteral("2026"), {}), QStringLiteral("ReportLabel")),
             (QStringList{"Who Can Still Win", "Whom to Cheer For"}));
}

// Asks for two players, one who can still win and one who cannot, and expects a page for each in
// the order asked.
void TestOddsReport::howAPlayerCanStillWin()
{
    Analysis analysis = fourPlayers();
    // Two games in the scenario, of which one is flagged and passed on below. Hence the singular
    // wording expected: "This game matters; the other game could go the other way".
    analysis.players[1].scenario = {{0, "B1_R2_01", "Alpha", true}, {1, "B1_R2_02", "Gamma", false}};
    const analysis::HowToWin bob{1, {{0, "B1_R2_01", "Round 2: Alpha v Beta", "Alpha"}}};
    // Index 3 is Ad, who is eliminated; without games the page gets a sentence instead of a table.
    const analysis::HowToWin out{3, {}};
    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {}, {bob, out});

    QCOMPARE(textsOf(document, QStringLiteral("ReportLabel")),
             (QStringList{"Who Can Still Win", "How Ab, Bob Can Still Win", "How Ad Can Still Win"}));
    const Page &bobsPage = document.pages.at(1);
    QCOMPARE(
        itemOn(bobsPage, QStringLiteral("HowToWinLabel"))->text,
        QStringLiteral("One way the games left can go that puts Ab, Bob first (perhaps tied). This game "
                       "matters; the other game could go the other way without costing them first place:"));
    QCOMPARE(itemOn(bobsPage, QStringLiteral("ScenarioGame"))->text, QStringLiteral("Round 2: Alpha v Beta"));
    QCOMPARE(itemOn(bobsPage, QStringLiteral("ScenarioWinner"))->text, QStringLiteral("Alpha"));
    const Page &outPage = document.pages.at(2);
    QCOMPARE(
        itemOn(outPage, QStringLiteral("HowToWinLabel"))->text,
        QStringLiteral("Ad cannot finish first any more: no way the games left can go puts them first."));
    // Not even the headings of the games table are drawn on this page.
    QVERIFY(!itemOn(outPage, QStringLiteral("ScenarioGameHeading")));
}

// Exports one large report as text and as HTML, and checks that the sections come through whole,
// names are escaped and internal slot names stay out.
void TestOddsReport::textAndHtmlCarryTheReport()
{
    Analysis analysis = withPrizes(largePool(1000, 31, false));
    // Index 5 is not among the eliminated players, so the name stands in an ordinary row with a
    // bar. The markup in it must come out as plain text.
    analysis.players[5].lastName = "<script>x</script>";
    const ReportDocument document = oddsReport(analysis, QStringLiteral("2026"), {});

    const QString text = QString::fromUtf8(exportedBytes(document, ExportFormat::Text));
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, line.size());
    // Checked line by line so that a failure shows the line that is too long.
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 120, qPrintable(line));
    // Each section fills one page or more on paper, but its title stands once in the text, on a
    // line of its own.
    for (const char *heading : {"Who Can Still Win", "Prizes", "Whom to Cheer For"})
        QCOMPARE(lines.count(QLatin1String(heading)), 1);
    QVERIFY(lines.contains(QStringLiteral("Round 2: Team 0 v Team 1")));
    // Readers get "Round 2"; the slot name it was made from must not slip through.
    QVERIFY(!text.contains(QLatin1String("B1_R2_")));
    QVERIFY(text.contains(QLatin1String("Cheer for")));
    QVERIFY(
        text.contains(QLatin1String("Entry fee 10.00, 1,000 players: a pot of 10,000.00, paid in shares.")));

    const QString html = QString::fromUtf8(exportedBytes(document, ExportFormat::Html));
    QVERIFY(html.contains(QLatin1String("<h2>Whom to Cheer For</h2>")));
    QVERIFY(html.contains(QLatin1String("<h3>Round 2: Team 0 v Team 1</h3>")));
    // The page forbids loading anything by default, which fits the checks below that it has no
    // script element and no web address.
    QVERIFY(html.contains(QLatin1String("Content-Security-Policy\" content=\"default-src 'none'")));
    QVERIFY(!html.contains(QLatin1String("<script")));
    QVERIFY(html.contains(QLatin1String("&lt;script&gt;x&lt;/script&gt;")));
    QVERIFY(!html.contains(QLatin1String("http:")) && !html.contains(QLatin1String("https:")));
    // Every player once in the table, and the better result of each listed player in bold.
    QCOMPARE(html.count(QLatin1String("<td class=\"bar\">")), 1000 - 1000 / 7);
    // With 31 games this asks for more bold figures than games, so more than one on average.
    QVERIFY(html.count(QLatin1String("<strong>")) > 31);
}

// Uses the sampled run with prizes so that the optional columns all appear: errors, paid places,
// money and a pair for the game.
void TestOddsReport::dataTableForTheExports()
{
    Analysis analysis = withPrizes(sampledWithUnprovedPlaces());
    // NAN stands for a result of the game that no sample contained; it belongs to Ad, the last
    // player in both orders.
    analysis.rooting.push_back(
        game("R6_01", "Alpha", "Beta", {{0.5, 0}, {0.25, 0.75}, {0.25, 0.25}, {0, NAN}}));
    const DataTable table = oddsReport(analysis, QStringLiteral("2026"), {}).data;

    QCOMPARE(table.title, QStringLiteral("2026 Kestra Basketball Tournament - Who Can Still Win"));
    // Seventeen fixed columns come first, then two for each paid place, two for the prize money,
    // and two for each game. Here the game goes by its slot name, unlike on the pages.
    QCOMPARE(table.headers, (QStringList{"Last Name",
                                         "First Name",
                                         "Points",
                                         "Max Points",
                                         "Best Place",
                                         "Worst Place",
                                         "Best Proved",
                                         "Worst Proved",
                                         "Wins",
                                         "Ties",
                                         "Win %",
                                         "Standard Error %",
                                         "Eliminated",
                                         "Best Place From",
                                         "Best Place To",
                                         "Worst Place From",
                                         "Worst Place To",
                                         "1st Place %",
                                         "1st Place Standard Error %",
                                         "2nd Place %",
                                         "2nd Place Standard Error %",
                                         "Expected Prize",
                                         "Expected Prize Standard Error",
                                         "R6_01 if Alpha wins (Win %)",
                                         "R6_01 if Beta wins (Win %)"}));
    // One flag for each of the 25 headers. The names and the yes/no columns are text, which are
    // positions 0, 1, 6, 7 and 12.
    QCOMPARE(table.numeric,
             (QList<bool>{false, false, true, true, true, true, false, false, true, true, true, true, false,
                          true,  true,  true, true, true, true, true,  true,  true, true, true, true}));
    QCOMPARE(table.rows.size(), 4);
    // Bob's row, traced from the builders: 30 + 40 = 70 points at most, 0.5 × 1000 = 500 wins, and
    // 1700 hundredths as 17.00. Chances are given as percentages with four decimals.
    QCOMPARE(
        table.rows.at(0),
        (QStringList{"Ab",     "Bob",     "30",     "70",    "1",    "5",       "yes",    "yes", "500",
                     "0",      "50.0000", "0.0400", "no",    "1",    "1",       "5",      "5",   "50.0000",
                     "0.4000", "25.0000", "0.4000", "17.00", "0.40", "25.0000", "75.0000"}));
    // Ann's row shows an open place in the export: worst place 4, not proved, with a range from 4
    // to 6.
    QCOMPARE(table.rows.at(2),
             (QStringList{"Aa",     "Ann",     "10",     "50",    "1",    "4",       "yes",   "no", "250",
                          "0",      "25.0000", "0.0400", "no",    "1",    "1",       "4",     "6",  "25.0000",
                          "0.4000", "25.0000", "0.4000", "10.00", "0.40", "50.0000", "0.0000"}));
    // A result a sampled run never drew has no figure.
    QCOMPARE(table.rows.at(3).mid(12, 5), (QStringList{"yes", "2", "3", "5", "5"}));
    // Columns 23 and 24 are the game's. A chance of zero prints as 0.0000, while an unknown one is
    // an empty cell, so the two stay distinct.
    QCOMPARE(table.rows.at(3).mid(23), (QStringList{"0.0000", ""}));
    const QByteArray csv = toCsv(table);
    // Joins the last header to the first row, which checks the CRLF line end and that plain values
    // are not quoted.
    QVERIFY(csv.contains("R6_01 if Beta wins (Win %)\r\nAb,Bob,30,70,"));
    QVERIFY(!toXlsx(table).isEmpty());
}

// The round rule adds nothing to the heading; the other rule is named in brackets after it.
void TestOddsReport::headingsNameTheRule_data()
{
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::addColumn<QString>("heading");
    QTest::newRow("round: as it always was") << pool::ScoringRule::Round << "Who Can Still Win";
    QTest::newRow("seed multiplier") << pool::ScoringRule::SeedMultiplier
                                     << "Who Can Still Win (seed-multiplier rule)";
}

// The rule goes in as the last argument, and the same heading has to appear on the page, in the
// data table's title and in both exports.
void TestOddsReport::headingsNameTheRule()
{
    QFETCH(pool::ScoringRule, rule);
    QFETCH(QString, heading);
    const ReportDocument document = oddsReport(fourPlayers(), QStringLiteral("2026"), {}, {}, rule);
    QCOMPARE(itemOn(document.pages.first(), QStringLiteral("ReportLabel"))->text, heading);
    QCOMPARE(document.data.title, QStringLiteral("2026 Kestra Basketball Tournament - ") + heading);
    const QStringList lines =
        QString::fromUtf8(exportedBytes(document, ExportFormat::Text)).split(QLatin1Char('\n'));
    // Counts whole lines equal to the heading, so a plain title would not pass for the one that
    // names the rule.
    QCOMPARE(lines.count(heading), 1);
    const QString html = QString::fromUtf8(exportedBytes(document, ExportFormat::Html));
    QVERIFY(html.contains(QStringLiteral("<h2>%1</h2>").arg(heading)));
}

// Creates the application object that measuring text with fonts relies on, and runs the slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestOddsReport)
#include "test_oddsreport.moc"
