// The board's actions on large pools, each timed from the user's key press or click until the board has
// handled it and every pending event, painting included.

#include "bench/benchsupport.h"
#include "ui/bracketboard.h"
#include "ui/mainfrm.h"
#include "ui/playerslist.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace benchsupport;

/// Picking a player from the drop-down, from the Enter key that closes the list until the board shows the
/// player: two saves, the player's scoring pass with its save, the rebinding and colouring of the board and
/// a last save. Each pass picks the next player in the list, who was not scored since the last master change,
/// as after a round of games.
void BM_Board_ChoosePlayer(benchmark::State &state)
{
    PeakMemory peak(state);
    const int players = static_cast<int>(state.range(0));
    WindowOnPool board(state, players);
    PlayersList *list = board.window().board()->playersList();
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->dropDown();
        list->view()->setCurrentIndex(list->view()->model()->index(row, 0));
        row = (row + 1) % players;
        state.ResumeTiming();
        QTest::keyClick(list->view(), Qt::Key_Return);
        settle();
    }
}
BENCHMARK(BM_Board_ChoosePlayer)
    ->ArgName("players")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Dropping the player list down: sizing it to its contents and showing it.
void BM_Board_DropDownPlayerList(benchmark::State &state)
{
    PeakMemory peak(state);
    WindowOnPool board(state, static_cast<int>(state.range(0)));
    PlayersList *list = board.window().board()->playersList();
    for (auto _ : state) {
        list->dropDown();
        settle();
        state.PauseTiming();
        QTest::keyClick(list->view(), Qt::Key_Escape);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Board_DropDownPlayerList)
    ->ArgName("players")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The Master Bracket button pressed while a player is shown whose champion was just cleared: the player
/// saved, the board rebound to the master and the master saved.
void BM_Board_MasterBracket(benchmark::State &state)
{
    PeakMemory peak(state);
    const int players = static_cast<int>(state.range(0));
    WindowOnPool board(state, players);
    QPushButton *masterButton = board.window().board()->button(QStringLiteral("MasterBtn"));
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        choosePlayer(board.window(), row);
        clickCell(board.window(), QStringLiteral("R7_01"), Qt::RightButton);
        row = (row + 1) % players;
        state.ResumeTiming();
        QTest::mouseClick(masterButton, Qt::LeftButton);
        settle();
    }
}
BENCHMARK(BM_Board_MasterBracket)
    ->ArgName("players")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A team cell whose left click fills an empty slot, and that slot, whose right click empties it again.
struct ClickPair {
    const char *advanced;
    const char *cleared;
};

/// The master has played rounds 1 and 2 and the first game of round 3 in each region, so B1's second game
/// of round 3 is open; a player's bracket is full, so the champion is cleared before a finalist moves into
/// it.
ClickPair clickPairOf(bool playerMode)
{
    return playerMode ? ClickPair{"R6_01", "R7_01"} : ClickPair{"B1_R3_03", "B1_R4_02"};
}

void showBracket(TMainFrm &window, bool playerMode)
{
    if (playerMode)
        choosePlayer(window, 0);
    clickCell(window, QString::fromLatin1(clickPairOf(playerMode).cleared), Qt::RightButton);
}

/// A left click on a team cell moving the team into its next slot (the bracket posted, not saved), in the
/// master bracket (player 0) or a player's (1).
void BM_Board_LeftClickAdvances(benchmark::State &state)
{
    PeakMemory peak(state);
    WindowOnPool board(state, static_cast<int>(state.range(0)));
    const bool playerMode = state.range(1) != 0;
    const ClickPair cells = clickPairOf(playerMode);
    showBracket(board.window(), playerMode);
    for (auto _ : state) {
        clickCell(board.window(), QString::fromLatin1(cells.advanced), Qt::LeftButton);
        state.PauseTiming();
        clickCell(board.window(), QString::fromLatin1(cells.cleared), Qt::RightButton);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Board_LeftClickAdvances)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"players", "player"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A right click emptying a slot whose next slot is empty, in the master bracket (player 0), where the
/// slot's game score goes back to 0 too, or a player's (1).
void BM_Board_RightClickClears(benchmark::State &state)
{
    PeakMemory peak(state);
    WindowOnPool board(state, static_cast<int>(state.range(0)));
    const bool playerMode = state.range(1) != 0;
    const ClickPair cells = clickPairOf(playerMode);
    showBracket(board.window(), playerMode);
    for (auto _ : state) {
        state.PauseTiming();
        clickCell(board.window(), QString::fromLatin1(cells.advanced), Qt::LeftButton);
        state.ResumeTiming();
        clickCell(board.window(), QString::fromLatin1(cells.cleared), Qt::RightButton);
    }
}
BENCHMARK(BM_Board_RightClickClears)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"players", "player"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
