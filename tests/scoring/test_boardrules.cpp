// The board's rules without any widget: advancing and clearing picks, and how a pick is marked.

#include "pool/clickrules.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "poolgen/poolgenerator.h"
#include "scoring/pickmark.h"
#include "tests/support/poolfixture.h"

#include <QTest>

#include <memory>

using pool::ClickResult;
using scoring::PickMark;
using scoring::Played;

// These declarations let the enum types travel through the test data columns. They stand outside
// the unnamed namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(ClickResult)
Q_DECLARE_METATYPE(PickMark)
Q_DECLARE_METATYPE(Played)

namespace {

// Goes through the test data as an int and is cast back in the test, so it needs no metatype of
// its own.
enum class Button { Left, Right };

/// The teams, master and players tables of an empty pool, opened from their files, with the sample's 64
/// team names and one player.
struct Tables {
    // The body runs after the member initializers, so the tables are already open. It fills the
    // team names and adds one player, because clicks on a player bracket without a record are
    // ignored.
    Tables()
    {
        teams.edit();
        const auto &fields = pool::firstRoundFields();
        // Field and name are matched by position, so the expected teams in the tests depend on the
        // order of both lists.
        for (std::size_t i = 0; i < fields.size(); ++i)
            teams.setText(fields[i], poolgen::sampleTeamNames()[i]);
        teams.post();
        players.append();
        players.setText("LastName", "Okafor");
        players.setText("FirstName", "Ines");
        players.post();
    }

    // Any word other than "master" selects the players table; the test rows write "player".
    pool::Table &bracket(const QString &which) { return which == QLatin1String("master") ? master : players; }

    // The declaration order carries the setup: the folder comes first, then the pool opened from
    // it, then references into that pool. Destruction runs the other way, so the pool closes
    // before its folder goes.
    std::unique_ptr<testsupport::PoolFolder> folder = testsupport::PoolFolder::empty();
    std::unique_ptr<pool::Pool> whole = folder->openPool();
    pool::Table &teams = whole->teams();
    pool::Table &master = whole->master();
    pool::Table &players = whole->players();
};

/// Every field of the current record as text.
QStringList recordTexts(const pool::Table &table)
{
    // A text's place in the list is its field number, which lets the click test replace one
    // expected value by field index.
    QStringList texts;
    for (int field = 0; field < table.fieldCount(); ++field)
        texts.append(QString::fromStdString(table.text(field)));
    return texts;
}

/// Applies "Field=Value" settings to the current record (creating the master's record on first use).
void preset(pool::Table &table, const QStringList &settings)
{
    // Edit and post run even when there are no settings, so a master bracket has its record before
    // the click under test.
    table.edit();
    for (const QString &setting : settings) {
        // The text before the first equals sign is the field and everything after it is the value.
        // "B1_R2_01=" therefore gives an empty value, and "B1_R2_01_Points=77" passes the number
        // as text.
        const QString field = setting.section(QLatin1Char('='), 0, 0);
        table.setText(field.toStdString(), setting.section(QLatin1Char('='), 1).toStdString());
    }
    table.post();
}

} // namespace

// Clicks are checked by their result and by the whole record they leave behind, pick marks by the
// returned value alone. Each test that needs tables makes its own set, so no test depends on
// another.
class TestBoardRules : public QObject {
    Q_OBJECT

private slots:
    void clicks_data();
    void clicks();
    void firstClickCreatesMasterRecord();
    void playerBracketWithoutPlayersIsLeftAlone();
    void pickMark_data();
    void pickMark();
};

// Within a region, position p feeds position (p + 1) / 2 of the next round, rounded down. Each row
// gives the fields set beforehand, the button and cell, the expected result and the fields that
// should change.
void TestBoardRules::clicks_data()
{
    QTest::addColumn<QString>("bracket");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<ClickResult>("result");
    QTest::addColumn<QStringList>("after"); ///< the fields that change; every other field must not

    const int left = int(Button::Left);
    const int right = int(Button::Right);
    // Serves both as "nothing set beforehand" and as "nothing may change".
    const QStringList none;
    const auto done = ClickResult::Done;
    const auto ignored = ClickResult::Ignored;

    // Advancing: the team moves into the next slot, which must be empty.
    QTest::newRow("seed 1 into round 2")
        << "master" << none << left << "B1_R1_01" << done << QStringList{"B1_R2_01=Ashford"};
    // Positions 1 and 2 share the next slot: (2 + 1) / 2 rounds down to 1, so this click also
    // lands in B1_R2_01.
    QTest::newRow("seed 16 into round 2, player")
        << "player" << none << left << "B1_R1_02" << done << QStringList{"B1_R2_01=Pinecrest"};
    // Position 16 gives (16 + 1) / 2 = 8 after rounding down. The name comes from the teams table,
    // since first-round cells are not part of the bracket record.
    QTest::newRow("right half position 16 is seed 15")
        << "master" << none << left << "B3_R1_16" << done << QStringList{"B3_R2_08=Verity"};
    QTest::newRow("round 4 into region winner, player")
        << "player" << QStringList{"B4_R4_02=Moonvale"} << left << "B4_R4_02" << done
        << QStringList{"B4_R5_01=Moonvale"};
    // Region winners leave the numbered regions: the winner of B2 goes to the first finalist's
    // slot, while the next row sends the winner of B3 to the second.
    QTest::newRow("left region winner into first finalist")
        << "master" << QStringList{"B2_R5_01=Granite City"} << left << "B2_R5_01" << done
        << QStringList{"R6_01=Granite City"};
    QTest::newRow("right region winner into second finalist")
        << "master" << QStringList{"B3_R5_01=Hawthorne"} << left << "B3_R5_01" << done
        << QStringList{"R6_02=Hawthorne"};
    // The last step writes the field Champion, although the cell that shows it is called R7_01.
    QTest::newRow("finalist becomes champion, player")
        << "player" << QStringList{"R6_02=Hawthorne"} << left << "R6_02" << done
        << QStringList{"Champion=Hawthorne"};
    // An empty cell is no error. Its empty text goes into the empty next slot, so the result is
    // Done and the record stays the same.
    QTest::newRow("empty cell writes empty text") << "master" << none << left << "B1_R2_03" << done << none;
    QTest::newRow("into a filled slot") << "master" << QStringList{"B1_R2_01=Pinecrest"} << left << "B1_R1_01"
                                        << ClickResult::ChangeRefused << none;
    // The slot already holds the very team being advanced, and the click is still refused: only
    // whether the slot is filled matters, not by whom.
    QTest::newRow("same team again, player") << "player" << QStringList{"B1_R2_01=Ashford"} << left
                                             << "B1_R1_01" << ClickResult::ChangeRefused << none;
    // The champion has no next slot, so a left click there has nothing to do.
    QTest::newRow("champion's cell") << "master" << QStringList{"Champion=Oriel"} << left << "R7_01"
                                     << ignored << none;
    // Score and tie-breaker fields exist in the record but are not cells of the bracket, so clicks
    // on their names are ignored with either button.
    QTest::newRow("score cell is no bracket cell")
        << "master" << none << left << "B1_R1_01_Points" << ignored << none;
    QTest::newRow("tie-breaker is no bracket cell")
        << "master" << none << right << "TieBreaker" << ignored << none;

    // Clearing: the slot empties while its next slot is empty; the master's score of it becomes 0.
    QTest::newRow("round 2, score set to 0")
        << "master" << QStringList{"B1_R2_01=Ashford", "B1_R2_01_Points=77"} << right << "B1_R2_01" << done
        << QStringList{"B1_R2_01=", "B1_R2_01_Points=0"};
    // On a player's bracket the same click changes the pick alone.
    QTest::newRow("round 2, player") << "player" << QStringList{"B1_R2_01=Ashford"} << right << "B1_R2_01"
                                     << done << QStringList{"B1_R2_01="};
    // The cell has no team, yet the clear still counts as done and resets the score of 55 to 0.
    QTest::newRow("empty cell with a typed score") << "master" << QStringList{"B2_R3_04_Points=55"} << right
                                                   << "B2_R3_04" << done << QStringList{"B2_R3_04_Points=0"};
    QTest::newRow("finalist, score set to 0")
        << "master" << QStringList{"R6_01=Ashford", "R6_01_Points=70"} << right << "R6_01" << done
        << QStringList{"R6_01=", "R6_01_Points=0"};
    // Nothing follows the champion, so the clear is never refused. Both finalists stay, and there
    // is no champion's score to reset.
    QTest::newRow("champion whatever the rest holds")
        << "master" << QStringList{"R6_01=Ashford", "R6_02=Hawthorne", "Champion=Hawthorne"} << right
        << "R7_01" << done << QStringList{"Champion="};
    QTest::newRow("champion, player") << "player" << QStringList{"R6_02=Hawthorne", "Champion=Hawthorne"}
                                      << right << "R7_01" << done << QStringList{"Champion="};
    QTest::newRow("next slot filled") << "master" << QStringList{"B1_R2_01=Ashford", "B1_R3_01=Ashford"}
                                      << right << "B1_R2_01" << ClickResult::ClearRefused << none;
    // B1_R2_02 is empty itself but feeds the same B1_R3_01 as its neighbour. The refusal depends
    // on the next slot, not on the cell clicked.
    QTest::newRow("empty cell, next slot filled")
        << "player" << QStringList{"B1_R2_01=Ashford", "B1_R3_01=Ashford"} << right << "B1_R2_02"
        << ClickResult::ClearRefused << none;
    // First-round names belong to the teams table and cannot be cleared, so the click is ignored
    // while round 2 is empty.
    QTest::newRow("first round, round 2 empty") << "master" << none << right << "B1_R1_01" << ignored << none;
    QTest::newRow("first round, round 2 empty, player")
        << "player" << none << right << "B4_R1_09" << ignored << none;
    // With round 2 filled, the same kind of click is refused instead of ignored. The check of the
    // next slot therefore comes before the check for the first round.
    QTest::newRow("first round, round 2 filled") << "master" << QStringList{"B1_R2_01=Ashford"} << right
                                                 << "B1_R1_02" << ClickResult::ClearRefused << none;
}

// Compares the complete record before and after one click, so a change to a field the row does not
// name also fails the test.
void TestBoardRules::clicks()
{
    QFETCH(QString, bracket);
    QFETCH(QStringList, before);
    QFETCH(int, button);
    QFETCH(QString, cell);
    QFETCH(ClickResult, result);
    QFETCH(QStringList, after);

    Tables tables;
    pool::Table &edited = tables.bracket(bracket);
    preset(edited, before);
    // The copy is taken after the preset, so it already holds the starting values. The loop then
    // overwrites just the fields the click should change.
    QStringList expected = recordTexts(edited);
    for (const QString &change : after) {
        const int field = edited.fieldIndex(change.section(QLatin1Char('='), 0, 0).toStdString());
        expected[field] = change.section(QLatin1Char('='), 1);
    }
    // The click reads first-round names from the teams table and must leave that table as it was.
    const QStringList teamsBefore = recordTexts(tables.teams);

    const pool::ClickTables clickTables{tables.teams, edited};
    const std::string name = cell.toStdString();
    // A left click advances a pick and a right click clears one. Both take the same tables and
    // cell name.
    const ClickResult outcome = Button(button) == Button::Left ? pool::advancePick(clickTables, name)
                                                               : pool::clearPick(clickTables, name);

    QCOMPARE(outcome, result);
    QCOMPARE(recordTexts(edited), expected);
    QCOMPARE(recordTexts(tables.teams), teamsBefore);
    // No table may be left in the middle of an edit, including the ones the click had no reason to
    // touch.
    for (const pool::Table *table : {&tables.teams, &tables.master, &tables.players})
        QVERIFY2(!table->isEditing(), table->name().c_str());
    // The one player comes from the setup, so any other count means a click added or removed a
    // record.
    QCOMPARE(tables.players.recordCount(), 1);
}

// Leaves out the preset used by the click test, because that would create the master's record
// before the click could.
void TestBoardRules::firstClickCreatesMasterRecord()
{
    Tables tables;
    QCOMPARE(tables.master.recordCount(), 0);

    // Position 16 advances to slot 8 of round 2, so the team must turn up in B2_R2_08.
    QCOMPARE(pool::advancePick({tables.teams, tables.master}, "B2_R1_16"), ClickResult::Done);

    QCOMPARE(tables.master.recordCount(), 1);
    QVERIFY(!tables.master.isEditing());
    // Walks through all slots to show that the new record is blank except for the one pick.
    for (const std::string &slot : pool::canonicalSlots()) {
        QCOMPARE(tables.master.text(slot), slot == "B2_R2_08" ? std::string("Foxmoor") : std::string());
        // The scores of a new record must be a real 0 and not an unset value. The champion has no
        // score field, so its slot is skipped.
        if (slot != "Champion")
            QCOMPARE(tables.master.value(slot + "_Points"), pool::Value(0));
    }
    QCOMPARE(tables.master.value("TieBreaker"), pool::Value(0));
}

// Unlike the master, a player's bracket gets no record from a click, since there is no player to
// own the pick. Both buttons must return Ignored and leave the table empty.
void TestBoardRules::playerBracketWithoutPlayersIsLeftAlone()
{
    Tables tables;
    tables.players.remove();

    QCOMPARE(pool::advancePick({tables.teams, tables.players}, "B1_R1_01"), ClickResult::Ignored);
    // Clearing the champion is never refused for a following slot, so Ignored here can only come
    // from the missing player.
    QCOMPARE(pool::clearPick({tables.teams, tables.players}, "R7_01"), ClickResult::Ignored);

    QCOMPARE(tables.players.rowCount(), 0);
    QVERIFY(!tables.players.isEditing());
}

// The rows fix an order of tests. A played slot whose text equals the pick exactly is a hit;
// otherwise the trimmed pick is looked up between commas in the list of teams left, which gives
// alive or dead. The two modes differ only in when a slot counts as played.
void TestBoardRules::pickMark_data()
{
    QTest::addColumn<Played>("played");
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("teamsLeft");
    QTest::addColumn<PickMark>("mark");

    // The board: any text in the master's slot counts as played.
    const Played board = Played::WhenNotEmpty;
    QTest::newRow("board: hit") << board << "Ashford"
                                << "Ashford"
                                << ",Oriel," << PickMark::Hit;
    // A hit stays a hit after the team has gone out, because the list of teams left is not
    // consulted once the texts match.
    QTest::newRow("board: hit of a team out since") << board << "Ashford"
                                                    << "Ashford"
                                                    << "," << PickMark::Hit;
    QTest::newRow("board: open and alive") << board << ""
                                           << "Ashford"
                                           << ",Oriel,Ashford," << PickMark::Alive;
    QTest::newRow("board: open and out") << board << ""
                                         << "Ashford"
                                         << ",Oriel," << PickMark::Dead;
    QTest::newRow("board: miss") << board << "Ironvale"
                                 << "Ashford"
                                 << ",Oriel," << PickMark::Dead;
    // The lookup includes the surrounding commas: ",Oak," does not occur in ",Oakmere,", so part
    // of a name is not enough.
    QTest::newRow("board: name inside another name is no entry") << board << ""
                                                                 << "Oak"
                                                                 << ",Oakmere," << PickMark::Dead;
    // Blanks are removed for the lookup only, so " Ashford " is searched as ",Ashford,".
    QTest::newRow("board: blanks around the pick are trimmed") << board << ""
                                                               << " Ashford "
                                                               << ",Ashford," << PickMark::Alive;
    QTest::newRow("board: other letter case is no hit") << board << "Ashford"
                                                        << "ashford"
                                                        << ",Oriel," << PickMark::Dead;
    // The comparison with the master's text uses the pick untrimmed, so the extra blank prevents a
    // hit. The trimmed name is not in the list either, which leaves the pick dead.
    QTest::newRow("board: trailing blank is no hit") << board << "Ashford"
                                                     << "Ashford "
                                                     << ",Oriel," << PickMark::Dead;
    // An empty pick is searched as ",,", which ",Oriel,," contains. The two empty texts are equal
    // but make no hit, because an empty slot is not played.
    QTest::newRow("board: empty pick, empty entry alive") << board << ""
                                                          << ""
                                                          << ",Oriel,," << PickMark::Alive;
    // On the board a single blank already counts as text, so the equal blanks make a hit and the
    // list is not needed.
    QTest::newRow("board: a lone blank counts as played") << board << " "
                                                          << " "
                                                          << "," << PickMark::Hit;

    // The printed sheets: only a text greater than a single space counts as played.
    const Played sheet = Played::WhenDecided;
    QTest::newRow("sheet: hit") << sheet << "Duke"
                                << "Duke"
                                << ",Duke," << PickMark::Hit;
    QTest::newRow("sheet: hit, team lost since") << sheet << "Duke"
                                                 << "Duke"
                                                 << "," << PickMark::Hit;
    QTest::newRow("sheet: miss") << sheet << "Kansas"
                                 << "Duke"
                                 << ",Kansas," << PickMark::Dead;
    QTest::newRow("sheet: open, team alive") << sheet << ""
                                             << "Duke"
                                             << ",Kansas,Duke," << PickMark::Alive;
    QTest::newRow("sheet: open, team out") << sheet << ""
                                           << "Duke"
                                           << ",Kansas," << PickMark::Dead;
    QTest::newRow("sheet: open, name is part of a listed name") << sheet << ""
                                                                << "Duke"
                                                                << ",Duke State," << PickMark::Dead;
    // The same blanks as in the board's last row, but here a single space does not count as
    // decided. The pick trims to nothing, and its ",," is found in the list, so it is alive.
    QTest::newRow("sheet: lone space is not decided") << sheet << " "
                                                      << " "
                                                      << ",," << PickMark::Alive;
    QTest::newRow("sheet: open, both empty, empty entry listed") << sheet << ""
                                                                 << ""
                                                                 << ",Duke,," << PickMark::Alive;
    // The list ",Duke," has no two commas in a row, so an empty pick is not found and counts as
    // dead.
    QTest::newRow("sheet: open, both empty, no empty entry") << sheet << ""
                                                             << ""
                                                             << ",Duke," << PickMark::Dead;
    // A decided slot that the pick misses does not make it dead by itself. The lookup still runs,
    // and the empty entry keeps this pick alive.
    QTest::newRow("sheet: empty pick in a decided slot, empty entry listed") << sheet << "Duke"
                                                                             << ""
                                                                             << ",Duke,," << PickMark::Alive;
    QTest::newRow("sheet: letter case differs") << sheet << "Duke"
                                                << "duke"
                                                << "," << PickMark::Dead;
    // The blank again prevents a hit, and the list is empty, so nothing can keep the pick alive.
    QTest::newRow("sheet: trailing blank on a decided slot") << sheet << "Duke"
                                                             << "Duke "
                                                             << "," << PickMark::Dead;
    // With the slot open only the lookup counts, and there the trailing blank is trimmed away.
    QTest::newRow("sheet: trailing blank, open slot") << sheet << ""
                                                      << "Duke "
                                                      << ",Duke," << PickMark::Alive;
    // The list is searched as one text and not split at its commas, so ",A,B," is found even
    // though the name holds a comma.
    QTest::newRow("sheet: name holding a comma") << sheet << ""
                                                 << "A,B"
                                                 << ",A,B," << PickMark::Alive;
}

void TestBoardRules::pickMark()
{
    QFETCH(Played, played);
    QFETCH(QString, master);
    QFETCH(QString, pick);
    QFETCH(QString, teamsLeft);
    QFETCH(PickMark, mark);

    // The three texts have the same type, so the compiler would not notice a swap: the master's
    // text comes first, then the pick, then the teams left.
    QCOMPARE(scoring::pickMark(played, master.toStdString(), pick.toStdString(), teamsLeft.toStdString()),
             mark);
}

// The rules use no widgets or fonts, so an application object without a GUI is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestBoardRules)
#include "test_boardrules.moc"
