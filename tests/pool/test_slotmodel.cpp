/*
 * Checks the naming and ordering rules of a seven-round bracket: which seed stands at which
 * position, which cell a winner moves on to, which cells feed a slot, and which field a cell
 * shows. Table-driven tests pin down single examples and edge cases, while the others walk
 * teamCells(), firstRoundFields() or canonicalSlots() to show that the mappings agree with each
 * other over the whole board. The tests share no state, so they can run in any order or alone.
 */
#include "pool/slotmodel.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace pool;

// Lets std::string serve as a column type in the data tables below.
Q_DECLARE_METATYPE(std::string)

namespace {

// Comparing as QString makes a failing QCOMPARE print both texts.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// QtTest pairs functions by name: it runs the one ending in _data first, then its partner once for
// each row.
class TestSlotModel : public QObject {
    Q_OBJECT

private slots:
    void seedMap_data();
    void seedMap();
    void seedMapIsAPermutation();

    void nextSlot_data();
    void nextSlot();
    void everyCellButTheChampionsMovesOn();

    void roundOfSlotField_data();
    void roundOfSlotField();
    void slotFields_data();
    void slotFields();
    void gameLabel_data();
    void gameLabel();

    void canonicalOrderPutsFeedersFirst();
    void counts();
    void firstRoundCellsShowTheirSeed();

    void cellToField_data();
    void cellToField();
    void cellOfFieldInvertsTheFirstRound();
};

void TestSlotModel::seedMap_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("seed");
    QTest::newRow("top of the region") << 1 << 1;
    QTest::newRow("second line") << 2 << 16;
    QTest::newRow("position 4") << 4 << 9;
    QTest::newRow("position 11") << 11 << 3;
    QTest::newRow("bottom of the region") << 16 << 15;
    // Positions run from 1 to 16; anything outside gives seed 0.
    QTest::newRow("below the board") << 0 << 0;
    QTest::newRow("past the board") << 17 << 0;
}

void TestSlotModel::seedMap()
{
    QFETCH(int, position);
    QFETCH(int, seed);
    QCOMPARE(seedAtPosition(position), seed);
    // Only real seeds can be mapped back: positions 0 and 17 both give 0, which no longer tells
    // them apart.
    if (seed != 0)
        QCOMPARE(positionOfSeed(seed), position);
}

void TestSlotModel::seedMapIsAPermutation()
{
    // Sixteen positions, each with a seed from 1 to 16, can fill a set of sixteen only if no seed
    // repeats.
    std::set<int> seeds;
    for (int position = 1; position <= kSeedsPerRegion; ++position) {
        const int seed = seedAtPosition(position);
        QVERIFY2(seed >= 1 && seed <= kSeedsPerRegion, qPrintable(QString::number(position)));
        seeds.insert(seed);
        QCOMPARE(positionOfSeed(seed), position);
    }
    QCOMPARE(seeds.size(), std::size_t(kSeedsPerRegion));
    // Each first-round game pairs seeds that add up to 17.
    for (int position = 1; position <= kSeedsPerRegion; position += 2)
        QCOMPARE(seedAtPosition(position) + seedAtPosition(position + 1), 17);
    QCOMPARE(positionOfSeed(0), 0);
    QCOMPARE(positionOfSeed(17), 0);
}

void TestSlotModel::nextSlot_data()
{
    QTest::addColumn<std::string>("cell");
    QTest::addColumn<std::string>("next"); // empty: none

    // Within a region the index is halved, rounding up: cells 01 and 02 both lead to 01, 03 to 02
    // and 16 to 08.
    QTest::newRow("first game, upper team") << std::string("B1_R1_01") << std::string("B1_R2_01");
    QTest::newRow("first game, lower team") << std::string("B1_R1_02") << std::string("B1_R2_01");
    QTest::newRow("last first-round cell") << std::string("B3_R1_16") << std::string("B3_R2_08");
    QTest::newRow("round 3 to round 4") << std::string("B1_R3_03") << std::string("B1_R4_02");
    QTest::newRow("round 4 to round 5") << std::string("B4_R4_02") << std::string("B4_R5_01");
    // After round 5 the region prefix is dropped. B1 and B2 meet in R6_01, B3 and B4 in R6_02.
    QTest::newRow("B1 regional final") << std::string("B1_R5_01") << std::string("R6_01");
    QTest::newRow("B2 regional final") << std::string("B2_R5_01") << std::string("R6_01");
    QTest::newRow("B3 regional final") << std::string("B3_R5_01") << std::string("R6_02");
    QTest::newRow("B4 regional final") << std::string("B4_R5_01") << std::string("R6_02");
    QTest::newRow("left finalist") << std::string("R6_01") << std::string("R7_01");
    QTest::newRow("right finalist") << std::string("R6_02") << std::string("R7_01");
    QTest::newRow("champion") << std::string("R7_01") << std::string();
    QTest::newRow("not a cell") << std::string("LastName") << std::string();
    // A region has only 16 first-round cells, so an index that merely looks well formed must still
    // be refused.
    QTest::newRow("first-round index past the region") << std::string("B1_R1_17") << std::string();
}

void TestSlotModel::nextSlot()
{
    QFETCH(std::string, cell);
    QFETCH(std::string, next);
    // The namespace has to be spelled out, because the test method of the same name hides the
    // function.
    const auto result = pool::nextSlot(cell);
    if (next.empty()) {
        // The macro may evaluate its message even when the check holds, so an empty result must
        // not be dereferenced there.
        QVERIFY2(!result, result ? result->c_str() : "");
    } else {
        QVERIFY(result);
        QCOMPARE(q(*result), q(next));
    }
}

void TestSlotModel::everyCellButTheChampionsMovesOn()
{
    // Follows each cell forward with nextSlot() and looks back with feeders(). B1_R1_02, for
    // example, leads to B1_R2_01, which must in turn list B1_R1_02 among its feeders and lie
    // exactly one round later.
    for (const std::string &cell : teamCells()) {
        const auto next = pool::nextSlot(cell);
        if (cell == "R7_01") {
            QVERIFY(!next);
            continue;
        }
        QVERIFY2(next, cell.c_str());
        const auto feeders = pool::feeders(*next);
        QVERIFY2(feeders, next->c_str());
        QVERIFY2(std::find(feeders->begin(), feeders->end(), cell) != feeders->end(),
                 qPrintable(q(cell + " is no feeder of " + *next)));
        QCOMPARE(roundOfCell(*next), roundOfCell(cell) + 1);
    }
    // The champion's slot can be named either way.
    QVERIFY(pool::feeders("Champion") == pool::feeders("R7_01"));
    // First-round cells are where the bracket starts, so nothing feeds them.
    QVERIFY(!pool::feeders("B1_R1_01"));
}

void TestSlotModel::roundOfSlotField_data()
{
    QTest::addColumn<std::string>("field");
    QTest::addColumn<int>("round");
    QTest::newRow("round 2") << std::string("B1_R2_01") << 2;
    QTest::newRow("round 3") << std::string("B4_R3_04") << 3;
    QTest::newRow("round 4") << std::string("B3_R4_02") << 4;
    QTest::newRow("regional final") << std::string("B2_R5_01") << 5;
    QTest::newRow("right finalist") << std::string("R6_02") << 6;
    QTest::newRow("champion") << std::string("Champion") << 7;
    // Round 0 means that the field is not a slot at all.
    QTest::newRow("last name") << std::string("LastName") << 0;
    QTest::newRow("points") << std::string("Points") << 0;
    QTest::newRow("tie breaker") << std::string("TieBreaker") << 0;
    QTest::newRow("teams left") << std::string("TeamsLeft") << 0;
}

void TestSlotModel::roundOfSlotField()
{
    QFETCH(std::string, field);
    QFETCH(int, round);
    QCOMPARE(pool::roundOfSlotField(field), round);
}

void TestSlotModel::gameLabel_data()
{
    QTest::addColumn<std::string>("slot");
    // QtTest stores a plain literal streamed into a row as a QString, which suits this column; the
    // std::string columns need an explicit conversion.
    QTest::addColumn<QString>("label");
    // The label gives the round of the slot that the winner fills, not the round being played: a
    // first-round game fills B1_R2_01 and so reads "Round 2". The last slot shows "Champion" in
    // place of a number.
    QTest::newRow("a first-round game") << std::string("B1_R2_01") << "Round 2: Ashford v Pinecrest";
    QTest::newRow("a third-round game") << std::string("B3_R4_02") << "Round 4: Ashford v Pinecrest";
    QTest::newRow("a semifinal") << std::string("R6_02") << "Round 6: Ashford v Pinecrest";
    QTest::newRow("the final") << std::string("Champion") << "Champion: Ashford v Pinecrest";
}

void TestSlotModel::gameLabel()
{
    QFETCH(std::string, slot);
    QFETCH(QString, label);
    QCOMPARE(q(pool::gameLabel(slot, "Ashford", "Pinecrest")), label);
}

void TestSlotModel::slotFields_data()
{
    QTest::addColumn<std::string>("field");
    QTest::addColumn<bool>("isSlot");
    for (const char *slot : {"B1_R2_01", "R6_01", "Champion"})
        QTest::newRow(slot) << std::string(slot) << true;
    // Ordinary fields, including one that ends in a digit, and the empty name must not pass for
    // slots. The empty one gets a row name of its own so that it can be recognized in the test
    // output.
    for (const char *other :
         {"LastName", "FirstName", "Points", "TieBreaker", "PossiblePoints", "TeamsLeft", "TeamsLeft1", ""})
        QTest::newRow(*other ? other : "empty") << std::string(other) << false;
}

void TestSlotModel::slotFields()
{
    QFETCH(std::string, field);
    QFETCH(bool, isSlot);
    QCOMPARE(isSlotField(field), isSlot);
}

void TestSlotModel::canonicalOrderPutsFeedersFirst()
{
    const auto &order = canonicalSlots();
    std::map<std::string, std::size_t> place;
    for (std::size_t i = 0; i < order.size(); ++i)
        QVERIFY2(place.emplace(order[i], i).second, order[i].c_str());

    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto feeders = pool::feeders(order[i]);
        QVERIFY2(feeders, order[i].c_str());
        for (const std::string &feeder : *feeders) {
            // First-round cells are not slots and have no place in the order, so only feeders from
            // later rounds are checked.
            if (roundOfCell(feeder) == 1)
                continue;
            // count() is asked first because operator[] would insert a missing feeder with place 0
            // and make it look early enough.
            QVERIFY2(place.count(feeder) && place[feeder] < i,
                     qPrintable(q(feeder + " should come before " + order[i])));
        }
    }
    // Each region takes 8 + 4 + 2 + 1 = 15 places: B1 fills 0 to 14, B2 starts at 15 and the
    // fourth region ends at 59. The two finalists follow at 60 and 61, and the champion comes
    // last.
    QCOMPARE(q(order.front()), QStringLiteral("B1_R2_01"));
    QCOMPARE(q(order[15 - 1]), QStringLiteral("B1_R5_01"));
    QCOMPARE(q(order[15]), QStringLiteral("B2_R2_01"));
    QCOMPARE(q(order[60]), QStringLiteral("R6_01"));
    QCOMPARE(q(order[61]), QStringLiteral("R6_02"));
    QCOMPARE(q(order.back()), QStringLiteral("Champion"));
}

void TestSlotModel::counts()
{
    QCOMPARE(canonicalSlots().size(), std::size_t(kSlotCount));
    QCOMPARE(firstRoundFields().size(), std::size_t(64));
    // 64 + 32 + 16 + 8 + 4 + 2 + 1 = 127. The set in the next check has the same size only if no
    // cell is listed twice.
    QCOMPARE(teamCells().size(), std::size_t(127));
    QCOMPARE(std::set<std::string>(teamCells().begin(), teamCells().end()).size(), std::size_t(127));
    QCOMPARE(q(firstRoundFields().front()), QStringLiteral("B1_01"));
    QCOMPARE(q(firstRoundFields().back()), QStringLiteral("B4_16"));
    // Indexed by round. Entry 0 would count cells without a round, and must stay 0.
    int perRound[8] = {};
    for (const std::string &cell : teamCells())
        ++perRound[roundOfCell(cell)];
    QCOMPARE(perRound[0], 0);
    const int expected[8] = {0, 64, 32, 16, 8, 4, 2, 1};
    for (int round = 1; round <= 7; ++round)
        QCOMPARE(perRound[round], expected[round]);
}

void TestSlotModel::firstRoundCellsShowTheirSeed()
{
    // Every first-round field is shown by exactly one first-round cell.
    std::set<std::string> shown;
    for (const std::string &cell : teamCells()) {
        if (roundOfCell(cell) != 1)
            continue;
        const auto field = pool::cellToField(cell);
        QVERIFY2(field && field->source == CellSource::Teams, cell.c_str());
        // The insertion fails if two cells show the same field; the comparison after the loop
        // finds fields that no cell shows.
        QVERIFY2(shown.insert(field->field).second, field->field.c_str());
    }
    QCOMPARE(shown, std::set<std::string>(firstRoundFields().begin(), firstRoundFields().end()));
}

void TestSlotModel::cellToField_data()
{
    QTest::addColumn<std::string>("cell");
    QTest::addColumn<bool>("exists");
    // Held as an int, so the enum needs no metatype declaration of its own.
    QTest::addColumn<int>("source");
    QTest::addColumn<std::string>("field");
    const auto row = [](const char *name, const char *cell, CellSource source, const char *field) {
        QTest::newRow(name) << std::string(cell) << true << int(source) << std::string(field);
    };
    // A first-round cell is numbered by position but its field by seed: position 4 holds seed 9,
    // so B1_R1_04 shows B1_09, and position 11 holds seed 3. From round 2 on, cell and field share
    // one name, except for the champion.
    row("first-round team", "B1_R1_04", CellSource::Teams, "B1_09");
    row("first-round team, right half", "B3_R1_16", CellSource::Teams, "B3_15");
    row("first-round score", "B2_R1_11_Points", CellSource::Teams, "B2_03_Points");
    row("round 2 team", "B1_R2_01", CellSource::Bracket, "B1_R2_01");
    // First-round scores come from Teams like the names beside them, while later scores come from
    // Master and the teams from Bracket.
    row("round 5 score", "B4_R5_01_Points", CellSource::Master, "B4_R5_01_Points");
    row("finalist", "R6_02", CellSource::Bracket, "R6_02");
    row("finalist score", "R6_01_Points", CellSource::Master, "R6_01_Points");
    row("champion", "R7_01", CellSource::Bracket, "Champion");
    row("tie breaker", "TieBreaker", CellSource::Bracket, "TieBreaker");
    // No field exists for a champion's score, a fifth region, a ninth round 2 cell in a region, or
    // a name that is no cell. The source and field in these rows are fillers that are not
    // compared.
    for (const char *none : {"R7_01_Points", "B5_R2_01", "B1_R2_09", "LastName"})
        QTest::newRow(none) << std::string(none) << false << 0 << std::string();
}

void TestSlotModel::cellToField()
{
    QFETCH(std::string, cell);
    QFETCH(bool, exists);
    QFETCH(int, source);
    QFETCH(std::string, field);
    const auto result = pool::cellToField(cell);
    QCOMPARE(result.has_value(), exists);
    // Without this return the lines below would dereference an empty result.
    if (!exists)
        return;
    QCOMPARE(int(result->source), source);
    QCOMPARE(q(result->field), q(field));
}

void TestSlotModel::cellOfFieldInvertsTheFirstRound()
{
    // Goes from field to cell and back for all 64 fields, so an error in either direction shows
    // unless both make the same one; the fixed examples after the loop guard against that.
    for (const std::string &field : firstRoundFields()) {
        const std::string cell = cellOfField(field);
        const auto back = pool::cellToField(cell);
        QVERIFY2(back, cell.c_str());
        QCOMPARE(q(back->field), q(field));
    }
    // Seed 16 stands at position 2, hence cell 02.
    QCOMPARE(q(cellOfField("B1_16")), QStringLiteral("B1_R1_02"));
    QCOMPARE(q(cellOfField("Champion")), QStringLiteral("R7_01"));
    QCOMPARE(q(cellOfField("B2_R3_01")), QStringLiteral("B2_R3_01"));
}

// None of these tests needs an application object or an event loop.
QTEST_APPLESS_MAIN(TestSlotModel)
#include "test_slotmodel.moc"
