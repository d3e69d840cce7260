// The board's costly moments on large pools: choosing a player from the drop-down (two saves, the
// player's scoring pass with its save, the rebinding and colouring of the board, a last save) and the
// scoring pass over every player with its save.

#include "bracketboard.h"
#include "mainfrm.h"
#include "modal.h"
#include "playerslist.h"

#include "poolgenerator.h"

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// A generated pool of some players, written to a temporary folder: master played through round 2 and
/// four games of round 3.
class PoolOnDisk {
public:
    explicit PoolOnDisk(int players)
    {
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        poolgen::writePool(poolgen::generatePool(recipe), folder());
    }

    std::string folder() const { return m_dir.path().toStdString(); }
    std::string file(const pool::TableDef &def) const { return folder() + "/" + def.fileName; }

private:
    QTemporaryDir m_dir;
};

void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

/// Ends the benchmark with an error if the program shows any message box.
void failOnMessages(benchmark::State &state)
{
    Modal::setResponder([&state](const Modal::Step &step) {
        state.SkipWithError(step.text.toStdString().c_str());
        return int(QMessageBox::Ok);
    });
}

/// Picking a player from the drop-down, timed from the Enter key that closes the list until the board
/// shows the player; each pass picks the next player in the list, who was not scored since the last master
/// change, as after a round of games.
void BM_ChoosePlayer(benchmark::State &state)
{
    const int players = static_cast<int>(state.range(0));
    PoolOnDisk pool(players);
    failOnMessages(state);
    TMainFrm::setDataFolderForTesting(QString::fromStdString(pool.folder()));
    TMainFrm window;
    PlayersList *list = window.board()->playersList();
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->dropDown();
        list->view()->setCurrentIndex(list->view()->model()->index(row, 0));
        row = (row + 1) % players;
        state.ResumeTiming();
        pressKey(list->view(), Qt::Key_Return);
    }
    Modal::setResponder({});
    TMainFrm::setDataFolderForTesting({});
}
BENCHMARK(BM_ChoosePlayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Dropping the player list down: sizing it to its contents and showing it.
void BM_DropDownPlayerList(benchmark::State &state)
{
    PoolOnDisk pool(static_cast<int>(state.range(0)));
    failOnMessages(state);
    TMainFrm::setDataFolderForTesting(QString::fromStdString(pool.folder()));
    TMainFrm window;
    PlayersList *list = window.board()->playersList();
    for (auto _ : state) {
        list->dropDown();
        state.PauseTiming();
        pressKey(list->view(), Qt::Key_Escape);
        state.ResumeTiming();
    }
    Modal::setResponder({});
    TMainFrm::setDataFolderForTesting({});
}
BENCHMARK(BM_DropDownPlayerList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The scoring pass over every player, with its save. With the second argument 1 a game result changes
/// before each pass (round 2's first game is undone or replayed), so most records change and are written;
/// with 0 the pass finds nothing changed.
void BM_ScoreAll(benchmark::State &state)
{
    PoolOnDisk pool(static_cast<int>(state.range(0)));
    const bool changeResult = state.range(1) != 0;
    pool::Table players(pool::playersTableDef());
    pool::Table master(pool::masterTableDef());
    pool::Table points(pool::pointsTableDef());
    for (pool::Table *table : {&players, &master, &points}) {
        table->setFileName(pool.file(table->definition()));
        table->open();
    }
    const std::string winner = master.text("B1_R2_01");
    scoring::calcPoints({players, master, points}, "All");
    bool played = true;
    for (auto _ : state) {
        if (changeResult) {
            state.PauseTiming();
            played = !played;
            master.edit();
            master.setText("B1_R2_01", played ? winner : std::string());
            master.post();
            state.ResumeTiming();
        }
        scoring::calcPoints({players, master, points}, "All");
    }
}
BENCHMARK(BM_ScoreAll)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"players", "changed"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
