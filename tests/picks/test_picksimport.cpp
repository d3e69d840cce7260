// The checks of an import and its plan: every kind of bad row, header layouts, names twice in a file or
// already in the pool; then the plan applied to an open pool in one save with the scoring pass, and a
// failed save that leaves the file and the table as they were.

#include "picks/bracket.h"
#include "picks/entryform.h"
#include "picks/importplan.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/openpool.h"
#include "tests/support/picksfixture.h"
#include "tests/support/poolfixture.h"

#include <QTest>

#include <filesystem>

// QFETCH and addColumn pass test data through QVariant, which needs the type declared as a
// metatype. sheetsThatCannotBeImported_data uses picks::TextRows as a column, so this must stand
// at global scope ahead of it.
Q_DECLARE_METATYPE(picks::TextRows)

using picksfixture::Bracket;
using picksfixture::sheetOf;
using picksfixture::slotIndex;

namespace {

using Cells = QMap<QString, QString>;

// Turns problems into their full message texts in the order given, so one QCOMPARE against a
// QStringList checks wording, row and column names, order and number at once.
QStringList texts(const std::vector<picks::Problem> &problems)
{
    QStringList list;
    for (const picks::Problem &problem : problems)
        list << QString::fromStdString(problem.text());
    return list;
}

// Gives Qt strings for the same reason as texts(): QCOMPARE can print them and name the first
// entry that differs.
QStringList qlist(const std::vector<std::string> &strings)
{
    QStringList list;
    for (const std::string &text : strings)
        list << QString::fromStdString(text);
    return list;
}

/// The fields of a complete, valid row: Ann Adams, tie-breaker 145, the upper team winning every game.
std::map<std::string, std::string> validRow()
{
    // Keyed by field name and not by column, so a test can change a cell without knowing where its
    // column stands.
    std::map<std::string, std::string> row{
        {"LastName", "Adams"}, {"FirstName", "Ann"}, {"TieBreaker", "145"}};
    const Bracket bracket = picksfixture::upperBracket(picksfixture::sampleTeams());
    // The bracket and bracketSlots() share one index order: pick i belongs to the field of slot i.
    // The valid row is valid only as long as the two stay in step.
    for (std::size_t i = 0; i < bracket.size(); ++i)
        row[picks::bracketSlots()[i].field] = bracket[i];
    return row;
}

/// A sheet of field-name headers and one row: the valid row with some cells changed.
picks::Sheet sheetWith(const Cells &changes)
{
    std::map<std::string, std::string> fields = validRow();
    // A key overwrites the cell of that field. A key that is no field name adds an entry no column
    // reads, so a misspelt key would leave the row valid without any warning.
    for (auto change = changes.begin(); change != changes.end(); ++change)
        fields[change.key().toStdString()] = change.value().toStdString();
    std::vector<std::string> row;
    // The map sorts its keys by text, so the cells are collected by walking the header instead;
    // this puts each value under its own column. With three name and tie-breaker columns first,
    // pick 0 lands in column D.
    for (const std::string &field : picksfixture::fieldHeader())
        row.push_back(fields[field]);
    // The header is row 1 of the sheet and the changed row is row 2, which is why the messages
    // expected from this sheet begin with "row 2".
    return sheetOf({picksfixture::fieldHeader(), row});
}

// The typed form of validRow(): the same name, tie-breaker and bracket. A change to one must be
// made in the other, since the tests compare an entry read from that row with this one.
picks::PlayerEntry validEntry()
{
    return picks::PlayerEntry{"Adams", "Ann", 145, picksfixture::upperBracket(picksfixture::sampleTeams())};
}

// Compares the four members the tests care about. A member added to PlayerEntry is not compared
// until it is named here as well.
bool operator==(const picks::PlayerEntry &a, const picks::PlayerEntry &b)
{
    return a.lastName == b.lastName && a.firstName == b.firstName && a.tieBreaker == b.tieBreaker &&
           a.picks == b.picks;
}

using testsupport::OpenPool;

// Every row made here holds the same valid bracket, so rows differ in name and tie-breaker alone
// and a problem reported for one can only come from those.
std::vector<std::string> playerRow(const std::string &last, const std::string &first,
                                   const std::string &tieBreaker)
{
    return picksfixture::playerRow(last, first, tieBreaker,
                                   picksfixture::upperBracket(picksfixture::sampleTeams()));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data runs first and
// fills the table for the slot of the same name, which then runs once per table row. Renaming one
// of a pair without the other breaks that link.
class TestPicksImport : public QObject {
    Q_OBJECT

private slots:
    void rowChecks_data();
    void rowChecks();
    void picksAreStoredAsTheTeamsTableSpellsThem();
    void caseIgnoredMatchesMoreThanOneTeam();
    void headerLayouts_data();
    void headerLayouts();
    void titleRowsAboveTheHeader();
    void dateInTheTieBreakerIsRefused();
    void sheetsThatCannotBeImported_data();
    void sheetsThatCannotBeImported();
    void poolWithoutTeams();
    void namesTwiceInTheFile();
    void playersAlreadyInThePoolAreSkippedOrReplaced();

    // The tests from here on write to the players table of an OpenPool. Those above only plan,
    // with sheets built in memory, and touch no table file.
    void importAddsReplacesScoresAndSaves();
    void replacingTheFirstAddedOfNamesakes();
    void failedSaveLeavesFileAndTableAsTheyWere();
};

void TestPicksImport::rowChecks_data()
{
    QTest::addColumn<Cells>("changes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("blankPicks");
    // Starts with the closing quote of the cell's text, so an expected message is built as the
    // opening quote, the cell and this tail: "'12.5" + notWhole.
    const QString notWhole = "' is not a whole number; the tie-breaker is the points scored in the final";
    QTest::newRow("complete and valid") << Cells{} << QStringList{} << 0;
    // A cell of blanks counts as empty, so it gives the message for a missing name and not one
    // about its characters.
    QTest::newRow("no last name") << Cells{{"LastName", "  "}}
                                  << QStringList{"row 2, LastName: a last name is required"} << 0;
    // One character over the limit of 40; the row after this one sits exactly on it.
    QTest::newRow("a name too long") << Cells{{"LastName", QString(41, 'x')}}
                                     << QStringList{"row 2, LastName: '" + QString(41, 'x') +
                                                    "' is longer than the 40 characters a name can have"}
                                     << 0;
    // The 38 letters and two accented ones are 40 characters but 42 bytes in UTF-8. The row passes
    // only if the limit counts characters.
    QTest::newRow("a name of 40 characters")
        << Cells{{"FirstName", QString(38, 'x') + "éé"}} << QStringList{} << 0;
    // The message shows the line break as a blank, which keeps the problem on one line wherever it
    // is listed.
    QTest::newRow("a name on two lines") << Cells{{"FirstName", "Ann\nMarie"}}
                                         << QStringList{"row 2, FirstName: 'Ann Marie' holds a line break or "
                                                        "another control character, which a name "
                                                        "cannot"}
                                         << 0;
    QTest::newRow("tie-breaker with decimals")
        << Cells{{"TieBreaker", "12.5"}} << QStringList{"row 2, TieBreaker: '12.5" + notWhole} << 0;
    QTest::newRow("tie-breaker below 0") << Cells{{"TieBreaker", "-3"}}
                                         << QStringList{"row 2, TieBreaker: '-3' is below 0: the tie-breaker "
                                                        "must be 0 or more"}
                                         << 0;
    // 4294967296 is 2 to the power 32. Cut to 32 bits it would become 0, a valid tie-breaker, so
    // the range has to be checked before the number is narrowed.
    QTest::newRow("tie-breaker too large")
        << Cells{{"TieBreaker", "4294967296"}}
        << QStringList{"row 2, TieBreaker: '4294967296' is too large for a tie-breaker (at most 2147483647)"}
        << 0;
    // Thirty nines do not fit 64 bits either. A failed conversion must still be reported as too
    // large, not as text that is no whole number.
    QTest::newRow("tie-breaker far too large for any number")
        << Cells{{"TieBreaker", QString(30, '9')}}
        << QStringList{"row 2, TieBreaker: '" + QString(30, '9') +
                       "' is too large for a tie-breaker (at most 2147483647)"}
        << 0;
    QTest::newRow("tie-breaker the largest") << Cells{{"TieBreaker", "2147483647"}} << QStringList{} << 0;
    // The sign alone must not refuse a cell: the value is 0, which is not below 0.
    QTest::newRow("tie-breaker minus zero") << Cells{{"TieBreaker", "-0"}} << QStringList{} << 0;
    // A blank tie-breaker is no problem, and it does not add to blankPicks, which counts picks
    // only.
    QTest::newRow("tie-breaker blank") << Cells{{"TieBreaker", " "}} << QStringList{} << 0;
    QTest::newRow("not a team, nothing like it")
        << Cells{{"B1_R2_01", "Nowhere"}}
        << QStringList{"row 2, column D (Round 2: Ashford v Pinecrest): 'Nowhere' is not a team of this pool"}
        << 0;
    // The misspelling has two letters swapped. A suggestion is added only when a name is close;
    // "Nowhere" in the row above gets none.
    QTest::newRow("a team misspelt: the closest of the game")
        << Cells{{"B1_R2_01", "Ashfrod"}}
        << QStringList{"row 2, column D (Round 2: Ashford v Pinecrest): 'Ashfrod' is not a team of this "
                       "pool; "
                       "did you mean 'Ashford'?"}
        << 0;
    // With both feeding picks blank the game has no known teams, shown as "? v ?", yet a close
    // name is still suggested. The two cleared cells are the 2 blank picks.
    QTest::newRow("a team misspelt where the player's earlier picks leave the game open")
        << Cells{{"B1_R2_01", ""}, {"B1_R2_02", ""}, {"B1_R3_01", "Harlow Stat"}}
        << QStringList{"row 2, column L (Round 3: ? v ?): 'Harlow Stat' is not a team of this pool; did you "
                       "mean 'Harlow State'?"}
        << 2;
    // Harlow State is a team of the pool, so the name is found; the pick fails at the next step,
    // which asks whether the team can be in this game.
    QTest::newRow("a team of another game") << Cells{{"B1_R2_01", "Harlow State"}}
                                            << QStringList{"row 2, column D (Round 2: Ashford v Pinecrest): "
                                                           "'Harlow State' did not play in this game; it can "
                                                           "only be 'Ashford' or 'Pinecrest'"}
                                            << 0;
    // The teams of a later game are the row's own picks in the two games that feed it. Here these
    // are Newhaven and Islington, so Upland, though in the pool, cannot be picked.
    QTest::newRow("a team the player's earlier picks put out")
        << Cells{{"B3_R3_04", "Upland"}}
        << QStringList{"row 2, column AS (Round 3: Newhaven v Islington): 'Upland' did not play in this "
                       "game; "
                       "it can only be 'Newhaven' or 'Islington'"}
        << 0;
    QTest::newRow("a team out in the player's semifinal")
        << Cells{{"Champion", "Islington"}}
        << QStringList{"row 2, column BN (Champion: Ashford v Hawthorne): 'Islington' did not play in this "
                       "game; it can only be 'Ashford' or 'Hawthorne'"}
        << 0;
    // One feeding pick is known and one is blank. The known one limits the choice to Ashford, and
    // the message names the blank game so the reader knows which cell to fill.
    QTest::newRow("an earlier pick blank")
        << Cells{{"B1_R2_02", ""}, {"B1_R3_01", "Harlow State"}}
        << QStringList{"row 2, column L (Round 3: Ashford v ?): 'Harlow State' did not play in this game; it "
                       "can only be 'Ashford' (no team is picked in Round 2: Harlow State v Ironvale)"}
        << 1;
    // The Round 3 pick is the valid row's own Ashford; it fails only because nothing leads to it.
    // The later picks of Ashford are not reported again.
    QTest::newRow("both earlier picks blank")
        << Cells{{"B1_R2_01", ""}, {"B1_R2_02", ""}}
        << QStringList{"row 2, column L (Round 3: ? v ?): 'Ashford' did not play in this game; no teams are "
                       "picked in Round 2: Ashford v Pinecrest and Round 2: Harlow State v Ironvale"}
        << 2;
    // Ashford stays picked in Round 3 and beyond although the row no longer has it winning Round
    // 2. Those picks are not reported, because the cause is the one wrong cell in column D.
    QTest::newRow("a wrong pick is blamed once, not in every later game")
        << Cells{{"B1_R2_01", "Harlow State"}}
        << QStringList{"row 2, column D (Round 2: Ashford v Pinecrest): 'Harlow State' did not play in this "
                       "game; it can only be 'Ashford' or 'Pinecrest'"}
        << 0;
    // No later pick of the valid row names the winner of either game, so clearing them leaves
    // every other pick possible. A cell holding a blank counts the same as an empty one.
    QTest::newRow("blank picks are allowed") << Cells{{"R6_02", ""}, {"B4_R2_08", " "}} << QStringList{} << 2;
    // Checking does not stop at the first problem. The order is that of the columns A, C and S,
    // and the picks that follow from the one in S add nothing.
    QTest::newRow("every problem of the row, in column order")
        << Cells{{"LastName", ""}, {"TieBreaker", "many"}, {"B2_R2_01", "Nowhere"}}
        << QStringList{"row 2, LastName: a last name is required", "row 2, TieBreaker: 'many" + notWhole,
                       "row 2, column S (Round 2: Quarry Falls v Granite City): 'Nowhere' is not a team of "
                       "this pool"}
        << 0;
}

void TestPicksImport::rowChecks()
{
    QFETCH(Cells, changes);
    QFETCH(QStringList, problems);
    QFETCH(int, blankPicks);
    // The list of existing players is empty, so a row can only be a new player or an error, never
    // skipped or replacing.
    const picks::ImportPlan plan = picks::planImport(sheetWith(changes), picksfixture::sampleTeams(), {});
    QCOMPARE(plan.rows().size(), std::size_t(1));
    const picks::PlanRow &row = plan.rows().front();
    QCOMPARE(texts(row.problems), problems);
    QCOMPARE(row.status, problems.isEmpty() ? picks::RowStatus::NewPlayer : picks::RowStatus::Error);
    QCOMPARE(row.blankPicks, blankPicks);
    QCOMPARE(plan.counts().errors, problems.isEmpty() ? 0 : 1);
    // A row in error is not counted as incomplete, whatever it leaves blank: "an earlier pick
    // blank" has 1 blank pick and one problem, and gives 0 here.
    QCOMPARE(plan.counts().incomplete, problems.isEmpty() && blankPicks > 0 ? 1 : 0);
    if (problems.isEmpty() && blankPicks == 1)
        QCOMPARE(QString::fromStdString(picks::describeStatus(row)), "New player, incomplete: 1 pick blank");
}

void TestPicksImport::picksAreStoredAsTheTeamsTableSpellsThem()
{
    // Case, blanks, seeds written with the team, and accents typed as a letter and a combining mark.
    const picks::Sheet sheet = sheetWith({{"B1_R2_01", " ashFORD "},
                                          {"B1_R2_02", "(8) Harlow  State"},
                                          {"B1_R2_03", "Elm Ridge (5)"},
                                          {"B3_R2_03", "ŁO\u0301DZ\u0301 tech"},
                                          {"R6_02", "hawthorne"},
                                          {"LastName", " Adams\u00A0"},
                                          {"TieBreaker", " 145 "}});
    const picks::ImportPlan plan = picks::planImport(sheet, picksfixture::sampleTeams(), {});
    QCOMPARE(texts(plan.problems()), QStringList());
    // Compares the whole entry, so the name without its no-break space, the trimmed tie-breaker
    // and all the picks must equal what the clean row gives.
    QVERIFY(plan.rows().front().entry == validEntry());
    // Spelt out here with composed letters, because the comparison above takes its expected
    // spelling from the same fixture as the plan. The cell had capitals and combining marks.
    QCOMPARE(QString::fromStdString(plan.rows().front().entry.picks[slotIndex("B3_R2_03")]), "Łódź Tech");
}

void TestPicksImport::caseIgnoredMatchesMoreThanOneTeam()
{
    std::vector<std::string> names = poolgen::sampleTeamNames();
    names[15] = "ASHFORD"; // B1_16, Ashford's first opponent
    const picks::PoolTeams teams(names);
    // "ashford" fits two teams once case is ignored and is refused rather than given to either.
    // "ASHFORD" equals one name exactly and so is settled; it then fails for another reason, as
    // that team is not in the game of column C.
    const picks::ImportPlan plan = picks::planImport(
        sheetOf({{"LastName", "B1_R2_01", "B1_R2_02"}, {"Adams", "ashford", "ASHFORD"}}), teams, {});
    QCOMPARE(
        texts(plan.problems()),
        QStringList({"row 2, column B (Round 2: Ashford v ASHFORD): 'ashford' matches several teams when "
                     "case is ignored ('Ashford', 'ASHFORD'); write it as the teams table does",
                     "row 2, column C (Round 2: Harlow State v Ironvale): 'ASHFORD' did not play in this "
                     "game; it can only be 'Harlow State' or 'Ironvale'"}));
}

void TestPicksImport::headerLayouts_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("fields"); ///< what each column holds; empty for a column of no field
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QStringList>("unrecognised");
    QTest::addColumn<int>("missing");
    const QStringList fieldNames = qlist(picksfixture::fieldHeader());
    // Reversing names and values together shows that fields are found by their header, not by
    // position.
    QStringList reversed = fieldNames;
    std::reverse(reversed.begin(), reversed.end());
    QStringList readable{"Last Name", "First Name", "Tie Breaker: points scored in the final"};
    QStringList keysOnly = readable;
    QStringList loose{" LASTNAME ", "firstname", "tiebreaker\t"};
    QStringList variants{"Surname", "Given name", "Tiebreaker (total points in the final)"};
    QStringList spelt{"last_name", "FIRST-NAME", "Tie-breaker"};
    QStringList games{"Last Name", "First Name", "Tie Breaker"};
    // The loop variable must stay a reference into bracketSlots(): games gets the slot's index
    // from its distance to element 0, which a copy would not have.
    for (const picks::BracketSlot &slot : picks::bracketSlots()) {
        readable << QString::fromStdString(picks::readableHeader(slot, picksfixture::sampleTeams()));
        // Only the part before the colon can identify the column here, since the text after it
        // names no team of the pool.
        keysOnly << QString::fromStdString(slot.headerKey) + " : the teams have other names now";
        loose << " " + QString::fromStdString(slot.field).toLower() + " ";
        variants << QString::fromStdString(slot.field);
        // Blanks become underscores and the # goes, so "Top Left Round 2 #1" turns into
        // "TOP_LEFT_ROUND_2_1".
        spelt << QString::fromStdString(slot.headerKey).toUpper().replace(' ', '_').remove('#');
        games << QString::fromStdString(
            picks::slotName(std::size_t(&slot - &picks::bracketSlots()[0]), &picksfixture::sampleTeams()));
    }
    // A first-round game named by its round and its teams, seeds or not.
    games[3] = "Round 2: (1) Ashford v (16) Pinecrest";
    // Index 4 is the second pick, after three name and tie-breaker headers and the first pick. The
    // check makes sure slotName() gives the form this layout is meant to test, which holds a colon
    // followed by the teams.
    QVERIFY(games[4] == "Round 2: Harlow State v Ironvale");
    QTest::newRow("field names") << fieldNames << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("any order") << reversed << reversed << QStringList{} << QStringList{} << 0;
    QTest::newRow("the entry form's headers")
        << readable << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("the entry form's headers, teams renamed since")
        << keysOnly << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("case and blanks ignored") << loose << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("common names of the fields, and what follows a parenthesis")
        << variants << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("hyphens, underscores and punctuation ignored")
        << spelt << fieldNames << QStringList{} << QStringList{} << 0;
    QTest::newRow("games named by their round and teams")
        << games << fieldNames << QStringList{} << QStringList{} << 0;
    // The layout has 70 columns: Timestamp, the 66 fields and three more. The last has no header
    // but holds "a note", so it is reported by its letters, BR; the column without a header before
    // E-mail is empty and goes unmentioned.
    QTest::newRow("other columns") << QStringList{"Timestamp"} + fieldNames + QStringList{"", "E-mail", ""}
                                   << QStringList{""} + fieldNames + QStringList{"", "", "-"}
                                   << QStringList{"Timestamp", "E-mail", "column BR"} << QStringList{} << 0;
    // "Tie breaker?" still matches once punctuation is dropped. The other four resemble a field
    // without naming one, so they are listed as unrecognised rather than ignored, and their empty
    // cells cause no problem.
    QTest::newRow("columns that look meant but match nothing")
        << fieldNames.mid(0, 2) +
               QStringList{"Tie breaker?", "Tiebraker", "Name", "Game 1: Ashford v Pinecrest", "B1_R2_1"} +
               fieldNames.mid(3)
        << fieldNames.mid(0, 2) + QStringList{"TieBreaker", "", "", "", ""} + fieldNames.mid(3)
        << QStringList{} << QStringList{"Tiebraker", "Name", "Game 1: Ashford v Pinecrest", "B1_R2_1"} << 0;
    // There are 66 fields, 3 for the name and tie-breaker and 63 picks. Three are present, which
    // leaves 63 missing: the tie-breaker and 62 picks.
    QTest::newRow("names and some picks")
        << QStringList{"LastName", "FirstName", "B1_R2_01"}
        << QStringList{"LastName", "FirstName", "B1_R2_01"} << QStringList{} << QStringList{} << 63;
}

void TestPicksImport::headerLayouts()
{
    QFETCH(QStringList, headers);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, unrecognised);
    QFETCH(int, missing);
    const std::map<std::string, std::string> values = validRow();
    std::vector<std::string> header;
    std::vector<std::string> row;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        header.push_back(headers[i].toStdString());
        // The cell is filled from the field the column is expected to hold, not from its header.
        // If the plan reads a header as another field, the value ends up in the wrong place and
        // the entry comparison fails.
        const auto value = values.find(fields[i].toStdString());
        row.push_back(value != values.end() ? value->second : fields[i] == "-" ? "a note" : "");
    }
    const picks::ImportPlan plan = picks::planImport(sheetOf({header, row}), picksfixture::sampleTeams(), {});
    QCOMPARE(texts(plan.problems()), QStringList());
    QCOMPARE(qlist(plan.ignoredColumns()), ignored);
    QCOMPARE(qlist(plan.unrecognisedColumns()), unrecognised);
    QCOMPARE(int(plan.missingColumns().size()), missing);
    const picks::PlayerEntry &entry = plan.rows().front().entry;
    // The single layout with missing columns has one pick column, so all slots but that one are
    // blank.
    if (missing == 0)
        QVERIFY(entry == validEntry());
    else
        QCOMPARE(entry.blankPicks(), pool::kSlotCount - 1);
}

void TestPicksImport::titleRowsAboveTheHeader()
{
    // Each row carries its own number from the file. Row 3 is left out as a blank row would be, so
    // a plan that counted positions would report the player on row 4 instead of 5.
    const picks::Sheet sheet{{{1, {"Office pool 2027"}, {}},
                              {2, {"Entries as of 20 March"}, {}},
                              {4, picksfixture::fieldHeader(), {}},
                              {5, playerRow("Adams", "Ann", "145"), {}}},
                             {}};
    const picks::ImportPlan plan = picks::planImport(sheet, picksfixture::sampleTeams(), {});
    QCOMPARE(texts(plan.problems()), QStringList());
    QCOMPARE(plan.rows().size(), std::size_t(1));
    QCOMPARE(plan.rows().front().row, 5);
    QVERIFY(plan.rows().front().entry == validEntry());
    QCOMPARE(qlist(plan.notes()), QStringList{"Rows 1 to 3, above the header row, were skipped."});
}

void TestPicksImport::dateInTheTieBreakerIsRefused()
{
    picks::Sheet sheet = sheetWith({{"TieBreaker", "2027-04-05"}});
    // rows[1] is the player's row, after the header, and 2 is the zero-based index of column C,
    // the tie-breaker. The mark is what makes the cell a date; its text alone would only fail as a
    // number.
    sheet.rows[1].dateColumns = {2};
    const picks::ImportPlan plan = picks::planImport(sheet, picksfixture::sampleTeams(), {});
    QCOMPARE(
        texts(plan.problems()),
        QStringList{"row 2, TieBreaker: the cell holds a date (2027-04-05), not a number: format the cell "
                    "as a number and enter the points scored in the final"});
}

void TestPicksImport::sheetsThatCannotBeImported_data()
{
    // The messages are the beginnings of the expected errors; the test does not compare what may
    // follow them.
    QTest::addColumn<picks::TextRows>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << picks::TextRows{} << "The file is empty: it has no header row and no players.";
    QTest::newRow("a header only") << picks::TextRows{picksfixture::fieldHeader()}
                                   << "The file has a header row but no players.";
    QTest::newRow("no last-name column") << picks::TextRows{{"FirstName", "B1_R2_01"}, {"Ann", "Ashford"}}
                                         << "The header row (row 1) has no LastName column.";
    // Headers are compared without case and outer blanks, so " lastname" is LastName again.
    // Choosing one of the two could import wrong names, so the whole sheet is refused.
    QTest::newRow("a field twice") << picks::TextRows{{"LastName", "FirstName", " lastname"},
                                                      {"Adams", "Ann", "A"}}
                                   << "The header row (row 1) names LastName twice: in columns A and C.";
    // Two different spellings lead to the same pick. The pick cells are empty, which shows that
    // the header row alone decides.
    QTest::newRow("a field and its entry-form header")
        << picks::TextRows{{"LastName", "B1_R2_01", "Top Left Round 2 #1: winner of ..."}, {"Adams", "", ""}}
        << "The header row (row 1) names the pick of Top Left Round 2 #1 twice: in columns B and C.";
    QTest::newRow("names only")
        << picks::TextRows{{"LastName", "FirstName"}, {"Adams", "Ann"}}
        << "No column of picks was recognised in the header row (row 1), so no pick could be read. The "
           "columns found are 'LastName', 'FirstName'.";
    // The headers are quoted only up to the colon, which keeps the list short when a form uses
    // whole questions as column names.
    QTest::newRow("a form's questions as headers")
        << picks::TextRows{{"Timestamp", "Last name", "Game 1: Who wins?", "Game 2: Who wins?"},
                           {"2027/03/14 9:02", "Adams", "(1) Ashford", "(8) Harlow State"}}
        << "No column of picks was recognised in the header row (row 1), so no pick could be read. The "
           "columns found are 'Timestamp', 'Last name', 'Game 1', 'Game 2'.";
}

void TestPicksImport::sheetsThatCannotBeImported()
{
    QFETCH(picks::TextRows, rows);
    QFETCH(QString, message);
    try {
        picks::planImport(sheetOf(rows), picksfixture::sampleTeams(), {});
        QFAIL("imported");
    } catch (const picks::PicksError &error) {
        // An exception of another type is not caught here and fails the test, so each of these
        // sheets must end in a PicksError with a message for the user.
        QVERIFY2(QString(error.what()).startsWith(message), error.what());
    }
}

void TestPicksImport::poolWithoutTeams()
{
    // The list has its full length of 64, but each name is empty. The plan must notice that from
    // the names and not from the size.
    const picks::PoolTeams noTeams(std::vector<std::string>(64));
    try {
        picks::planImport(sheetWith({}), noTeams, {});
        QFAIL("imported");
    } catch (const picks::PicksError &error) {
        QVERIFY2(QString(error.what()).startsWith("The pool has no teams yet"), error.what());
    }
}

void TestPicksImport::namesTwiceInTheFile()
{
    // Names are matched without regard to case, outer blanks, repeated inner blanks or the way an
    // accent is encoded. All rows of a group are errors, as nothing tells which one is meant; the
    // messages keep each row's own spelling apart from outer blanks.
    const picks::ImportPlan plan = picks::planImport(
        sheetOf({picksfixture::fieldHeader(), playerRow("Adams", "Ann", "1"),
                 playerRow(" Adams", "Ann ", "2"), playerRow("Adams", "Bo", "3"),
                 playerRow("ADAMS", "ann", "4"), playerRow("Brown", "", "5"), playerRow("Brown", "", "6"),
                 playerRow("Mu\u0308ller", "Jo", "7"), playerRow("Müller", "Jo", "8"),
                 playerRow("Van  der Berg", "Al", "9"), playerRow("van der berg", "Al", "10")}),
        picksfixture::sampleTeams(), {});
    QCOMPARE(
        texts(plan.problems()),
        QStringList({"row 2, LastName: 'Ann Adams' is in the file more than once: on rows 3 and 5 too",
                     "row 3, LastName: 'Ann Adams' is in the file more than once: on rows 2 and 5 too",
                     "row 5, LastName: 'ann ADAMS' is in the file more than once: on rows 2 and 3 too",
                     "row 6, LastName: 'Brown' is in the file more than once: on row 7 too",
                     "row 7, LastName: 'Brown' is in the file more than once: on row 6 too",
                     "row 8, LastName: 'Jo Mu\u0308ller' is in the file more than once: on row 9 too",
                     "row 9, LastName: 'Jo Müller' is in the file more than once: on row 8 too",
                     "row 10, LastName: 'Al Van  der Berg' is in the file more than once: on row 11 too",
                     "row 11, LastName: 'Al van der berg' is in the file more than once: on row 10 too"}));
    // Index 2 is row 4 of the file, Bo Adams, who shares only a last name. He is the one
    // importable row of the ten, which leaves 9 errors.
    QCOMPARE(plan.rows()[2].status, picks::RowStatus::NewPlayer);
    QCOMPARE(plan.counts().errors, 9);
}

void TestPicksImport::playersAlreadyInThePoolAreSkippedOrReplaced()
{
    // The first row matches Ann Adams despite its case and blank. Clark is in the pool too, but
    // his tie-breaker "x" is an error, and an error comes before skipping or replacing. Bo Adams
    // matches no row, as both names must agree.
    picks::ImportPlan plan =
        picks::planImport(sheetOf({picksfixture::fieldHeader(), playerRow("adams", " ANN", "1"),
                                   playerRow("Brown", "Bo", "2"), playerRow("Clark", "Cy", "x")}),
                          picksfixture::sampleTeams(), {{"Adams", "Ann"}, {"Clark", "Cy"}, {"Adams", "Bo"}});
    // Captures the plan by reference, so each call reads the statuses as they are after the latest
    // setReplaceExisting().
    const auto statuses = [&plan] {
        QList<picks::RowStatus> list;
        for (const picks::PlanRow &row : plan.rows())
            list << row.status;
        return list;
    };
    using picks::RowStatus;
    QCOMPARE(statuses(), QList<RowStatus>({RowStatus::Skipped, RowStatus::NewPlayer, RowStatus::Error}));
    QCOMPARE(QString::fromStdString(picks::describeCounts(plan.counts())),
             "1 new player, 0 replacing players with the same name, 1 skipped, 1 with errors");
    plan.setReplaceExisting(true);
    QCOMPARE(statuses(), QList<RowStatus>({RowStatus::Replaces, RowStatus::NewPlayer, RowStatus::Error}));
    QCOMPARE(QString::fromStdString(picks::describeCounts(plan.counts())),
             "1 new player, 1 replacing a player with the same name, 0 skipped, 1 with errors");
    // One new player and one replacement: both are written, while skipped rows and errors are not.
    QCOMPARE(plan.counts().imported(), 2);
    // The choice can be taken back: the row goes from replacing to skipped again without planning
    // anew.
    plan.setReplaceExisting(false);
    QCOMPARE(plan.counts().skipped, 1);
}

void TestPicksImport::importAddsReplacesScoresAndSaves()
{
    OpenPool pool(2);
    pool::Table &players = *pool.players;
    const std::string existingLast = players.textAt(0, players.fieldIndex("LastName"));
    const std::string existingFirst = players.textAt(0, players.fieldIndex("FirstName"));
    // The pool's player named as the file's author typed it: in capitals.
    const std::string typedLast = QString::fromStdString(existingLast).toUpper().toStdString();
    const picks::ImportPlan plan =
        picks::planImport(sheetOf({picksfixture::fieldHeader(), playerRow("Adams", "Ann", "140"),
                                   playerRow(typedLast, existingFirst, "150"), playerRow("Brown", "Bo", "")}),
                          *pool.teams, players, true);
    // The name in capitals must be recognised as the pool's player already in the plan; otherwise
    // the import would add a second record for the same person.
    QCOMPARE(plan.counts().replacing, 1);

    const picks::ImportResult result = picks::applyImport(plan, pool.tables());
    QCOMPARE(result.added, 2);
    QCOMPARE(result.replaced, 1);
    // Two players were there and two were added; the replacement reuses a record, so the count is
    // 4 and not 5.
    QCOMPARE(players.recordCount(), 4);
    // A replaced player keeps the name as the pool spells it. Finding the record also makes it the
    // current one, from which the next line reads 150, the tie-breaker of the imported row.
    QVERIFY(players.locate("LastName;FirstName", {existingLast, existingFirst}));
    QCOMPARE(players.number("TieBreaker"), 150);
    QVERIFY(!players.locate("LastName;FirstName", {typedLast, existingFirst}));
    QCOMPARE(QString::fromStdString(players.text("Champion")), "Ashford");
    QVERIFY(!players.hasUnsavedChanges());
    // Scored: a second scoring pass changes nothing, and the file holds what the table holds.
    const testsupport::Rows imported = testsupport::sortedRecords(players);
    scoring::calcPoints(pool.tables(), scoring::Scope::All);
    QVERIFY(testsupport::sortedRecords(players) == imported);
    QVERIFY(testsupport::sortedRecords(*pool.folder->open(pool::playersTableDef())) == imported);
}

void TestPicksImport::replacingTheFirstAddedOfNamesakes()
{
    OpenPool pool(0);
    pool::Table &players = *pool.players;
    for (const char *tieBreaker : {"1", "2"})
        testsupport::addRecord(players,
                               {{"LastName", "Adams"}, {"FirstName", "Ann"}, {"TieBreaker", tieBreaker}});
    // Puts the table on another index, so the first namesake in the table's current order need not
    // be the one added first.
    players.setIndex(1);
    const picks::ImportPlan plan = picks::planImport(
        sheetOf({picksfixture::fieldHeader(), playerRow("Adams", "Ann", "99")}), *pool.teams, players, true);
    picks::applyImport(plan, pool.tables());
    std::vector<std::string> tieBreakers = testsupport::columnTexts(players, "TieBreaker");
    // The order of the records is not under test, so the texts are sorted first. The result must
    // hold 2 and 99: the record added first, with 1, was replaced and the second was left alone.
    std::sort(tieBreakers.begin(), tieBreakers.end());
    QCOMPARE(qlist(tieBreakers), QStringList({"2", "99"}));
}

void TestPicksImport::failedSaveLeavesFileAndTableAsTheyWere()
{
    OpenPool pool(30);
    pool::Table &players = *pool.players;
    // Moves off the first row, so that the later check of the current row can tell a restored
    // position from a reset one.
    players.moveTo(7);
    const testsupport::Rows before = testsupport::sortedRecords(players);
    picks::TextRows rows{picksfixture::fieldHeader()};
    for (int i = 0; i < 400; ++i)
        rows.push_back(playerRow("Imported " + std::to_string(i), "", "100"));
    // Names the player on row 7, so this row replaces a record. Undoing the import must then bring
    // back old values as well as remove the 400 added players.
    rows.push_back(playerRow(players.text("LastName"), players.text("FirstName"), "1"));
    const picks::ImportPlan plan = picks::planImport(sheetOf(rows), *pool.teams, players, true);
    const std::string file = pool.folder->file(pool::playersTableDef().fileName);
    {
        // The file may not grow: the save of 400 more players fails as on a full disk.
        testsupport::FileSizeLimit limit(std::filesystem::file_size(file));
        // The limit is lifted when its block ends right after this, which lets the second import
        // below write the larger file.
        QVERIFY_THROWS_EXCEPTION(pool::TableError, picks::applyImport(plan, pool.tables()));
    }
    QVERIFY(testsupport::sortedRecords(players) == before);
    QCOMPARE(players.currentRow(), 7);
    // Undoing must not itself count as an edit, or a later save would write although nothing
    // differs from the file.
    QVERIFY(!players.hasUnsavedChanges());
    // Opens the file afresh, so this sees what is on disk and not what the open table holds in
    // memory.
    QVERIFY(testsupport::sortedRecords(*pool.folder->open(pool::playersTableDef())) == before);

    // The table goes on as before: the same import, once the disk has room, saves it all.
    const picks::ImportResult result = picks::applyImport(plan, pool.tables());
    // The plan has 401 rows, and the last one replaces a player, so 400 are added. The same plan
    // can be applied again because the failed attempt left the table unchanged.
    QCOMPARE(result.added, 400);
    QCOMPARE(testsupport::sortedRecords(*pool.folder->open(pool::playersTableDef())),
             testsupport::sortedRecords(players));
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestPicksImport)
#include "test_picksimport.moc"
