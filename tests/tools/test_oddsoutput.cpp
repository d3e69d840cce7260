// What tarvesta-odds prints for people and writes as CSV, from hand-made analyses: the player table with
// its ranges and what its columns mean, the paid places and the money expected, how a player can still win
// (the games of their outcome named by round and teams), and the rooting guide cut to the players a game
// moves. The tool itself, run on pools, for what it reads besides the tables.

#include "analysis/guide.h"
#include "pool/poolsettings.h"
#include "tests/support/toolrun.h"
#include "tools/oddsoutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <sstream>

using analysis::Analysis;
using analysis::PlayerOdds;

// Makes the type known to Qt's meta-type system, which addColumn() and QFETCH need to store and
// fetch it as a data column.
Q_DECLARE_METATYPE(Analysis)
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

// Derives a player's figures from the chance to win, as if 8 equally likely outcomes were left:
// 0.375 gives 3 wins and 0.625 gives 5. A chance of exactly 0 marks the player as eliminated, with
// second as the best place, while a tiny one such as 0.001 gives 0 wins without eliminating. Both
// place ranges start as a single place; threePlayers() widens one of them.
PlayerOdds player(const std::string &last, const std::string &first, double win, std::int64_t points)
{
    PlayerOdds odds;
    odds.lastName = last;
    odds.firstName = first;
    odds.points = points;
    odds.maxPoints = points + 20;
    odds.winProbability = win;
    odds.wins = std::uint64_t(win * 8);
    odds.eliminated = win == 0;
    odds.bestPlace = odds.eliminated ? 2 : 1;
    odds.bestPlaceRange = {odds.bestPlace, odds.bestPlace};
    odds.worstPlace = 3;
    odds.worstPlaceRange = {3, 3};
    odds.placeProbabilities = {win};
    return odds;
}

/// Three players, three games left: Lee leads, Ray's worst place is not proved, Cole is out.
Analysis threePlayers()
{
    Analysis analysis;
    analysis.gamesLeft = 3;
    analysis.outcomes = 8;
    // Index 0 is Ray, 1 is Lee and 2 is Cole; the helpers and tests below depend on these numbers.
    // Lee stands second here but first in the printed table, so the expected texts check the
    // sorting too.
    analysis.players = {player("Ray", "Bo", 0.375, 20), player("Lee", "Al", 0.625, 30),
                        player("Cole", "", 0, 10)};
    PlayerOdds &ray = analysis.players[0];
    ray.worstPlaceExact = false;
    // The low end of the range: the table prints 2-3, while the CSV gives 2 as the worst place,
    // marks it as not exact and adds both ends.
    ray.worstPlace = 2;
    ray.worstPlaceRange = {2, 3};
    ray.ties = 1;
    return analysis;
}

/// The three players with a pot of 30.00 paid 70/30: each player's chance of both places, and the money.
Analysis withPrizes(Analysis analysis)
{
    // Money is in hundredths and shares are in hundredths of a percent: a fee of 1000 from 3
    // players makes a pot of 3000, of which a share of 7000 pays 2100 and one of 3000 pays 900.
    analysis.prizes = pool::PrizeTable{1000, pool::PrizeTable::Kind::Shares, {7000, 3000}};
    const double second[] = {0.5, 0.3, 0.2};
    for (std::size_t i = 0; i < 3; ++i) {
        PlayerOdds &odds = analysis.players[i];
        odds.placeProbabilities = {odds.winProbability, second[i]};
        // For Ray 0.375 * 2100 + 0.5 * 900 = 1237.5, shown as 12.38 in the table and 12.375 in the
        // CSV.
        odds.expectedPrize = odds.winProbability * 2100 + second[i] * 900;
    }
    return analysis;
}

// Relabels an analysis as drawn from samples and adds standard errors; the chances themselves stay
// as they are. withPrizes() has to be applied first, because one error is made for each place
// probability present: two after it, but only one before it.
Analysis sampled(Analysis analysis)
{
    analysis.method = analysis::Method::Sampled;
    analysis.samples = 1000;
    analysis.randomSeed = 42;
    analysis.model = analysis::WinModel::Even;
    for (PlayerOdds &odds : analysis.players) {
        odds.standardError = 0.015;
        odds.placeStandardErrors.assign(odds.placeProbabilities.size(), 0.0125);
        // In hundredths like the prize itself: 0.32 in the table, 0.315 in the CSV.
        odds.expectedPrizeError = 31.5;
    }
    return analysis;
}

/// The game whose two teams are known, and each player's chance if Alpha or Beta wins it.
analysis::RootingGame championship(std::vector<std::array<double, 2>> chances)
{
    analysis::RootingGame game;
    // The last of the 63 games of a 64-team bracket, counted from 0.
    game.slot = 62;
    game.slotName = "Champion";
    game.teams = {"Alpha", "Beta"};
    // One pair per player, in the order of analysis.players, with the chance if Alpha wins first.
    game.winProbability = std::move(chances);
    return game;
}

QString table(const Analysis &analysis, const std::vector<analysis::HowToWin> &how = {})
{
    std::ostringstream out;
    oddsoutput::writeTable(out, analysis, how);
    return QString::fromStdString(out.str());
}

QString csv(const Analysis &analysis, pool::ScoringRule rule = pool::ScoringRule::Round)
{
    std::ostringstream out;
    oddsoutput::writeCsv(out, analysis, rule);
    return QString::fromStdString(out.str());
}

/// A pool state whose first-round teams are named by their fields ("B1_01" plays "B1_16"), with the master
/// decided in the slots given.
analysis::PoolState namedTeams(const std::map<std::string, std::string> &decided)
{
    analysis::PoolState state;
    // Team t takes the name of first-round field t, so a winner can be given by its field name.
    for (std::size_t t = 0; t < state.teams.size(); ++t)
        state.teams[t] = pool::firstRoundFields()[t];
    const auto &fields = pool::canonicalSlots();
    for (std::size_t s = 0; s < fields.size(); ++s) {
        const auto found = decided.find(fields[s]);
        // An undecided game is marked by a single space, not by an empty text.
        state.master[s] = found == decided.end() ? " " : found->second;
    }
    return state;
}

// The slot's position in canonicalSlots() becomes its number. The name must be in that list, as an
// unknown one would give the position past its end.
analysis::ScenarioGame scenarioGame(const std::string &slot, const std::string &winner, bool matters)
{
    const auto &fields = pool::canonicalSlots();
    return {int(std::find(fields.begin(), fields.end(), slot) - fields.begin()), slot, winner, matters};
}

using Run = testsupport::ToolRun;

Run runTool(const char *tool, const QStringList &arguments)
{
    return testsupport::runProgram(QString::fromUtf8(tool), arguments);
}

} // namespace

// Each test but the last works on analyses filled in by the helpers above, without computing any
// odds; the last one starts the tools themselves on a pool in a temporary folder.
class TestOddsOutput : public QObject {
    Q_OBJECT

private slots:
    void tableForPeople_data();
    void tableForPeople();
    void manyPaidPlacesShareTheLastColumn();
    void rootingGuideListsOnlyThePlayersAGameMoves();
    void winningOutcomeNamesTheGamesThatMatter();
    void csvKeepsEveryFigure_data();
    void csvKeepsEveryFigure();
    void toolReadsThePrizeTableAndTheNamesAskedFor();
};

// Each row pairs an analysis with the whole text expected for it, so a change of wording, column
// width or line wrapping in the table has to be made here as well.
void TestOddsOutput::tableForPeople_data()
{
    QTest::addColumn<Analysis>("analysis");
    QTest::addColumn<QString>("expected");

    Analysis exact = threePlayers();
    // The pairs follow the player order Ray, Lee, Cole. Cole has 0 with either winner, does not
    // move and is therefore missing from the guide below.
    exact.rooting.push_back(championship({{0.2, 0.6}, {0.8, 0.4}, {0, 0}}));
    QTest::newRow("exact, a place not proved, a game to cheer for")
        << exact
        << QStringLiteral(
               "3 games left, 8 outcomes; model seed.\n"
               "Method: exact, every outcome counted.\n"
               "\n"
               "#  Player   Points  Max  Best  Worst     Win  Wins  Ties\n"
               "1  Lee, Al      30   50     1      3  62.50%     5     0\n"
               "2  Ray, Bo      20   40     1    2-3  37.50%     3     1\n"
               "3  Cole         10   30     2      3   0.00%     0     0  out\n"
               "\n"
               "Wins: the outcomes in which the player finishes first alone; Ties: those in which they share "
               "first\n"
               "place. Win: the chance to win, each outcome weighted by how likely the seed model makes it, "
               "and a\n"
               "first place shared by several players split equally among them.\n"
               "A best or worst place written as a range is not proved: the true place lies within it.\n"
               "\n"
               "Whom to cheer for: for each game whose teams are known, each player's chance to win now and "
               "if the\n"
               "one team or the other wins it; listed are the players whose chance moves by at least 0.1 "
               "percentage\n"
               "points.\n"
               "\n"
               "Champion: Alpha v Beta\n"
               "  Player      Now  If Alpha wins  If Beta wins\n"
               "  Lee, Al  62.50%         80.00%        40.00%\n"
               "  Ray, Bo  37.50%         20.00%        60.00%\n");

    // The chances gain a +- column, and the errors 0.015 and 0.0125 appear as 1.50% and 1.25
    // percentage points. No rooting game is set, so no part on whom to cheer for is expected.
    QTest::newRow("sampled, with prizes")
        << sampled(withPrizes(threePlayers()))
        << QStringLiteral(
               "3 games left, 8 outcomes; model even.\n"
               "Method: sampled, 1,000 outcomes drawn (random seed 42); +- is a standard error.\n"
               "\n"
               "#  Player   Points  Max  Best  Worst     Win     +-  Wins  Ties\n"
               "1  Lee, Al      30   50     1      3  62.50%  1.50%     5     0\n"
               "2  Ray, Bo      20   40     1    2-3  37.50%  1.50%     3     1\n"
               "3  Cole         10   30     2      3   0.00%  1.50%     0     0  out\n"
               "\n"
               "Wins and Ties count samples: those in which the player finishes first alone, and those in "
               "which they\n"
               "share first place. Win: the chance to win, every outcome as likely as any other, and a first "
               "place\n"
               "shared by several players split equally among them.\n"
               "A best or worst place written as a range is not proved: the true place lies within it.\n"
               "\n"
               "Prizes:\n"
               "  Entry fee 10.00, 3 players: a pot of 30.00, paid in shares.\n"
               "  1st: 70% (21.00)\n"
               "  2nd: 30% (9.00)\n"
               "  Players tied over several places split the prizes of those places equally.\n"
               "\n"
               "The chance of each paid place and the prize money expected (sampled: each chance within "
               "1.25\n"
               "percentage points, one standard error):\n"
               "#  Player      1st     2nd  Expected    +-\n"
               "1  Lee, Al  62.50%  30.00%     15.83  0.32\n"
               "2  Ray, Bo  37.50%  50.00%     12.38  0.32\n"
               "3  Cole      0.00%  20.00%      1.80  0.32\n");
}

void TestOddsOutput::tableForPeople()
{
    QFETCH(Analysis, analysis);
    QFETCH(QString, expected);
    // Line by line, so that a difference names its line.
    QCOMPARE(table(analysis).split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
}

void TestOddsOutput::manyPaidPlacesShareTheLastColumn()
{
    Analysis analysis = withPrizes(threePlayers());
    // withPrizes() has already filled in the expected prizes, so it is the zero fee that must keep
    // the Expected column out.
    analysis.prizes->entryFee = 0;
    // Ten shares of 10% each, adding up to the full 10000.
    analysis.prizes->places.assign(10, 1000);
    // One chance for each of the ten places; the last three give 0.08 + 0.09 + 0.1 = 0.27 in the
    // shared column.
    for (PlayerOdds &odds : analysis.players)
        odds.placeProbabilities = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1};
    const QStringList lines = table(analysis).split(QLatin1Char('\n'));
    const qsizetype heading = lines.indexOf(
        QStringLiteral("#  Player     1st    2nd    3rd    4th    5th    6th    7th  8th-10th"));
    // indexOf() gives -1 when no line equals the heading, and the failure then shows the whole
    // table.
    QVERIFY2(heading > 0, qPrintable(table(analysis)));
    // Places 8 to 10 add up; without a fee a share pays no money, and none is shown.
    QCOMPARE(lines.at(heading + 1),
             QStringLiteral("1  Lee, Al  1.00%  2.00%  3.00%  4.00%  5.00%  6.00%  7.00%    27.00%"));
    QVERIFY(!table(analysis).contains(QLatin1String("Expected")));
}

void TestOddsOutput::rootingGuideListsOnlyThePlayersAGameMoves()
{
    // A thousand players before the last game: only three have a chance that its result moves by 0.1
    // percentage points or more, and one of those was never drawn with one result.
    Analysis analysis;
    analysis.gamesLeft = 1;
    analysis.outcomes = 2;
    std::vector<std::array<double, 2>> chances;
    for (int i = 0; i < 1000; ++i) {
        // The number in the name is 1000 plus the index, so index 10 is P1010 and the names are
        // equally wide.
        analysis.players.push_back(player("P" + std::to_string(1000 + i), "", 0.001, 0));
        // An odd index gives 0.00199 if Beta wins and an even one 0.00001: both are 0.099
        // percentage points away from 0.001, just short of the 0.1 that counts.
        chances.push_back({0.001, 0.001 + (i % 2 ? 0.00099 : -0.00099)});
    }
    chances[10] = {0.3, 0.1};
    chances[20] = {0.1, 0.2};
    // There is no chance to compare if Beta wins, and this player, P1030, is not in the guide
    // expected below.
    chances[30] = {0.0, NAN};
    // 50.00% against 49.90% is a move of 0.1 percentage points, which is just enough to be listed.
    chances[40] = {0.5, 0.499};
    analysis.rooting.push_back(championship(chances));
    // A second game that moves nobody, for the sentence printed in place of its table.
    analysis.rooting.push_back(championship(std::vector<std::array<double, 2>>(1000, {0.001, 0.001})));

    const QString printed = table(analysis);
    // Cuts off the player table with its thousand rows, leaving the text from the first game's
    // heading on.
    const QString guide = printed.mid(printed.indexOf(QLatin1String("Champion: Alpha v Beta")));
    QCOMPARE(guide, QStringLiteral("Champion: Alpha v Beta\n"
                                   "  Player    Now  If Alpha wins  If Beta wins\n"
                                   "  P1010   0.10%         30.00%        10.00%\n"
                                   "  P1020   0.10%         10.00%        20.00%\n"
                                   "  P1040   0.10%         50.00%        49.90%\n"
                                   "\n"
                                   "Champion: Alpha v Beta\n"
                                   "  No player's chance moves by 0.1 percentage points or more.\n"));
    // JSON and CSV keep every player of every game.
    QCOMPARE(csv(analysis).count(QLatin1String("\r\n")), 1001);
}

void TestOddsOutput::winningOutcomeNamesTheGamesThatMatter()
{
    // Round 2 of the first region is half played: B1_R2_02 went to the 8 seed. In the outcome the 1 seed
    // wins its first game and then beats the 8 seed; the champion comes from the two semifinals.
    const analysis::PoolState state = namedTeams({{"B1_R2_02", "B1_08"}});
    Analysis analysis = threePlayers();
    PlayerOdds &lee = analysis.players[1];
    // The flag marks the games that matter. Those without it still supply teams: the semifinals
    // R6_01 and R6_02 give the two of the final, while B1_R2_01 and the already decided B1_R2_02
    // give those of B1_R3_01.
    lee.scenario = {scenarioGame("B1_R2_01", "B1_01", true), scenarioGame("B1_R2_03", "B1_05", false),
                    scenarioGame("B1_R3_01", "B1_01", true), scenarioGame("R6_01", "B1_01", false),
                    scenarioGame("R6_02", "B4_02", false),   scenarioGame("Champion", "B4_02", true)};
    // Only the three flagged games are expected back, in the order of the scenario, each slot
    // turned into a round and two teams.
    std::vector<analysis::NamedGame> games = analysis::gamesThatMatter(state, lee);
    QStringList named;
    for (const analysis::NamedGame &game : games)
        named << QString::fromStdString(game.label + " -> " + game.winner);
    QCOMPARE(named, (QStringList{"Round 2: B1_01 v B1_16 -> B1_01", "Round 3: B1_01 v B1_08 -> B1_01",
                                 "Champion: B1_01 v B4_02 -> B4_02"}));

    PlayerOdds &ray = analysis.players[0];
    // The only game of this scenario does not matter, so the list of games to name for Ray comes
    // out empty.
    ray.scenario = {scenarioGame("Champion", "B4_02", false)};
    // Each pair holds a player's index and the games to name. Ray and Cole both come with an empty
    // list and yet need different sentences: Ray still has a chance to win, Cole is eliminated.
    const QString printed =
        table(analysis, {{1, games}, {0, analysis::gamesThatMatter(state, ray)}, {2, {}}});
    const QStringList lines = printed.split(QLatin1Char('\n'));
    const qsizetype how = lines.indexOf(QStringLiteral("How Lee, Al can still win:"));
    QVERIFY2(how > 0, qPrintable(printed));
    // Two lines of text, the heading and three games. The 3 in the text is the six games of Lee's
    // scenario less the three that matter.
    QCOMPARE(lines.mid(how + 1, 6),
             (QStringList{"  One way the games left can go that puts Lee, Al first (perhaps tied). These "
                          "games matter; any one",
                          "  of the other 3 could go the other way without costing them first place:",
                          "  Game                     Winner", "  Round 2: B1_01 v B1_16   B1_01",
                          "  Round 3: B1_01 v B1_08   B1_01", "  Champion: B1_01 v B4_02  B4_02"}));
    QVERIFY(printed.contains(
        QStringLiteral("How Ray, Bo can still win:\n  Ray, Bo is first in an outcome in which "
                       "no game left matters on its own")));
    QVERIFY(printed.contains(QStringLiteral("How Cole can still win:\n  Cole cannot finish first any more")));
    // Slot names such as B1_R2_01 must not reach the reader; team names such as B1_01 do not match
    // this search.
    QVERIFY(!printed.contains(QLatin1String("B1_R")));
}

void TestOddsOutput::csvKeepsEveryFigure_data()
{
    // Both rows expect the same figures for the players; only the scoring_rule column differs.
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::addColumn<QString>("named"); ///< the last column of every row
    QTest::newRow("round rule") << pool::ScoringRule::Round << "round";
    QTest::newRow("upset-bonus rule") << pool::ScoringRule::UpsetBonus << "upset-bonus";
}

void TestOddsOutput::csvKeepsEveryFigure()
{
    QFETCH(pool::ScoringRule, rule);
    QFETCH(QString, named);
    Analysis analysis = sampled(withPrizes(threePlayers()));
    // Cole has no chance to show if Beta wins, and the NAN must become an empty field.
    analysis.rooting.push_back(championship({{0.2, 0.6}, {0.8, 0.4}, {0, NAN}}));
    // The comma and the quotes force the field into quotes, with each inner quote doubled.
    analysis.players[2].lastName = "Cole, \"Jr\"";
    const QStringList lines = csv(analysis, rule).split(QStringLiteral("\r\n"));
    // The heading, three players and the empty piece that split() leaves after the last line
    // break.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0),
             QStringLiteral("last_name,first_name,points,max_points,best_place,worst_place,best_place_exact,"
                            "worst_place_exact,wins,ties,win_probability,standard_error,eliminated,"
                            "best_place_low,best_place_high,worst_place_low,worst_place_high,"
                            "place_1_probability,place_1_standard_error,place_2_probability,"
                            "place_2_standard_error,expected_prize,expected_prize_error,"
                            "Champion if Alpha wins,Champion if Beta wins,scoring_rule"));
    // Lee's row comes first, so this one is Ray's. Figures are not rounded as in the table: 12.375
    // stays as it is.
    QCOMPARE(lines.at(2), QStringLiteral("Ray,Bo,20,40,1,2,true,false,3,1,0.375,0.015,false,1,1,2,3,"
                                         "0.375,0.0125,0.5,0.0125,12.375,0.315,0.2,0.6,") +
                              named);
    // The 0 and the empty field before the rule's name are Cole's chances if Alpha and if Beta
    // wins.
    QCOMPARE(lines.at(3), QStringLiteral("\"Cole, \"\"Jr\"\"\",,10,30,2,3,true,true,0,0,0,0.015,true,2,2,3,3,"
                                         "0,0.0125,0.2,0.0125,1.8,0.315,0,,") +
                              named);
    QCOMPARE(lines.at(4), QString());
}

void TestOddsOutput::toolReadsThePrizeTableAndTheNamesAskedFor()
{
    QTemporaryDir dir;
    const QString pool = dir.filePath(QStringLiteral("pool"));
    // The steps share one pool and build on each other: it is made with 12 players, then given a
    // fee and shares, which the last check needs as well.
    QCOMPARE(runTool(TARVESTA_POOL, {"--players", "12", "--rounds", "3", "--extra-games", "0", pool}).status,
             0);
    QCOMPARE(runTool(TARVESTA_POOL, {"prizes", "--fee", "5", "--shares", "60,40", pool}).status, 0);

    // Letter case and outer spaces differ from the name as printed, so the search has to ignore
    // both.
    const Run withPrizes = runTool(TARVESTA_ODDS, {"--how", "  smith, MARY ", pool});
    QVERIFY2(withPrizes.status == 0, qPrintable(withPrizes.err));
    // The pot is 12 entries at 5.00 each.
    QVERIFY(withPrizes.out.contains(
        QLatin1String("Entry fee 5.00, 12 players: a pot of 60.00, paid in shares.")));
    // Expected ends the heading line, so there is no +- column as a sampled run would have.
    QVERIFY(
        withPrizes.out.contains(QRegularExpression(QStringLiteral("\n +#  Player +1st +2nd +Expected\n"))));
    QVERIFY(withPrizes.out.contains(QLatin1String("How Smith, Mary can still win:\n")));

    // A name that is not in the pool gives status 1 and must be noticed before any table is
    // printed.
    const Run unknown = runTool(TARVESTA_ODDS, {"--how", "Nobody, Here", pool});
    QCOMPARE(unknown.status, 1);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY2(unknown.err.contains(QLatin1String("no player of the pool is named \"Nobody, Here\"")),
             qPrintable(unknown.err));
    // --how is refused together with --json even for a name that exists, and with status 2 where a
    // wrong name gives 1.
    QCOMPARE(runTool(TARVESTA_ODDS, {"--json", "--how", "Smith, Mary", pool}).status, 2);

    QFile settings(pool + QLatin1Char('/') + pool::kPoolSettingsFileName);
    QVERIFY(settings.open(QIODevice::Append));
    // The prizes command above has already set shares, so one more line with amounts makes the
    // settings contradict each other.
    settings.write("prize-amounts = 5\n");
    settings.close();
    const Run broken = runTool(TARVESTA_ODDS, {pool});
    QCOMPARE(broken.status, 1);
    QVERIFY2(
        broken.err.contains(QLatin1String("pool-settings.ini: both prize-shares and prize-amounts are set")),
        qPrintable(broken.err));
}

// Provides a QCoreApplication without a GUI, enough for tests that start processes and compare
// text.
QTEST_GUILESS_MAIN(TestOddsOutput)
#include "test_oddsoutput.moc"
