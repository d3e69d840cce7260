/*
 * Checks the scoring pass against brackets whose scores can be worked out by hand. The helpers
 * build brackets as slot-to-text maps and the expected team lists as comma-delimited text. A
 * temporary pool then takes the results and the picks, runs the pass and saves, and the stored
 * figures are read back row by row for comparison. The later tests turn from the figures to the
 * conduct of the pass: which players a scope covers, where the current record ends up, and whether
 * memory and file agree. Results and picks have to be posted before the pass runs.
 */
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "scoring/rule.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"

#include <QFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <map>

using namespace pool;
using scoring::Scope;
using testsupport::PoolFolder;

/// Slot name to the text of a pick or of a master result.
using Bracket = std::map<std::string, std::string>;
using RoundValues = std::vector<std::int32_t>;
// Qt Test can carry these types through addColumn and QFETCH only once they are declared as
// metatypes, at global scope. The aliases are needed as well: the comma inside std::map<...> would
// split the macro's argument.
Q_DECLARE_METATYPE(Bracket)
Q_DECLARE_METATYPE(RoundValues)
Q_DECLARE_METATYPE(Scope)

namespace {

using Naming = std::function<QString(int region, int seed)>;

// Seeds are padded to two digits, so region 1, seed 1 gives "T1-01" and seed 16 gives "T1-16".
QString shortName(int region, int seed)
{
    return QStringLiteral("T%1-%2").arg(region).arg(seed, 2, 10, QChar('0'));
}

/// A whole bracket in which the team coming from the upper feeder wins every game (or the lower one).
Bracket chalk(bool upper = true, const Naming &name = shortName)
{
    // Relies on canonicalSlots() naming a slot after both of its feeders: bracket.at(cell) throws
    // if the feeding game has not been filled in yet.
    Bracket bracket;
    for (const std::string &slot : canonicalSlots()) {
        // Index 0 is the upper feeder and 1 the lower. The same side is followed from the first
        // round to the title, so the upper and lower brackets disagree in each slot.
        const std::string cell = (*feeders(slot))[upper ? 0 : 1];
        // A first-round cell leads to a team field such as "B1_16": character 1 is the region and
        // the text from position 3 is the seed, giving "T1-16". A later cell names an earlier
        // slot, whose winner is carried forward.
        const auto field = *cellToField(cell);
        if (field.source == CellSource::Teams)
            bracket[slot] = name(field.field[1] - '0', std::stoi(field.field.substr(3))).toStdString();
        else
            bracket[slot] = bracket.at(cell);
    }
    return bracket;
}

/// The bracket's slots of rounds 2..lastRound.
Bracket throughRound(const Bracket &bracket, int lastRound)
{
    // Left-out slots are absent from the map instead of blank, so setMaster does not touch them
    // and those games stay open.
    Bracket kept;
    for (const auto &[slot, pick] : bracket) {
        if (roundOfSlotField(slot) <= lastRound)
            kept[slot] = pick;
    }
    return kept;
}

// Takes the bracket by value, so the caller's copy stays as it was. A slot in changes replaces the
// existing text or is added if missing.
Bracket with(Bracket bracket, const Bracket &changes)
{
    for (const auto &[slot, pick] : changes)
        bracket[slot] = pick;
    return bracket;
}

Bracket everySlot(const std::string &text)
{
    Bracket bracket;
    for (const std::string &slot : canonicalSlots())
        bracket[slot] = text;
    return bracket;
}

/// A team list: ",a,b,".
QString list(const QStringList &names)
{
    // No names give ",", while one empty name gives ",,". The expectations depend on this
    // difference: the first means no team is left, the second that an empty pick is still alive.
    return "," + names.join(',') + (names.isEmpty() ? "" : ",");
}

/// The round-2 winners of a region in the upper-feeder bracket, in canonical order.
QStringList round2(int region, const Naming &name = shortName)
{
    QStringList names;
    // The order is that of the first-round games from top to bottom, not of strength. The upper
    // feeder also wins between seeds 5 and 4, so seed 5 goes on to round 4.
    for (int seed : {1, 8, 5, 4, 6, 3, 7, 2})
        names << name(region, seed);
    return names;
}

QStringList allRound2(const Naming &name = shortName)
{
    return round2(1, name) + round2(2, name) + round2(3, name) + round2(4, name);
}

// Expected lists for the upper-feeder bracket. Seed 1 wins each region; R6_01 then pairs regions 1
// and 2 and R6_02 regions 3 and 4, so the title game is T1-01 against T3-01.
const QString kRegionWinners = list({"T1-01", "T2-01", "T3-01", "T4-01"});
const QString kFinalists = list({"T1-01", "T3-01"});

/// A pool in a temporary folder with its master, points and players tables open, as the scoring pass
/// finds them.
struct ScoringPool {
    // The default values double while the number of games halves (32, 16, 8, 4, 2, 1), so each
    // round is worth 32 points and a whole bracket 6 * 32 = 192. An empty vector leaves the points
    // table without a record, which is a case of its own.
    explicit ScoringPool(const RoundValues &values = {1, 2, 4, 8, 16, 32})
    {
        if (!values.empty()) {
            points->append();
            // values[0] belongs to round 2, since a slot is named for the round its winner
            // reaches; values[5] is the title, round 7.
            for (std::size_t i = 0; i < values.size(); ++i)
                points->setNumber(std::string(pointsFieldOfRound(int(i) + 2)), values[i]);
            points->post();
        }
    }

    // Slots missing from results keep the text they had. Call it before score(), which reads the
    // master as posted.
    void setMaster(const Bracket &results)
    {
        master->edit();
        for (const auto &[slot, text] : results)
            master->setText(slot, text);
        master->post();
    }

    /// Adds a player whose records start with made-up scores, so a record the pass skips shows.
    void addPlayer(const std::string &lastName, const Bracket &picks)
    {
        // The 77s are what isUnscored looks for later. No expected score in these tests is 77, so
        // a record that was scored cannot pass for a skipped one.
        players->append();
        players->setText("LastName", lastName);
        players->setNumber("Points", 77);
        players->setNumber("PossiblePoints", 77);
        for (const auto &[slot, pick] : picks)
            players->setText(slot, pick);
        players->post();
    }

    /// The pass as the program runs it: the scoring pass, then the caller's save of the players.
    void score(Scope scope)
    {
        // The pass changes the table in memory and the save puts it in the file. Tests about the
        // state between these two steps have to call calcPoints directly.
        scoring::calcPoints(*whole, scope);
        players->SaveTable();
    }

    std::string playersFile() const { return folder->file(playersTableDef().fileName); }

    // Members are built in this order and destroyed in reverse: the folder has to exist before the
    // pool opens in it and to outlast it, and the table pointers refer into the pool. All are set
    // before the constructor's body uses points.
    std::unique_ptr<PoolFolder> folder = PoolFolder::empty();
    std::unique_ptr<Pool> whole = folder->openPool();
    Table *master = &whole->master();
    Table *points = &whole->points();
    Table *players = &whole->players();
};

/// What the pass stores in a player's record.
struct Score {
    int points = 0;
    int possible = 0;
    QString teamsLeft;
    QString teamsLeft4;
    QString teamsLeft2;
    QString teamsLeft1;
};

Score scoreAt(const Table &players, int row)
{
    // Reads by row number from a const table, so checking a score does not move the current record
    // that some tests compare afterwards. Numbers go through text, and an empty field reads as 0.
    const auto text = [&](const char *field) {
        return QString::fromStdString(players.textAt(row, players.fieldIndex(field)));
    };
    return Score{text("Points").toInt(), text("PossiblePoints").toInt(),
                 text("TeamsLeft"),      text("TeamsLeft4"),
                 text("TeamsLeft2"),     text("TeamsLeft1")};
}

// The commas on both sides make the match a whole name: "T1-1" is not found in ",T1-16,".
bool listHoldsName(const QString &list, const QString &name)
{
    return list.contains("," + name + ",");
}

bool isUnscored(const Table &players, int row)
{
    // The empty list matters as much as the 77s: a scored record holds at least "," in TeamsLeft,
    // even when no team is left.
    const Score score = scoreAt(players, row);
    return score.points == 77 && score.possible == 77 && score.teamsLeft.isEmpty();
}

} // namespace

// Qt Test pairs each function with its _data function by name and runs it once per row. The pools
// are local to the test functions, so no row sees the records of another.
class TestScoring : public QObject {
    Q_OBJECT

private slots:
    void theRuleDecidesGamesAndHits_data();
    void theRuleDecidesGamesAndHits();
    void scoresABracket_data();
    void scoresABracket();
    void roundValues_data();
    void roundValues();
    void listsAreCutToTheirFieldSize_data();
    void listsAreCutToTheirFieldSize();

    void scopeAllScoresEveryPlayer_data();
    void scopeAllScoresEveryPlayer();
    void eachPlayerIsScoredAsIfAlone();
    void currentScopeScoresTheCurrentPlayerOnly();
    void currentScopeAtTheEndScoresNothing();
    void thePassLeavesTheSaveToItsCaller();
    void emptyPlayersTableIsStillWritten_data();
    void emptyPlayersTableIsStillWritten();
};

// The rows fix the border between open and decided: a result counts when it sorts after a single
// blank. A tab sorts before it and is open; "!" sorts after it. Two blanks, or a blank before a
// name, are longer than the single blank they begin with and so count as decided.
void TestScoring::theRuleDecidesGamesAndHits_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("decided");
    QTest::addColumn<bool>("hit");
    QTest::newRow("a team, picked") << "Ashford"
                                    << "Ashford" << true << true;
    QTest::newRow("a team, picked padded") << "Ashford"
                                           << " Ashford" << true << false;
    QTest::newRow("a team, picked in other case") << "Ashford"
                                                  << "ashford" << true << false;
    QTest::newRow("a team, not picked") << "Ashford"
                                        << "" << true << false;
    QTest::newRow("nothing") << ""
                             << "" << false << false;
    // Equal texts are not enough for a hit: with the game undecided, a pick of the same blank
    // earns nothing.
    QTest::newRow("a lone blank, picked") << " "
                                          << " " << false << false;
    QTest::newRow("a tab, picked") << "\t"
                                   << "\t" << false << false;
    QTest::newRow("two blanks, picked") << "  "
                                        << "  " << true << true;
    QTest::newRow("a blank before a team, picked") << " B"
                                                   << " B" << true << true;
    QTest::newRow("a character above a blank") << "!"
                                               << "!" << true << true;
}

void TestScoring::theRuleDecidesGamesAndHits()
{
    QFETCH(QString, master);
    QFETCH(QString, pick);
    QFETCH(bool, decided);
    QFETCH(bool, hit);
    QCOMPARE(scoring::isDecided(master.toStdString()), decided);
    QCOMPARE(scoring::isHit(pick.toStdString(), master.toStdString()), hit);
}

// Points counts the hits; possible adds the open slots whose pick is not out. Both of the last two
// rows end at 192 - 2 = 190. In the first, the empty pick in the open B1_R2_01 counts, the one in
// B1_R2_02 misses, and the one in B1_R2_03 is then out. In the second, "A,B" misses and takes "A"
// with it. The order of names in the first also shows region 1 being walked through all its rounds
// before region 2.
void TestScoring::scoresABracket_data()
{
    QTest::addColumn<Bracket>("master");
    QTest::addColumn<Bracket>("picks");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("possible");
    QTest::addColumn<QString>("teamsLeft");
    QTest::addColumn<QString>("teamsLeft4");
    QTest::addColumn<QString>("teamsLeft2");
    QTest::addColumn<QString>("teamsLeft1");

    const Bracket upper = chalk();
    const QString everyTeam = list(allRound2());
    // T1-01 is picked in six slots but listed once. The order is that of first appearance, so
    // TeamsLeft equals the 32 round-2 picks.
    QTest::newRow("nothing played yet")
        << Bracket{} << upper << 0 << 192 << everyTeam << kRegionWinners << kFinalists << list({"T1-01"});
    QTest::newRow("a lone blank is no result") << everySlot(" ") << upper << 0 << 192 << everyTeam
                                               << kRegionWinners << kFinalists << list({"T1-01"});
    QTest::newRow("control characters are no result") << everySlot("\t") << upper << 0 << 192 << everyTeam
                                                      << kRegionWinners << kFinalists << list({"T1-01"});
    // TeamsLeft covers games still to come and is down to ",", while the last-four, last-two and
    // champion lists keep picks that have already come true.
    QTest::newRow("perfect bracket") << upper << upper << 192 << 192 << "," << kRegionWinners << kFinalists
                                     << list({"T1-01"});
    QTest::newRow("every pick wrong") << upper << chalk(false) << 0 << 0 << ","
                                      << ","
                                      << ","
                                      << ",";
    // Rounds 2 to 4 are decided, 3 * 32 = 96 points. The picks in the open games are the four
    // regional winners, so TeamsLeft and TeamsLeft4 coincide here.
    QTest::newRow("half the tournament played")
        << throughRound(upper, 4) << upper << 96 << 192 << kRegionWinners << kRegionWinners << kFinalists
        << list({"T1-01"});

    // T1-01 wins its region, then loses the semifinal: it stays among the last four only.
    QTest::newRow("regional winner loses the semifinal")
        << with(throughRound(upper, 5), {{"R6_01", "T2-01"}}) << upper << 128 << 144 << list({"T3-01"})
        << kRegionWinners << list({"T3-01"}) << ",";

    // T1-01, picked all the way to the title, loses its first game: its later slots are worth nothing.
    QStringList withoutT101 = allRound2();
    // T1-01 was picked in one slot of each round, worth 1 + 2 + 4 + 8 + 16 + 32 = 63, so its loss
    // leaves 192 - 63 = 129 possible. The next rows reach the same 129 through a text that differs
    // only in case or by a blank.
    withoutT101.removeOne("T1-01");
    const QString lostEarly = list(withoutT101);
    const QString lastThree = list({"T2-01", "T3-01", "T4-01"});
    QTest::newRow("champion pick loses its first game") << Bracket{{"B1_R2_01", "T1-16"}} << upper << 0 << 129
                                                        << lostEarly << lastThree << list({"T3-01"}) << ",";
    QTest::newRow("result differs in case") << Bracket{{"B1_R2_01", "t1-01"}} << upper << 0 << 129
                                            << lostEarly << lastThree << list({"T3-01"}) << ",";
    QTest::newRow("result has a trailing blank") << Bracket{{"B1_R2_01", "T1-01 "}} << upper << 0 << 129
                                                 << lostEarly << lastThree << list({"T3-01"}) << ",";
    // The pick misses, and the team it names is out under its trimmed name.
    QTest::newRow("pick has a trailing blank")
        << Bracket{{"B1_R2_01", "T1-01"}} << with(upper, {{"B1_R2_01", "T1-01 "}}) << 0 << 129 << lostEarly
        << lastThree << list({"T3-01"}) << ",";
    // A hit compares the texts as they are; the lists hold trimmed names.
    QTest::newRow("pick and result with the same leading blank")
        << with(upper, {{"B1_R5_01", " T1-01"}}) << with(upper, {{"B1_R5_01", " T1-01"}}) << 192 << 192 << ","
        << kRegionWinners << kFinalists << list({"T1-01"});

    // An empty pick is handled like a team whose name is empty. While nothing is decided it is
    // still alive, so all 192 points remain possible and each list holds that one empty name.
    QTest::newRow("no picks, nothing played") << Bracket{} << Bracket{} << 0 << 192 << ",,"
                                              << ",,"
                                              << ",,"
                                              << ",,";
    // With each game decided, an empty pick misses and no open slot is left to add to the possible
    // points.
    QTest::newRow("no picks, everything played") << upper << Bracket{} << 0 << 0 << ","
                                                 << ","
                                                 << ","
                                                 << ",";
    // An empty pick in an open slot counts once; after an empty pick misses, empty picks count no more.
    QTest::newRow("empty picks before and after a decided one")
        << Bracket{{"B1_R2_02", "T1-08"}}
        << with(upper, {{"B1_R2_01", ""}, {"B1_R2_02", ""}, {"B1_R2_03", ""}}) << 0 << 190
        << list(QStringList{"", "T1-04", "T1-06", "T1-03", "T1-07", "T1-02", "T1-01", "T1-05"} + round2(2) +
                round2(3) + round2(4))
        << kRegionWinners << kFinalists << list({"T1-01"});
    // Lists are searched as text: once "A,B" is out, so is "A".
    QTest::newRow("a name holding a comma")
        << Bracket{{"B1_R2_01", "X"}} << Bracket{{"B1_R2_01", "A,B"}, {"B1_R2_02", "A"}} << 0 << 190 << ",,"
        << ",,"
        << ",,"
        << ",,";
}

void TestScoring::scoresABracket()
{
    QFETCH(Bracket, master);
    QFETCH(Bracket, picks);
    QFETCH(int, points);
    QFETCH(int, possible);
    QFETCH(QString, teamsLeft);
    QFETCH(QString, teamsLeft4);
    QFETCH(QString, teamsLeft2);
    QFETCH(QString, teamsLeft1);
    ScoringPool pool;
    pool.setMaster(master);
    pool.addPlayer("Smith", picks);
    pool.score(Scope::All);
    const Score score = scoreAt(*pool.players, 0);
    QCOMPARE(score.points, points);
    QCOMPARE(score.possible, possible);
    QCOMPARE(score.teamsLeft, teamsLeft);
    QCOMPARE(score.teamsLeft4, teamsLeft4);
    QCOMPARE(score.teamsLeft2, teamsLeft2);
    QCOMPARE(score.teamsLeft1, teamsLeft1);
}

// With the doubling values, rounds 2 and 3 give 32 * 1 + 16 * 2 = 64 points, and the open rounds
// add 128 for 192 possible.
void TestScoring::roundValues_data()
{
    QTest::addColumn<RoundValues>("values");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("possible");
    // Rounds 2 and 3 played and picked right; rounds 4 to the title still open.
    QTest::newRow("doubling values") << RoundValues{1, 2, 4, 8, 16, 32} << 64 << 192;
    QTest::newRow("title only") << RoundValues{0, 0, 0, 0, 0, 10} << 0 << 10;
    // Without a points record each round is worth 0; the pass still runs and stores zeros over the
    // 77s.
    QTest::newRow("no points record") << RoundValues{} << 0 << 0;
    // The parentheses matter: RoundValues(6, x) is six copies of x, whereas braces would make a
    // vector of the two numbers. Two hits already exceed the 32-bit range, so a wrapped sum would
    // show as a wrong number here.
    QTest::newRow("sums stop at the largest number")
        << RoundValues(6, INT32_MAX) << int(INT32_MAX) << int(INT32_MAX);
    QTest::newRow("sums stop at the smallest number")
        << RoundValues(6, INT32_MIN) << int(INT32_MIN) << int(INT32_MIN);
}

void TestScoring::roundValues()
{
    QFETCH(RoundValues, values);
    QFETCH(int, points);
    QFETCH(int, possible);
    ScoringPool pool(values);
    pool.setMaster(throughRound(chalk(), 3));
    pool.addPlayer("Smith", chalk());
    pool.score(Scope::All);
    QCOMPARE(scoreAt(*pool.players, 0).points, points);
    QCOMPARE(scoreAt(*pool.players, 0).possible, possible);
}

// Both stems are 34 characters long. The second takes 56 bytes in UTF-8, making each name 60
// bytes, so its round-2 list would need 32 * 61 + 1 = 1953 bytes. That is over 1500, although the
// list has only 1249 characters; counting bytes would cut it short.
void TestScoring::listsAreCutToTheirFieldSize_data()
{
    QTest::addColumn<QString>("stem"); // team names are the stem, the region and the seed
    QTest::newRow("names of 38 characters") << QString(34, 'n');
    QTest::newRow("names of 40 multi-byte characters")
        << QString::fromUtf8("Łódź Żółw Ęą").repeated(3).left(34);
}

void TestScoring::listsAreCutToTheirFieldSize()
{
    QFETCH(QString, stem);
    // mid(1) drops the "T", so "T1-01" adds "1-01" and a name has 34 + 4 = 38 characters.
    const Naming name = [stem](int region, int seed) { return stem + shortName(region, seed).mid(1); };
    QVERIFY(name(1, 1).size() >= 38 && name(1, 1).size() <= 40);
    ScoringPool pool;
    pool.addPlayer("Smith", chalk(true, name));
    pool.score(Scope::All);
    // Nothing played: the lists would hold every round-2 pick, the four regional winners, the two
    // finalists and the champion; each holds what fits, counted in characters.
    const Score score = scoreAt(*pool.players, 0);
    // With 38-character names the full lists have 1249, 157, 79 and 40 characters. The first fits
    // whole in 1500; the others are cut to 100, 50 and 25, in the middle of a name and without a
    // closing comma.
    QCOMPARE(score.teamsLeft, list(allRound2(name)).left(1500));
    QCOMPARE(score.teamsLeft4, list({name(1, 1), name(2, 1), name(3, 1), name(4, 1)}).left(100));
    QCOMPARE(score.teamsLeft2, list({name(1, 1), name(3, 1)}).left(50));
    QCOMPARE(score.teamsLeft1, list({name(1, 1)}).left(25));
    // Cutting the stored text costs no points: a team that no longer fits in a list still counts
    // as alive.
    QCOMPARE(score.possible, 192);
}

void TestScoring::scopeAllScoresEveryPlayer_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("names order") << 0;
    // Scores move records in this order while the pass walks it.
    QTest::newRow("points order") << 1;
}

// Rounds 2 and 3 are decided, so an all-upper bracket earns 64. Evans misses six round-3 games at
// 2 points each: 64 - 12 = 52. Brown picks the lower feeder throughout and Dunn picks nothing, so
// both get 0.
void TestScoring::scopeAllScoresEveryPlayer()
{
    QFETCH(int, index);
    ScoringPool pool;
    pool.setMaster(throughRound(chalk(), 3));
    const std::vector<std::pair<std::string, int>> expected{
        {"Adams", 64}, {"Brown", 0}, {"Clark", 64}, {"Dunn", 0}, {"Evans", 52}};
    pool.addPlayer("Adams", chalk());
    pool.addPlayer("Brown", chalk(false));
    pool.addPlayer("Clark", chalk());
    pool.addPlayer("Dunn", {});
    pool.addPlayer("Evans", with(chalk(), {{"B1_R3_01", "T1-08"},
                                           {"B1_R3_02", "T1-04"},
                                           {"B2_R3_01", "x"},
                                           {"B3_R3_01", "x"},
                                           {"B3_R3_02", "x"},
                                           {"B4_R3_01", "x"}}));
    Table &players = *pool.players;
    players.setIndex(index);
    players.moveTo(2);
    // The name is remembered instead of the row, because in points order the same record can stand
    // in another row after the pass.
    const std::string current = players.text("LastName");
    pool.score(Scope::All);

    // The record current before the pass is current after it, wherever its new points put it.
    QVERIFY(!players.eof());
    QCOMPARE(players.text("LastName"), current);
    QCOMPARE(players.indexPosition(), index);
    QVERIFY(!players.hasUnsavedChanges());
    // Opens the saved file as a second table, so the loop checks the same figures in memory and on
    // disk.
    const auto inFile = pool.folder->open(playersTableDef());
    for (const Table *table : {&players, inFile.get()}) {
        for (const auto &[name, points] : expected) {
            int row = 0;
            // Looks players up by name because the row order depends on the index. The check after
            // the loop has to come before scoreAt, which would otherwise be given a row past the
            // end.
            while (row < table->recordCount() && table->textAt(row, table->fieldIndex("LastName")) != name)
                ++row;
            QVERIFY2(row < table->recordCount(), name.c_str());
            QCOMPARE(scoreAt(*table, row).points, points);
            QVERIFY2(scoreAt(*table, row).teamsLeft.startsWith(','), name.c_str());
        }
    }
}

void TestScoring::eachPlayerIsScoredAsIfAlone()
{
    // One pass carries its lists from player to player; what it stores must not depend on who came before.
    const poolgen::PoolRecipe recipe{.players = 40, .fullRounds = 3};
    // Both pools come from the same recipe and have to start out equal, since the results are
    // compared row by row at the end.
    const auto scoredTogether = PoolFolder::generated(recipe)->openPool();
    const auto scoredAlone = PoolFolder::generated(recipe)->openPool();
    Table &players = scoredTogether->players();
    Table &alone = scoredAlone->players();
    // A team out for the first player is alive for the second, in the teams left and the final lists.
    for (Table *table : {&players, &alone}) {
        // The first player has "Nobody" in B1_R2_01, a decided game, so the name is out for that
        // player. The second has it in R6_02, which is still open. A list of beaten teams left
        // over from the first player would wrongly remove it for the second.
        table->first();
        table->edit();
        table->setText("B1_R2_01", "Nobody");
        table->setText("R6_01", "Nobody");
        table->post();
        table->next();
        table->edit();
        table->setText("R6_02", "Nobody");
        table->post();
    }
    scoring::calcPoints(*scoredTogether, Scope::All);
    // Scope::Current scores one record per call, so each player here starts with fresh lists.
    for (int row = 0; row < alone.recordCount(); ++row) {
        alone.moveTo(row);
        scoring::calcPoints(*scoredAlone, Scope::Current);
    }
    // These checks prove the set-up works: the name really is out for the first player and alive
    // for the second. Without them the comparison below could pass without testing any carry-over.
    QVERIFY(!listHoldsName(scoreAt(alone, 0).teamsLeft, "Nobody"));
    QVERIFY(listHoldsName(scoreAt(alone, 1).teamsLeft, "Nobody"));
    QVERIFY(listHoldsName(scoreAt(alone, 1).teamsLeft2, "Nobody"));
    for (int row = 0; row < players.recordCount(); ++row) {
        const Score expected = scoreAt(alone, row);
        const Score scored = scoreAt(players, row);
        QCOMPARE(scored.points, expected.points);
        QCOMPARE(scored.possible, expected.possible);
        QCOMPARE(scored.teamsLeft, expected.teamsLeft);
        QCOMPARE(scored.teamsLeft4, expected.teamsLeft4);
        QCOMPARE(scored.teamsLeft2, expected.teamsLeft2);
        QCOMPARE(scored.teamsLeft1, expected.teamsLeft1);
    }
}

void TestScoring::currentScopeScoresTheCurrentPlayerOnly()
{
    ScoringPool pool;
    pool.setMaster(throughRound(chalk(), 3));
    for (const char *name : {"Adams", "Brown", "Clark"})
        pool.addPlayer(name, chalk());
    pool.players->moveTo(1);
    // With the old file gone, the one read below must have been written by the save in score().
    std::remove(pool.playersFile().c_str());
    pool.score(Scope::Current);

    QCOMPARE(pool.players->currentRow(), 1);
    const auto inFile = pool.folder->open(playersTableDef());
    // Only the middle record may change: 64 points for rounds 2 and 3 and 192 possible. Its
    // neighbours keep their 77s in memory and in the file.
    for (const Table *table : {pool.players, inFile.get()}) {
        QVERIFY(isUnscored(*table, 0));
        QCOMPARE(scoreAt(*table, 1).points, 64);
        QCOMPARE(scoreAt(*table, 1).possible, 192);
        QVERIFY(isUnscored(*table, 2));
    }
}

void TestScoring::currentScopeAtTheEndScoresNothing()
{
    ScoringPool pool;
    pool.setMaster(throughRound(chalk(), 3));
    pool.addPlayer("Adams", chalk());
    pool.addPlayer("Brown", chalk());
    pool.players->moveTo(1);
    // Stepping on from the last of two records leaves the table at its end, with no current player
    // to score.
    pool.players->next();
    QVERIFY(pool.players->eof());
    std::remove(pool.playersFile().c_str());
    pool.score(Scope::Current);
    const auto inFile = pool.folder->open(playersTableDef());
    // The save still happens when nothing is scored, and it writes both records with their
    // starting figures.
    QCOMPARE(inFile->recordCount(), 2);
    QVERIFY(isUnscored(*inFile, 0));
    QVERIFY(isUnscored(*inFile, 1));
}

void TestScoring::thePassLeavesTheSaveToItsCaller()
{
    ScoringPool pool;
    pool.setMaster(throughRound(chalk(), 3));
    pool.addPlayer("Adams", chalk());
    // Saving first means there are no pending changes, so the unsaved changes found after the pass
    // must come from the pass itself.
    pool.players->SaveTable();
    const std::string before = testsupport::readBytes(pool.playersFile());

    // Calls the pass directly, because ScoringPool::score would save straight afterwards. The new
    // points are then in memory while the file's bytes stay the same.
    scoring::calcPoints(*pool.whole, Scope::All);
    QCOMPARE(scoreAt(*pool.players, 0).points, 64);
    QVERIFY(pool.players->hasUnsavedChanges());
    QCOMPARE(testsupport::readBytes(pool.playersFile()), before);
}

void TestScoring::emptyPlayersTableIsStillWritten_data()
{
    QTest::addColumn<Scope>("scope");
    QTest::newRow("All") << Scope::All;
    QTest::newRow("Current") << Scope::Current;
}

void TestScoring::emptyPlayersTableIsStillWritten()
{
    QFETCH(Scope, scope);
    ScoringPool pool;
    pool.setMaster(chalk());
    // A return of 0 means the file was there and has been removed, so finding it again after
    // score() proves it was written anew.
    QCOMPARE(std::remove(pool.playersFile().c_str()), 0);
    pool.score(scope);
    QVERIFY(QFile::exists(QString::fromStdString(pool.playersFile())));
    // The file has to be a readable table with no records: neither scope may add a player when
    // there is none.
    QCOMPARE(pool.folder->open(playersTableDef())->recordCount(), 0);
    QCOMPARE(pool.players->recordCount(), 0);
}

// Runs the tests without creating a Qt application object. The .moc file has to be included here
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestScoring)
#include "test_scoring.moc"
