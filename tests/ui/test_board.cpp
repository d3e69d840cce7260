// The bracket board in the main window: its layout, the two modes, clicks on cells, game scores and the
// player drop-down, driven with real mouse and key events.

#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/mainfrm.h"
#include "ui/playerslist.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QValidator>

#include <memory>

using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// How the tests read a cell's colour: yellow marks a score cell, lime a player's hit, gray a pick
// that missed or can no longer come true. White is the rest, including picks still open.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kGray(0x80, 0x80, 0x80);

// The line breaks are part of the expected text. The message box shows them as \n, while the
// window's own messageText holds \r in their place, which refusals() allows for.
const QString kChangeRefused =
    QStringLiteral("This entry cannot be changed because\nentries further into the "
                   "bracket are filled out.\n\nYou must clear these entries first.");
const QString kClearRefused =
    QStringLiteral("This entry cannot be cleared because\nentries further into the "
                   "bracket are filled out.\n\nYou must clear these entries first.");

/// A pool whose teams are the sample's and whose master bracket is still empty.
poolgen::PoolRecipe unplayed(int players = 3)
{
    // No full rounds and no extra games, so a test can fill slots itself and know that every other
    // master slot is empty.
    return {.players = players, .fullRounds = 0, .extraGames = 0};
}

/// The main window on a generated pool, shown, with helpers that act as the user does.
struct Board {
    // Each test builds its own Board and with it a newly generated pool, so nothing a test clicks
    // or types carries over to the next one.
    explicit Board(const poolgen::PoolRecipe &recipe = unplayed())
        : fixture(PoolFolder::generated(recipe))
    {
        window().show();
        // Real mouse and key events need a window that is on screen. QVERIFY would only leave the
        // constructor and let the test carry on, so a failure here ends the program.
        if (!QTest::qWaitForWindowExposed(&window()))
            qFatal("the main window was not shown");
    }

    TMainFrm &window() { return *fixture.window; }
    BracketBoard &board() { return *window().board(); }
    PoolData &pool() { return window().pool(); }
    DbEdit *cell(const QString &name) { return board().cell(name); }
    // What the cell displays, as opposed to what its table holds. The name must exist, since the
    // pointer is used unchecked.
    QString shown(const QString &name) { return cell(name)->text(); }
    PlayersList &list() { return *board().playersList(); }

    // A failed QVERIFY2 in a helper returns from the helper alone: the test is marked as failed
    // but its remaining lines still run. The click goes to the middle of the cell, as score cells
    // cover the edge of some team cells.
    void click(const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        DbEdit *target = cell(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(target, button, {}, target->rect().center());
    }

    void press(const QString &buttonName) { QTest::mouseClick(board().button(buttonName), Qt::LeftButton); }

    /// Drops the player list down and picks the entry `rows` below the first with the keyboard.
    void pickPlayer(int rows)
    {
        // The keys count down from the first entry, so this relies on the list opening with that
        // entry current. With rows at 0 it picks the first player by Enter alone.
        press(QStringLiteral("PlayerBtn"));
        QVERIFY(list().isDroppedDown());
        for (int i = 0; i < rows; ++i)
            QTest::keyClick(list().view(), Qt::Key_Down);
        QTest::keyClick(list().view(), Qt::Key_Return);
        QVERIFY(!list().isDroppedDown());
    }

    /// Opens the Options menu with its access key and chooses an item by its access key.
    void chooseOption(Qt::Key item)
    {
        // Goes through the menu as the keyboard would, so the access keys are tested along with
        // the action. The second key goes to the opened menu, not to the window.
        QTest::keyClick(&window(), Qt::Key_O, Qt::AltModifier);
        auto *options = window().menuBar()->findChild<QMenu *>(QStringLiteral("Options1"));
        QVERIFY(options && options->isVisible());
        QTest::keyClick(options, item);
    }

    /// Sets fields of a table's current record the way a dialog would, and posts them.
    static void set(pool::Table &table, const QStringList &settings)
    {
        // A setting is "Field=value", cut at the first equals sign; "B1_R2_01=Ashford" puts
        // Ashford into B1_R2_01. The value is everything after that sign. Posting changes the
        // table in memory, not its file.
        table.edit();
        for (const QString &setting : settings)
            table.setText(setting.section(QLatin1Char('='), 0, 0).toStdString(),
                          setting.section(QLatin1Char('='), 1).toStdString());
        table.post();
    }

    /// The table as its file holds it, read by a table of its own.
    std::unique_ptr<pool::Table> onDisk(const pool::TableDef &def) { return fixture.folder->open(def); }

    // Tests use this to show that an action has posted its change and left no record half edited,
    // in any of the pool's tables.
    bool anyTableEditing()
    {
        const auto tables = pool().tablesInOpeningOrder();
        return std::any_of(tables.begin(), tables.end(), [](const pool::Table *t) { return t->isEditing(); });
    }

    QList<DbEdit *> scoreCells() { return board().cellsOf(BracketBoard::CellRole::Score); }
    // Not the opposite of scoresHidden: with some cells shown and others hidden both give false,
    // so a mixed state fails whichever one a test expects. isHidden looks at the cell's own flag,
    // not at whether it is on screen.
    bool scoresShown()
    {
        const QList<DbEdit *> cells = scoreCells();
        return std::all_of(cells.begin(), cells.end(), [](const DbEdit *c) { return !c->isHidden(); });
    }
    bool scoresHidden()
    {
        const QList<DbEdit *> cells = scoreCells();
        return std::all_of(cells.begin(), cells.end(), [](const DbEdit *c) { return c->isHidden(); });
    }

    // Owns the pool folder, the window and the record of modal dialogs. Tests read modal.steps()
    // and modal.messages() to see which dialogs came up.
    MainWindowFixture fixture;
};

/// The score cells in the order the Tab key should walk them, then the tie-breaker.
QStringList expectedTabOrder()
{
    // Goes round by round and region by region within a round. Each region has 16, 8, 4, 2 and 1
    // cells in rounds 1 to 5, so 4 x 31 = 124 names, then two finalists and the tie-breaker: 127
    // in all.
    QStringList names;
    for (int round = 1; round <= 5; ++round) {
        for (int region = 1; region <= 4; ++region) {
            // The shift halves the count each round: 16 >> 0 is 16 and 16 >> 4 is 1. The index is
            // padded to two digits, as in B1_R1_01_Points.
            for (int index = 1; index <= 16 >> (round - 1); ++index)
                names.append(QStringLiteral("B%1_R%2_%3_Points")
                                 .arg(region)
                                 .arg(round)
                                 .arg(index, 2, 10, QLatin1Char('0')));
        }
    }
    names << QStringLiteral("R6_01_Points") << QStringLiteral("R6_02_Points") << QStringLiteral("TieBreaker");
    return names;
}

} // namespace

// Tests drive the window by events and then compare three places: what the cell shows, what the
// table in memory holds, and what its file holds. The last two differ on purpose until something
// saves.
class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void cellGeometry_data();
    void cellGeometry();
    void cellKinds();
    void startsOnTheMasterBracket();

    void leftClickAdvancesWithoutSaving();
    void refusals_data();
    void refusals();
    void rightClickClearsMasterSlotAndZeroesItsScore();
    void firstRoundRightClickIsIgnored();
    void middleButtonDoesNothing();

    void masterButtonSavesAndShowsTheMaster();
    void pickingPlayerScoresSavesAndColours();
    void clicksInPlayerModeEditThePlayerAndKeepColours();
    void tieBreakerFollowsTheMode();
    void reportsLeaveTheShownPlayerCurrent_data();
    void reportsLeaveTheShownPlayerCurrent();

    void playerListDropsDownBelowTheBox();
    void playerListPicksByMouseAndIgnoresTyping();
    void closingListWithoutPickStopsAfterSaving();
    void noPlayers();
    void listStartsFromThePlayersAsTheyAreNow_data();
    void listStartsFromThePlayersAsTheyAreNow();
    void sameNamesShowTheFirst();
    void playerButtonPostsWithoutSaving();

    void scoreCellsFollowModesAndSetting();
    void tabWalksScoreCellsThenTieBreaker();
    void scoreCellTakesWholeNumbers_data();
    void scoreCellTakesWholeNumbers();
    void typedTextSurvivesClosing_data();
    void typedTextSurvivesClosing();
};

// Samples each round, side and kind of cell. Cells on the left half align left and those on the
// right half align right, while scores and the tie-breaker align right everywhere.
void TestBoard::cellGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("rightAligned");

    QTest::newRow("first round, top left") << "B1_R1_01" << QRect(28, 6, 80, 14) << 9 << false;
    QTest::newRow("first round, bottom right, last") << "B4_R1_16" << QRect(684, 506, 80, 14) << 9 << true;
    QTest::newRow("round 2, bottom left, last") << "B2_R2_08" << QRect(108, 499, 80, 16) << 9 << false;
    QTest::newRow("round 3, top right") << "B3_R3_03" << QRect(569, 156, 80, 16) << 9 << true;
    QTest::newRow("round 4, bottom right") << "B4_R4_02" << QRect(501, 449, 90, 20) << 11 << true;
    QTest::newRow("round 5, top left") << "B1_R5_01" << QRect(244, 122, 93, 22) << 11 << false;
    QTest::newRow("first finalist") << "R6_01" << QRect(286, 251, 105, 25) << 11 << false;
    QTest::newRow("second finalist") << "R6_02" << QRect(404, 251, 105, 25) << 11 << true;
    QTest::newRow("champion") << "R7_01" << QRect(345, 148, 105, 25) << 11 << false;
    QTest::newRow("tie-breaker") << "TieBreaker" << QRect(383, 203, 28, 22) << 11 << true;
    // The score lies over the inner end of its team cell: B1_R1_01 spans 28 to 108 and its score
    // 88 to 108. The middle of the team cell, at 68, stays free for clicks.
    QTest::newRow("score, first round left") << "B1_R1_01_Points" << QRect(88, 6, 20, 14) << 9 << true;
    QTest::newRow("score, first round right") << "B3_R1_01_Points" << QRect(684, 6, 20, 14) << 9 << true;
    QTest::newRow("score, round 3 bottom left") << "B2_R3_04_Points" << QRect(203, 482, 20, 16) << 9 << true;
    QTest::newRow("score, round 4 left") << "B1_R4_01_Points" << QRect(267, 59, 23, 20) << 11 << true;
    // Rounds 4 and 5 otherwise use 23 pixels for a score; this one is 20 wide.
    QTest::newRow("score, round 4 right is narrower")
        << "B3_R4_01_Points" << QRect(501, 59, 20, 20) << 11 << true;
    QTest::newRow("score, round 5 bottom right")
        << "B4_R5_01_Points" << QRect(456, 383, 23, 22) << 11 << true;
    QTest::newRow("score, first finalist") << "R6_01_Points" << QRect(368, 251, 23, 25) << 11 << true;
    QTest::newRow("score, second finalist") << "R6_02_Points" << QRect(402, 251, 23, 25) << 11 << true;
}

void TestBoard::cellGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(int, pixelSize);
    QFETCH(bool, rightAligned);

    Board board;
    const DbEdit *cell = board.cell(name);
    QVERIFY(cell);
    QCOMPARE(cell->geometry(), rect);
    QCOMPARE(cell->font().pixelSize(), pixelSize);
    // The flag test gives a flags value, and QCOMPARE wants both sides of one type, hence the
    // conversion to bool.
    QCOMPARE(bool(cell->alignment() & Qt::AlignRight), rightAligned);
    QVERIFY(cell->alignment() & Qt::AlignVCenter);
}

// Sorts each cell of the board into one of three kinds by colour and name, checks the rules of
// that kind, and then compares what is left with the library's own list of team cells.
void TestBoard::cellKinds()
{
    Board board;
    QStringList teamCells;
    int scoreCells = 0;
    for (DbEdit *cell : board.board().cells()) {
        // Yellow is the test for a score cell. The name is checked afterwards, so a team cell
        // coloured yellow by mistake fails here.
        if (BracketBoard::cellColor(cell) == kYellow) {
            ++scoreCells;
            QVERIFY(cell->objectName().endsWith(QLatin1String("_Points")));
            QVERIFY(!cell->isReadOnly());
            continue;
        }
        QCOMPARE(BracketBoard::cellColor(cell), kWhite);
        if (cell->objectName() == QLatin1String("TieBreaker")) {
            QVERIFY(!cell->isReadOnly());
            continue;
        }
        teamCells.append(cell->objectName());
        QVERIFY(cell->isReadOnly());
        // Team cells stay out of the Tab order, which tabWalksScoreCellsThenTieBreaker relies on.
        QVERIFY(!(cell->focusPolicy() & Qt::TabFocus));
        QCOMPARE(cell->cursor().shape(), Qt::PointingHandCursor);
        // Right clicks clear a slot. With this policy Qt hands them to the cell as mouse events
        // instead of using them for a context menu.
        QCOMPARE(cell->contextMenuPolicy(), Qt::PreventContextMenu);
    }
    QStringList expected;
    for (const std::string &name : pool::teamCells())
        expected.append(QString::fromStdString(name));
    // Both lists are sorted because the order of cells on the board need not be the order in which
    // the library names them.
    teamCells.sort();
    expected.sort();
    QCOMPARE(teamCells, expected);
    // Four regions with 16 + 8 + 4 + 2 + 1 = 31 cells make 124, and the two finalists make 126.
    // The champion has no score cell.
    QCOMPARE(scoreCells, 126);

    // The ampersand marks the access key and is part of the text a button returns.
    for (const auto &[name, caption, tip] :
         {std::tuple{"MasterBtn", "&Master Bracket", "Show Master Bracket"},
          std::tuple{"PlayerBtn", "Player &Bracket", "Select Player's Bracket"},
          std::tuple{"NewBtn", "&Players", "Add / Remove Players"}}) {
        const QPushButton *button = board.board().button(QString::fromLatin1(name));
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromLatin1(caption));
        QCOMPARE(button->toolTip(), QString::fromLatin1(tip));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // First-round cells are numbered by their place on the board, not by seed: place 4 holds seed
    // 9 and place 11 holds seed 3.
    QCOMPARE(board.board().findChild<QLabel *>(QStringLiteral("B1_R1_04_Seed"))->text(), QStringLiteral("9"));
    QCOMPARE(board.board().findChild<QLabel *>(QStringLiteral("B4_R1_11_Seed"))->text(), QStringLiteral("3"));
}

// The player name is still empty at this point; "Master Bracket" appears there once the button has
// been pressed.
void TestBoard::startsOnTheMasterBracket()
{
    Board board;
    QCOMPARE(board.board().playerName()->text(), QString());
    QCOMPARE(board.board().screenTitle()->text(), QStringLiteral("2026 Kestra Tournament"));
    QCOMPARE(board.shown(QStringLiteral("B1_R1_02")), QStringLiteral("Pinecrest"));
    // First-round cells take their data from the teams table.
    QCOMPARE(board.cell(QStringLiteral("B1_R1_02"))->link().source(), board.pool().teamsSrc());
    // The cell is named by place and the field by seed: place 2 of a region is seed 16.
    QCOMPARE(board.cell(QStringLiteral("B1_R1_02_Points"))->link().fieldName(),
             QStringLiteral("B1_16_Points"));
    // From round 2 on, slots and scores come from the master table, and so does the tie-breaker
    // while the master is shown.
    for (const QString &name : {QStringLiteral("B1_R2_01"), QStringLiteral("R7_01"),
                                QStringLiteral("TieBreaker"), QStringLiteral("R6_02_Points")})
        QCOMPARE(board.cell(name)->link().source(), board.pool().masterSrc());
    QCOMPARE(board.cell(QStringLiteral("R7_01"))->link().fieldName(), QStringLiteral("Champion"));
    QVERIFY(board.window().action(QStringLiteral("MasterBracket1"))->isEnabled());
    QVERIFY(board.window().action(QStringLiteral("PlayersBracket1"))->isEnabled());
}

// One click carries the team from B1_R1_01 to B1_R2_01 and posts it. The file keeps its old, empty
// value until a later action saves.
void TestBoard::leftClickAdvancesWithoutSaving()
{
    Board board;
    board.click(QStringLiteral("B1_R1_01"));

    QCOMPARE(board.shown(QStringLiteral("B1_R2_01")), QStringLiteral("Ashford"));
    QCOMPARE(board.pool().masterTbl().text("B1_R2_01"), std::string("Ashford"));
    QVERIFY(!board.anyTableEditing());
    QVERIFY(board.fixture.modal.steps().isEmpty());
    // Read through a separate table, so this sees the file and not the change just posted in
    // memory.
    QCOMPARE(board.onDisk(pool::masterTableDef())->text("B1_R2_01"), std::string());
}

void TestBoard::refusals_data()
{
    QTest::addColumn<QStringList>("leftClicksFirst");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("message");

    QTest::newRow("advance into a filled slot")
        << QStringList{"B1_R1_01"} << "B1_R1_02" << Qt::LeftButton << kChangeRefused;
    // Picking the team that already fills the slot is refused as well; the rule looks at whether
    // the slot is filled, not at who is in it.
    QTest::newRow("advance the same team again")
        << QStringList{"B1_R1_01"} << "B1_R1_01" << Qt::LeftButton << kChangeRefused;
    // The two clicks carry the team to B1_R2_01 and on to B1_R3_01. Clearing the first of these
    // would leave a later slot without its origin.
    QTest::newRow("clear with the next slot filled")
        << QStringList{"B1_R1_01", "B1_R2_01"} << "B1_R2_01" << Qt::RightButton << kClearRefused;
    // Places 5 and 6 play each other and both lead to B3_R2_03, so filling it from one blocks a
    // clear on the other. With that slot empty, a right click in round 1 is ignored, as
    // firstRoundRightClickIsIgnored shows.
    QTest::newRow("first round with round 2 filled")
        << QStringList{"B3_R1_05"} << "B3_R1_06" << Qt::RightButton << kClearRefused;
}

void TestBoard::refusals()
{
    QFETCH(QStringList, leftClicksFirst);
    QFETCH(QString, cell);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, message);

    Board board;
    for (const QString &name : leftClicksFirst)
        board.click(name);
    // Makes sure that the preparing clicks were accepted, so the message counted below belongs to
    // the refused click.
    QVERIFY(board.fixture.modal.steps().isEmpty());
    const pool::Table &master = board.pool().masterTbl();
    // Every field of the master is kept, not just the clicked slot, so a side effect elsewhere in
    // the bracket shows up too.
    std::vector<std::string> before;
    for (int field = 0; field < master.fieldCount(); ++field)
        before.push_back(master.text(field));

    board.click(cell, button);

    const auto messages = board.fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].icon, QMessageBox::Information);
    QCOMPARE(messages[0].title, QStringLiteral("Kestra Basketball"));
    // The window keeps the same text with carriage returns. The replacement works on a copy,
    // because the fetched message is const.
    QCOMPARE(board.window().messageText(), QString(message).replace(QLatin1Char('\n'), QLatin1Char('\r')));
    for (int field = 0; field < master.fieldCount(); ++field)
        QCOMPARE(master.text(field), before[static_cast<std::size_t>(field)]);
    QVERIFY(!board.anyTableEditing());
}

// Also covers the order of editing: the score is still being typed when the right click comes, and
// the 77 must not be written back over the 0.
void TestBoard::rightClickClearsMasterSlotAndZeroesItsScore()
{
    Board board;
    board.click(QStringLiteral("B1_R1_01"));
    board.click(QStringLiteral("B1_R2_01_Points"));
    QTest::keyClicks(board.cell(QStringLiteral("B1_R2_01_Points")), QStringLiteral("77"));

    board.click(QStringLiteral("B1_R2_01"), Qt::RightButton);
    QCOMPARE(board.shown(QStringLiteral("B1_R2_01")), QString());
    QCOMPARE(board.shown(QStringLiteral("B1_R2_01_Points")), QStringLiteral("0"));

    // A slot that was never filled gets its score set to 0 as well, typed score or not.
    board.click(QStringLiteral("B2_R3_04_Points"));
    QTest::keyClicks(board.cell(QStringLiteral("B2_R3_04_Points")), QStringLiteral("55"));
    board.click(QStringLiteral("B2_R3_04"), Qt::RightButton);
    QCOMPARE(board.shown(QStringLiteral("B2_R3_04_Points")), QStringLiteral("0"));
    // Compared as a value and not as text, so the field must hold the number 0 and not be merely
    // empty.
    QCOMPARE(board.pool().masterTbl().value("B2_R3_04_Points"), pool::Value(0));

    // After the clear the slot takes a new team without a refusal, here the opponent of the one
    // removed.
    board.click(QStringLiteral("B1_R1_02"));
    QCOMPARE(board.shown(QStringLiteral("B1_R2_01")), QStringLiteral("Pinecrest"));
    QVERIFY(board.fixture.modal.steps().isEmpty());
    QVERIFY(!board.anyTableEditing());
}

void TestBoard::firstRoundRightClickIsIgnored()
{
    Board board;
    board.click(QStringLiteral("B2_R1_07"), Qt::RightButton);

    QCOMPARE(board.shown(QStringLiteral("B2_R1_07")), QStringLiteral("Thornbury"));
    // The teams table is what the cell shows, so a clear that reached it would remove the team
    // from the pool. Place 7 holds seed 4, hence B2_04.
    QCOMPARE(board.pool().teamsTbl().text("B2_04"), std::string("Thornbury"));
    QVERIFY(!board.anyTableEditing());
    QVERIFY(board.fixture.modal.steps().isEmpty());
}

// Either wrong reading would leave a trace: as a left click the first would be refused with a
// message and the second would fill B1_R3_01; as a right click they would be refused or clear
// B1_R2_01.
void TestBoard::middleButtonDoesNothing()
{
    Board board;
    board.click(QStringLiteral("B1_R1_01"));
    board.click(QStringLiteral("B1_R1_02"), Qt::MiddleButton);
    board.click(QStringLiteral("B1_R2_01"), Qt::MiddleButton);

    QCOMPARE(board.shown(QStringLiteral("B1_R2_01")), QStringLiteral("Ashford"));
    QCOMPARE(board.shown(QStringLiteral("B1_R3_01")), QString());
    QVERIFY(board.fixture.modal.steps().isEmpty());
    QVERIFY(!board.anyTableEditing());
}

// Leaves unsaved changes in two tables, one made by a click and one by code, and expects the
// button to write both before the master is shown.
void TestBoard::masterButtonSavesAndShowsTheMaster()
{
    Board board;
    board.click(QStringLiteral("B1_R1_01"));
    Board::set(board.pool().playersTbl(), {QStringLiteral("TieBreaker=151")});
    // Kept so that the same player can be found in the file by name, whatever the order of its
    // records.
    const std::string player = board.pool().playersTbl().text("LastName");

    board.press(QStringLiteral("MasterBtn"));

    QCOMPARE(board.board().playerName()->text(), QStringLiteral("Master Bracket"));
    QCOMPARE(board.onDisk(pool::masterTableDef())->text("B1_R2_01"), std::string("Ashford"));
    auto players = board.onDisk(pool::playersTableDef());
    QVERIFY(players->locate("LastName", {player}));
    QCOMPARE(players->number("TieBreaker"), 151);
}

void TestBoard::pickingPlayerScoresSavesAndColours()
{
    Board board;
    pool::Table &players = board.pool().playersTbl();
    // Ashford beat Pinecrest, Ironvale beat Harlow State, then Ironvale beat Ashford.
    Board::set(board.pool().masterTbl(), {"B1_R2_01=Ashford", "B1_R2_02=Ironvale", "B1_R3_01=Ironvale"});
    // The picks are given to the second player and the table is then set back to the first, so the
    // drop-down has to move the current record itself.
    players.moveTo(1);
    Board::set(players, {"B1_R2_01=Ashford", "B1_R2_02=Harlow State", "B1_R3_01=Ashford", "B1_R4_01=Ashford",
                         "B1_R2_03=Elm Ridge", "Champion=Ashford"});
    const std::string last = players.text("LastName");
    const std::string first = players.text("FirstName");
    players.moveTo(0);

    board.pickPlayer(1);

    QCOMPARE(board.list().displayText(), QString::fromStdString(last));
    QCOMPARE(players.text("LastName"), last);
    // One point, for Ashford in B1_R2_01. Harlow State and Ashford's second win are misses, and
    // the remaining picks have no result yet.
    QCOMPARE(board.board().playerName()->text(), QString::fromStdString(first + " " + last + " - 1 Points"));
    // A pick is judged against the master bracket: played and right is lime, played and wrong is
    // gray. Not yet played is gray if the team has already lost, otherwise white. Champion=Ashford
    // is gray for that reason.
    const QList<std::pair<const char *, QColor>> colours{
        {"B1_R2_01", kLime},                          // a hit, although Ashford lost its next game
        {"B1_R2_02", kGray},                          // a miss
        {"B1_R3_01", kGray},                          // a miss
        {"B1_R4_01", kGray},                          // not played yet, but Ashford is out
        {"B1_R2_03", kWhite},                         // not played yet and alive
        {"R7_01", kGray},       {"B1_R1_01", kWhite}, // first-round cells are never coloured
        {"TieBreaker", kWhite},
    };
    for (const auto &[name, colour] : colours)
        QVERIFY2(BracketBoard::cellColor(board.cell(QString::fromLatin1(name))) == colour, name);
    QCOMPARE(board.shown(QStringLiteral("B1_R2_02")), QStringLiteral("Harlow State"));
    // In player mode the team slots move to the players table while the scores stay with the
    // master, as a player has no game scores of his own.
    QCOMPARE(board.cell(QStringLiteral("B1_R2_02"))->link().source(), board.pool().playersSrc());
    QCOMPARE(board.cell(QStringLiteral("B1_R2_02_Points"))->link().source(), board.pool().masterSrc());

    // The score of 1 was worked out during the pick, so finding it in the file shows that saving
    // came after scoring.
    auto playersFile = board.onDisk(pool::playersTableDef());
    QVERIFY(playersFile->locate("LastName;FirstName", {last, first}));
    QCOMPARE(playersFile->number("Points"), 1);
    QCOMPARE(playersFile->text("B1_R2_02"), std::string("Harlow State"));
    QCOMPARE(board.onDisk(pool::masterTableDef())->text("B1_R3_01"), std::string("Ironvale"));
    QVERIFY(!board.anyTableEditing());

    // Going back must clear every colour as well as swap the data, or the master would keep the
    // last player's hits and misses.
    board.press(QStringLiteral("MasterBtn"));
    for (const auto &[name, colour] : colours)
        QVERIFY2(BracketBoard::cellColor(board.cell(QString::fromLatin1(name))) == kWhite, name);
    QCOMPARE(board.shown(QStringLiteral("B1_R2_02")), QStringLiteral("Ironvale"));
}

// Picks are coloured when a player is chosen from the list, not at each click. The test edits a
// shown bracket and expects the old gray until the same player is picked again.
void TestBoard::clicksInPlayerModeEditThePlayerAndKeepColours()
{
    Board board;
    // Ashford's win puts Pinecrest out, so a champion pick of Pinecrest is gray. The 42 is there
    // to show whether a clear in player mode touches the master's score.
    Board::set(board.pool().masterTbl(), {"B1_R2_01=Ashford", "R6_01_Points=42"});
    pool::Table &players = board.pool().playersTbl();
    Board::set(players, {"Champion=Pinecrest", "B1_R2_01=Pinecrest"});
    board.pickPlayer(0);
    QCOMPARE(BracketBoard::cellColor(board.cell(QStringLiteral("R7_01"))), kGray);
    const std::string finalist = players.text("R6_01");
    QVERIFY(!finalist.empty());

    board.click(QStringLiteral("R7_01")); // the champion's cell goes nowhere
    QCOMPARE(players.text("Champion"), std::string("Pinecrest"));
    // The order is needed: the finalist's slot cannot be cleared while the champion is filled.
    // With the champion empty again, the click on R6_02 can carry that team forward.
    board.click(QStringLiteral("R7_01"), Qt::RightButton);
    board.click(QStringLiteral("R6_01"), Qt::RightButton);
    board.click(QStringLiteral("R6_02"));

    QCOMPARE(players.text("Champion"), players.text("R6_02"));
    QCOMPARE(players.text("R6_01"), std::string());
    // On the master a clear sets the slot's score to 0; on a player's bracket the master's 42 must
    // stay.
    QCOMPARE(board.pool().masterTbl().text("R6_01_Points"), std::string("42"));
    QCOMPARE(board.pool().masterTbl().text("Champion"), std::string());
    QVERIFY(board.fixture.modal.steps().isEmpty());
    // The champion is now another team, yet the cell is still gray, since nothing has been scored
    // since the pick.
    QCOMPARE(BracketBoard::cellColor(board.cell(QStringLiteral("R7_01"))), kGray);

    board.pickPlayer(0);
    // The new pick scores and colours afresh. The second finalist has not lost in the master, and
    // the emptied slot has nothing to judge.
    QCOMPARE(BracketBoard::cellColor(board.cell(QStringLiteral("R7_01"))), kWhite);
    QCOMPARE(BracketBoard::cellColor(board.cell(QStringLiteral("R6_01"))), kWhite);
}

// One cell serves two fields: the master's tie-breaker and the shown player's guess. Text typed
// for the player must reach his record before the cell goes back to the master.
void TestBoard::tieBreakerFollowsTheMode()
{
    Board board;
    DbEdit *tieBreaker = board.cell(QStringLiteral("TieBreaker"));
    QCOMPARE(tieBreaker->text(), QStringLiteral("0"));
    board.pickPlayer(0);
    const QString guess = QString::number(board.pool().playersTbl().number("TieBreaker"));
    QCOMPARE(tieBreaker->text(), guess);

    board.click(QStringLiteral("TieBreaker"));
    // Selects the old number so that the typed digits replace it and are not added to it.
    QTest::keyClick(tieBreaker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tieBreaker, QStringLiteral("163"));
    board.press(QStringLiteral("MasterBtn"));

    QCOMPARE(tieBreaker->text(), QStringLiteral("0"));
    // Read without a search, so this relies on the picked player, the first in the list, also
    // being the file's first record.
    QCOMPARE(board.onDisk(pool::playersTableDef())->number("TieBreaker"), 163);
    // Every switch rebinds the cell; it keeps one validator all the same.
    board.pickPlayer(1);
    board.press(QStringLiteral("MasterBtn"));
    QCOMPARE(tieBreaker->findChildren<QValidator *>().size(), 1);
}

// Covers reports that are cancelled and one that runs to its preview, with the first and the
// second player shown.
void TestBoard::reportsLeaveTheShownPlayerCurrent_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("answers"); ///< object names clicked in the report's dialog, then OK
    QTest::addColumn<int>("player");          ///< the row picked from the list

    QTest::newRow("Standings, cancelled") << "Standings" << QStringList() << 0;
    QTest::newRow("Standings by points, previewed") << "Standings" << QStringList{"SortPoints"} << 1;
    QTest::newRow("Player(s) Bracket, cancelled") << "PlayersBracket" << QStringList() << 0;
}

void TestBoard::reportsLeaveTheShownPlayerCurrent()
{
    QFETCH(QString, report);
    QFETCH(QStringList, answers);
    QFETCH(int, player);

    // The recipe keeps its default number of played rounds, unlike unplayed().
    Board board({.players = 6}); // played into round 3, so the players' points differ
    pool::Table &players = board.pool().playersTbl();
    board.pickPlayer(player);
    const QString label = board.board().playerName()->text();
    // Both names are kept, as they are what tells one player from another after the report has
    // run.
    const std::vector<std::string> shown{players.text("LastName"), players.text("FirstName")};
    QVERIFY(!players.text("Champion").empty());

    if (!answers.isEmpty()) {
        // The answer runs later, when the report opens its dialog, so the names are captured by
        // value. Options are clicked near their top left corner, where a radio button's mark sits,
        // since the middle may lie beyond its label.
        board.fixture.modal.answerNext([answers](const Modal::Step &step) {
            for (const QString &name : answers)
                QTest::mouseClick(step.widget->findChild<QAbstractButton *>(name), Qt::LeftButton, {},
                                  QPoint(6, 6));
            QTest::mouseClick(step.widget->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
    }
    board.window().action(report)->trigger();
    // The click edits whichever player is current. If the report had left the table on another
    // record, that player would lose his champion while the board showed this one.
    board.click(QStringLiteral("R7_01"), Qt::RightButton);

    QCOMPARE(board.board().playerName()->text(), label);
    QCOMPARE(players.text("LastName"), shown[0]);
    QCOMPARE(players.text("FirstName"), shown[1]);
    QCOMPARE(players.text("Champion"), std::string());
    QCOMPARE(board.shown(QStringLiteral("R7_01")), QString());
    // Nobody else lost a champion.
    for (int row = 0; row < players.recordCount(); ++row) {
        // Reads the other rows by index, so the current record does not move during the check.
        if (row != players.currentRow())
            QVERIFY(!players.textAt(row, players.fieldIndex("Champion")).empty());
    }
}

void TestBoard::playerListDropsDownBelowTheBox()
{
    // More players than the list shows at once, so the height checks below measure the limit and
    // not the number of players.
    Board board(unplayed(20));
    const PlayersList &list = board.list();
    // The box itself has no height; only its position and width matter, as the place where the
    // list opens.
    QCOMPARE(list.geometry(), QRect(397, 53, 92, 0));

    board.press(QStringLiteral("PlayerBtn"));

    const QTableView *view = list.view();
    QVERIFY(view->isVisible());
    QCOMPARE(view->pos(), list.mapToGlobal(QPoint(0, 0)));
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(view->model()->rowCount(), 20);
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    // The two checks together allow room for exactly kDropDownRows full rows: at least that many,
    // but less than one more.
    QVERIFY(view->viewport()->height() >= PlayersList::kDropDownRows * rowHeight);
    QVERIFY(view->viewport()->height() < (PlayersList::kDropDownRows + 1) * rowHeight);
    QVERIFY(!view->showGrid());
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    // Closes the list so that the popup is not left open when the board is destroyed.
    QTest::keyClick(board.list().view(), Qt::Key_Escape);
}

void TestBoard::playerListPicksByMouseAndIgnoresTyping()
{
    Board board(unplayed(6));
    board.press(QStringLiteral("PlayerBtn"));
    QTableView *view = board.list().view();
    // Item views jump to an entry when its first letter is typed. Here the key must leave the
    // first entry current.
    QTest::keyClicks(view, QStringLiteral("S"));
    QCOMPARE(board.list().currentRow(), 0);

    const QModelIndex third = view->model()->index(2, 0);
    // Item views receive mouse events on their viewport, and visualRect is given in the viewport's
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());

    QVERIFY(!view->isVisible());
    const pool::Table &players = board.pool().playersTbl();
    // Row 2 of the list must lead to row 2 of the table, and column 0 there is the last name that
    // the box displays.
    QCOMPARE(players.currentRow(), 2);
    QCOMPARE(board.list().displayText(), QString::fromStdString(players.textAt(2, 0)));
    QVERIFY(board.board().playerName()->text().startsWith(
        QString::fromStdString(players.text("FirstName") + " " + players.text("LastName") + " - ")));
}

// Leaving the list with Esc keeps the board on the master bracket with its scores showing, yet the
// advance made before is in the file by then.
void TestBoard::closingListWithoutPickStopsAfterSaving()
{
    Board board;
    board.click(QStringLiteral("B1_R1_01"));
    board.press(QStringLiteral("PlayerBtn"));
    QTest::keyClick(board.list().view(), Qt::Key_Escape);

    QVERIFY(!board.list().isDroppedDown());
    QCOMPARE(board.list().displayText(), QString());
    QCOMPARE(board.board().playerName()->text(), QString());
    QCOMPARE(board.cell(QStringLiteral("B1_R2_01"))->link().source(), board.pool().masterSrc());
    QVERIFY(board.scoresShown());
    QCOMPARE(board.onDisk(pool::masterTableDef())->text("B1_R2_01"), std::string("Ashford"));
}

void TestBoard::noPlayers()
{
    Board board(unplayed(0));
    board.click(QStringLiteral("B1_R1_01"));
    // Enter on an empty list must close it without a pick. pickPlayer itself checks that it opened
    // and closed.
    board.pickPlayer(0);

    // Counts the rows to make sure that no empty player was added by the attempt.
    QCOMPARE(board.pool().playersTbl().rowCount(), 0);
    QCOMPARE(board.board().playerName()->text(), QString());
    QCOMPARE(board.cell(QStringLiteral("R7_01"))->link().source(), board.pool().masterSrc());
    QCOMPARE(board.onDisk(pool::masterTableDef())->text("B1_R2_01"), std::string("Ashford"));
    QVERIFY(board.fixture.modal.steps().isEmpty());
}

void TestBoard::listStartsFromThePlayersAsTheyAreNow_data()
{
    QTest::addColumn<bool>("everyPlayer"); ///< every player removed, or only the one shown
    QTest::addColumn<int>("closingKey");

    QTest::newRow("every player removed, list closed with Enter") << true << int(Qt::Key_Return);
    QTest::newRow("every player removed, list closed with Esc") << true << int(Qt::Key_Escape);
    QTest::newRow("the shown player removed, list closed with Esc") << false << int(Qt::Key_Escape);
}

void TestBoard::listStartsFromThePlayersAsTheyAreNow()
{
    QFETCH(bool, everyPlayer);
    QFETCH(int, closingKey);

    // The third player is shown, so removing the current record takes away the very player whose
    // bracket is on the board.
    Board board({.players = 4}); // played into round 3, so the shown player's cells have colours
    board.pickPlayer(2);
    const QString label = board.board().playerName()->text();
    QList<QColor> colours;
    for (DbEdit *cell : board.board().cells())
        colours.append(BracketBoard::cellColor(cell));

    // Removed as the Players dialog removes them.
    pool::Table &players = board.pool().playersTbl();
    // remove() takes the current record, so the loop runs until none is left; the other case
    // removes just the shown player.
    if (everyPlayer) {
        while (players.recordCount() > 0)
            players.remove();
    } else {
        players.remove();
    }
    players.SaveTable();
    board.press(QStringLiteral("PlayerBtn"));
    // With every player gone, Enter has nothing to pick and must act like Esc.
    QTest::keyClick(board.list().view(), Qt::Key(closingKey));

    QVERIFY(!board.list().isDroppedDown());
    // The board keeps the removed player's label and colours until someone else is picked. What
    // must be renewed is the list, whose box no longer shows his name.
    QCOMPARE(board.board().playerName()->text(), label);
    QCOMPARE(board.list().displayText(), QString());
    QList<QColor> coloursAfter;
    for (DbEdit *cell : board.board().cells())
        coloursAfter.append(BracketBoard::cellColor(cell));
    QCOMPARE(coloursAfter, colours);
    QVERIFY(board.fixture.modal.steps().isEmpty());
}

// Two players with equal names cannot be told apart by name. Picking the second is expected to
// show the first, and the marks in B1_R2_01 tell which record was reached.
void TestBoard::sameNamesShowTheFirst()
{
    Board board;
    pool::Table &players = board.pool().playersTbl();
    const QString last = QString::fromStdString(players.textAt(0, 0));
    const QString first = QString::fromStdString(players.textAt(0, 1));
    players.moveTo(2);
    // Renames the third player to the first one's name. The table keeps its records in name order,
    // so he is found at row 1 afterwards, not at row 2.
    Board::set(players, {QStringLiteral("LastName=") + last, QStringLiteral("FirstName=") + first});
    for (const auto &[row, pick] :
         {std::pair{0, "B1_R2_01=first of two"}, std::pair{1, "B1_R2_01=second of two"}}) {
        players.moveTo(row);
        // Confirms that both rows now have the shared name, and so that the renamed record did
        // move up next to the first.
        QCOMPARE(QString::fromStdString(players.text("LastName")), last);
        Board::set(players, {QString::fromLatin1(pick)});
    }

    board.pickPlayer(1);

    // The list entry was at row 1, but the search by name stops at the first match, row 0.
    QCOMPARE(players.currentRow(), 0);
    QCOMPARE(board.shown(QStringLiteral("B1_R2_01")), QStringLiteral("first of two"));
}

// While the list is open the typed guess is in the table but not yet in the file: opening it posts
// the edit, and the players' file keeps its old value.
void TestBoard::playerButtonPostsWithoutSaving()
{
    Board board;
    board.pickPlayer(0);
    DbEdit *tieBreaker = board.cell(QStringLiteral("TieBreaker"));
    board.click(QStringLiteral("TieBreaker"));
    QTest::keyClick(tieBreaker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tieBreaker, QStringLiteral("99"));
    // Typing alone has opened the record for editing, so the check after the button shows a real
    // change of state.
    QVERIFY(board.pool().playersTbl().isEditing());

    board.press(QStringLiteral("PlayerBtn"));

    QVERIFY(!board.pool().playersTbl().isEditing());
    QCOMPARE(board.pool().playersTbl().number("TieBreaker"), 99);
    auto playersFile = board.onDisk(pool::playersTableDef());
    QVERIFY(playersFile->locate("LastName", {board.pool().playersTbl().text("LastName")}));
    // Relies on the generated guess not being 99 itself.
    QVERIFY(playersFile->number("TieBreaker") != 99);
    QTest::keyClick(board.list().view(), Qt::Key_Escape);
}

// Two things decide whether scores show: the menu setting and the bracket on screen. The test goes
// through their combinations and checks that changing brackets does not change the setting.
void TestBoard::scoreCellsFollowModesAndSetting()
{
    Board board; // the generated setup shows scores
    QAction *showScores = board.window().action(QStringLiteral("ShowScores1"));
    QVERIFY(showScores->isChecked());
    QVERIFY(board.scoresShown());

    board.pickPlayer(0);
    QVERIFY(board.scoresHidden());
    // The cells are hidden by the mode alone; the setting stays on, so the master button brings
    // them back.
    QVERIFY(showScores->isChecked());
    board.press(QStringLiteral("MasterBtn"));
    QVERIFY(board.scoresShown());

    board.chooseOption(Qt::Key_W);
    QVERIFY(!showScores->isChecked());
    QVERIFY(board.scoresHidden());
    board.pickPlayer(0);
    board.press(QStringLiteral("MasterBtn"));
    // With the setting off, going to a player and back to the master must not turn the scores on.
    QVERIFY(board.scoresHidden());

    // Over a player's bracket the menu shows the master's and first-round scores; another pick hides them.
    board.pickPlayer(1);
    board.chooseOption(Qt::Key_W);
    QVERIFY(showScores->isChecked());
    QVERIFY(board.scoresShown());
    // The choice is stored in the setup table, even when it is made over a player's bracket.
    QCOMPARE(board.pool().setupTbl().text("ShowScores"), std::string("Y"));
    board.pickPlayer(0);
    QVERIFY(board.scoresHidden());

    // Counts hidden cells of every kind, despite its name. There are 126 score cells and all are
    // hidden at this point, so a total of 126 means that no team cell and no tie-breaker is
    // hidden.
    int teamCellsHidden = 0;
    for (DbEdit *cell : board.board().cells())
        teamCellsHidden += cell->isHidden() ? 1 : 0;
    QCOMPARE(teamCellsHidden, 126);
}

void TestBoard::tabWalksScoreCellsThenTieBreaker()
{
    Board board;
    // Clicking the first score cell gives it the focus, so the walk starts from a known place.
    board.click(QStringLiteral("B1_R1_01_Points"));
    QStringList walked{QApplication::focusWidget()->objectName()};
    const QStringList expected = expectedTabOrder();
    // Starts at 1 because the clicked cell is already in the list. That leaves 126 Tab presses for
    // 127 names.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The key goes to whatever has the focus at that moment, so a wrong step shows up in the
        // list as a wrong name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(walked, expected);
}

// The field starts at 50 with its text selected. Refused letters leave the selection alone, so
// "ab" keeps 50, while the 7 of "7x1" replaces it and the 1 is added: 71.
void TestBoard::scoreCellTakesWholeNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("digits") << "64"
                            << "64";
    QTest::newRow("letters are refused") << "ab"
                                         << "50";
    QTest::newRow("letters among digits") << "7x1"
                                          << "71";
    // An emptied cell is stored as empty text and not turned into 0.
    QTest::newRow("nothing empties the field") << ""
                                               << "";
}

void TestBoard::scoreCellTakesWholeNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    Board board;
    Board::set(board.pool().masterTbl(), {"B3_R2_05_Points=50"});
    DbEdit *score = board.cell(QStringLiteral("B3_R2_05_Points"));
    board.click(score->objectName());
    QTest::keyClick(score, Qt::Key_A, Qt::ControlModifier);
    // An empty string types no keys at all, so Backspace is what deletes the selected 50.
    if (typed.isEmpty())
        QTest::keyClick(score, Qt::Key_Backspace);
    QTest::keyClicks(score, typed);
    // Leaving the cell is what hands the typed text to the table; the checks below rely on it.
    QTest::keyClick(score, Qt::Key_Tab);

    QCOMPARE(board.pool().masterTbl().text("B3_R2_05_Points"), stored.toStdString());
    QCOMPARE(score->text(), stored);
    QVERIFY(board.fixture.modal.steps().isEmpty());
}

// Covers each table a cell can write to, with and without leaving the cell first. Place 3 in the
// first round is seed 8, hence the field B4_08_Points.
void TestBoard::typedTextSurvivesClosing_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("playerMode");
    QTest::addColumn<bool>("leaveWithTab");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");

    QTest::newRow("first-round score, left with Tab") << "B4_R1_03_Points" << false << true << "teams.cds"
                                                      << "B4_08_Points";
    QTest::newRow("first-round score, cursor still in the cell")
        << "B4_R1_03_Points" << false << false << "teams.cds"
        << "B4_08_Points";
    QTest::newRow("master's game score, cursor still in the cell")
        << "B1_R2_01_Points" << false << false << "master.cds"
        << "B1_R2_01_Points";
    QTest::newRow("master's tie-breaker, cursor still in the cell")
        << "TieBreaker" << false << false << "master.cds"
        << "TieBreaker";
    QTest::newRow("player's tie-breaker, cursor still in the cell")
        << "TieBreaker" << true << false << "players.cds"
        << "TieBreaker";
}

void TestBoard::typedTextSurvivesClosing()
{
    QFETCH(QString, cell);
    QFETCH(bool, playerMode);
    QFETCH(bool, leaveWithTab);
    QFETCH(QString, file);
    QFETCH(QString, field);

    Board board;
    if (playerMode)
        board.pickPlayer(1);
    // Taken before the window closes, so that the player can be looked up in the file afterwards.
    const std::vector<std::string> player{board.pool().playersTbl().text("LastName"),
                                          board.pool().playersTbl().text("FirstName")};
    DbEdit *edit = board.cell(cell);
    board.click(cell);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("81"));
    if (leaveWithTab)
        QTest::keyClick(edit, Qt::Key_Tab);
    // Confirms the starting point of the row: with Tab the focus has moved on, without it the
    // cursor is still in the cell and the text may not have been handed over yet.
    QCOMPARE(QApplication::focusWidget() == edit, !leaveWithTab);

    // The title bar's close box closes the window without moving the focus first.
    QVERIFY(board.fixture.closeWindow());

    QVERIFY(board.fixture.modal.messages().isEmpty());
    // Any name other than the first two stands for the players' file, so a row for a further table
    // needs a branch of its own.
    const pool::TableDef &def = file == QLatin1String("teams.cds")    ? pool::teamsTableDef()
                                : file == QLatin1String("master.cds") ? pool::masterTableDef()
                                                                      : pool::playersTableDef();
    const auto stored = board.onDisk(def);
    // A player's guess must be found in his own record. The other rows read the record that the
    // table opens on.
    if (playerMode)
        QVERIFY(stored->locate("LastName;FirstName", player));
    QCOMPARE(stored->text(field.toStdString()), std::string("81"));
}

// Widgets need a full QApplication, which this main function creates, unlike the one used for
// tests of command-line tools.
QTEST_MAIN(TestBoard)
#include "test_board.moc"
