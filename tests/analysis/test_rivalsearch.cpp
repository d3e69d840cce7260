// The searches for a player's best and worst places, cut short by small budgets and each time going on from
// where the last one stopped: they must end with what one search without a limit proves, visit no node twice
// but the few on the way back down, and give a range that holds the true place at every step.

#include "analysis/outcomerows.h"
#include "analysis/problem.h"
#include "analysis/rivalsearch.h"
#include "pool/slotmodel.h"
#include "tests/support/poolstates.h"

#include <QTest>

#include <atomic>

using analysis::AboveRange;
using analysis::RivalSearch;

class TestRivalSearch : public QObject {
    Q_OBJECT

private slots:
    void searchCutShortGoesOnWhereItStopped_data();
    void searchCutShortGoesOnWhereItStopped();
};

void TestRivalSearch::searchCutShortGoesOnWhereItStopped_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("gamesLeft");
    QTest::addColumn<bool>("most");
    QTest::newRow("worst places, 100 players, 31 games left") << 100 << 31 << true;
    QTest::newRow("best places, 100 players, 31 games left") << 100 << 31 << false;
    QTest::newRow("worst places, 300 players, 15 games left") << 300 << 15 << true;
    QTest::newRow("best places, 300 players, 15 games left") << 300 << 15 << false;
}

void TestRivalSearch::searchCutShortGoesOnWhereItStopped()
{
    QFETCH(int, players);
    QFETCH(int, gamesLeft);
    QFETCH(bool, most);
    analysis::PoolState state = poolstates::played(players, 2026);
    poolstates::openLastGames(state, gamesLeft);
    const analysis::Problem problem(state, analysis::WinModel::Seed);
    const analysis::OutcomeRows rows(problem, false);
    const std::atomic<bool> stop{false};
    RivalSearch search(problem, rows, stop);
    const auto place = [&](int entity, std::uint64_t budget, const AboveRange *earlier) {
        return most ? search.mostAbove(entity, budget, earlier)
                    : search.fewestAbove(entity, budget, 0, earlier);
    };

    int cutShort = 0;
    for (int entity = 0; entity < problem.entityCount(); ++entity) {
        const AboveRange whole = place(entity, UINT64_MAX, nullptr);
        const std::uint64_t wholeNodes = search.nodes();
        QVERIFY(whole.proved() && whole.resumeAt.empty());
        if (wholeNodes < 2000)
            continue;
        ++cutShort;
        // About ten rounds, each going on from the last.
        const std::uint64_t budget = wholeNodes / 10 + 1;
        AboveRange range = place(entity, budget, nullptr);
        std::uint64_t nodes = search.nodes();
        int rounds = 1;
        while (!range.proved()) {
            const QByteArray where =
                QByteArray("entity ") + QByteArray::number(entity) + " round " + QByteArray::number(rounds);
            QVERIFY2(range.low <= whole.low && whole.low <= range.high, where);
            QVERIFY2(!range.resumeAt.empty(), where);
            QVERIFY2(rounds < 100, where);
            const AboveRange earlier = range;
            range = place(entity, budget, &earlier);
            nodes += search.nodes();
            ++rounds;
        }
        QCOMPARE(range.low, whole.low);
        QVERIFY(range.resumeAt.empty());
        // Each round goes down again to where the last stopped: at most one node a depth.
        QVERIFY2(
            nodes <= wholeNodes + std::uint64_t(rounds) * (pool::kSlotCount + 1),
            qPrintable(
                QString("%1 nodes in %2 rounds against %3 in one").arg(nodes).arg(rounds).arg(wholeNodes)));
    }
    QVERIFY(cutShort > 0);
}

QTEST_APPLESS_MAIN(TestRivalSearch)
#include "test_rivalsearch.moc"
