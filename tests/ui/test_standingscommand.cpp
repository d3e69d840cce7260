/*
 * Runs the standings command from the menu click to the report preview on a generated pool, with
 * scripted answers standing in for the user. The command opens its dialogs modally, so each test
 * queues its answers first, in the order the dialogs will appear, and only then chooses the menu
 * item. Expected scores come from a separate pool built from the same recipe and scored directly.
 * Throughout, the players table must be back at index 0, the name order, when the command ends,
 * whichever order the preview used.
 */
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/reportpreviewdialog.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <stdexcept>

using testsupport::MainWindowFixture;
using testsupport::ModalRecorder;
using testsupport::PoolFolder;

namespace {

// The fixed seed makes every call describe the same pool. The tests depend on this, as they
// compare the window's scores with those of a second pool generated from this recipe.
poolgen::PoolRecipe recipe()
{
    return {.players = 20, .fullRounds = 2, .extraGames = 5, .seed = 77};
}

using Scores = std::map<QString, int>; ///< "Last, First" to points

// Keys have the same "Last, First" form as the report's first column, so report rows can be looked
// up directly. Two players of the same name would share one entry.
Scores pointsIn(pool::Table &players)
{
    Scores scores;
    for (int row = 0; row < players.recordCount(); ++row) {
        const QString name =
            QString::fromStdString(players.textAt(row, players.fieldIndex("LastName")) + ", " +
                                   players.textAt(row, players.fieldIndex("FirstName")));
        // Alternative 1 of the value is the 32-bit integer. Anything else, such as an empty field,
        // becomes -1, so a player who was not scored cannot pass for one with 0 points.
        scores[name] = players.valueAt(row, players.fieldIndex("Points")).index() == 1
                           ? std::get<std::int32_t>(players.valueAt(row, players.fieldIndex("Points")))
                           : -1;
    }
    return scores;
}

/// The scores a scoring pass gives the generated pool, worked out on a copy of its own.
Scores freshScores()
{
    const auto pool = PoolFolder::generated(recipe())->openPool(pool::Access::ReadOnly);
    // Scores this separate pool in full, and the result is read from the same object, so nothing
    // the command saved can influence the expected values.
    scoring::calcPoints(*pool, scoring::Scope::All);
    return pointsIn(pool->players());
}

/// Chooses "&Standings" under "&Reports" with the mouse, as the organiser does.
void chooseStandings(TMainFrm &window)
{
    testsupport::chooseMenuItem(window, QStringLiteral("Reports1"), QStringLiteral("Standings"));
}

/// Answers the selection dialog: clicks the named options, then OK.
void answerSelection(ModalRecorder &modal, const QStringList &clicks)
{
    // The list is captured by value because the answer runs later, when the dialog opens and this
    // function has already returned.
    modal.answerNext([clicks](const Modal::Step &step) {
        for (const QString &name : clicks) {
            auto *button = step.widget->findChild<QAbstractButton *>(name);
            // Six pixels from the left edge hits the indicator; the middle of a wide control could
            // lie beyond its caption.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        }
        QTest::mouseClick(step.widget->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
}

/// What the preview showed, and the players table's index while it was open.
struct Previewed {
    bool shown = false;
    report::DataTable data;
    int pages = 0;
    // -1 means that no preview was seen, as the tests expect positions 0 and 1.
    int indexDuringPreview = -1;
};

void answerPreview(ModalRecorder &modal, TMainFrm &window, Previewed &seen)
{
    // Captures by reference, so the caller's Previewed and window must live until the command has
    // run.
    modal.answerNext([&seen, &window](const Modal::Step &step) {
        // If something else opens instead, such as an error message, shown stays false and the
        // rest keeps its defaults.
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(step.widget)) {
            seen.shown = true;
            // Copied out now, because the preview does not outlast the command.
            seen.data = preview->document().data;
            seen.pages = static_cast<int>(preview->document().pages.size());
            seen.indexDuringPreview = window.pool().playersTbl().indexPosition();
        }
        return int(QDialog::Rejected);
    });
}

} // namespace

/// The standings command: its saves, the rescoring, the dialog's choices, the order and the index.
class TestStandingsCommand : public QObject {
    Q_OBJECT

private slots:
    void cancelStillSavesScoresAndPendingEdits();
    void previewInTheChosenOrder_data();
    void previewInTheChosenOrder();
    void chosenColumnsReachTheReport();
    void failingPreviewStillRestoresNameOrder();
};

void TestStandingsCommand::cancelStillSavesScoresAndPendingEdits()
{
    MainWindowFixture fixture(PoolFolder::generated(recipe()));
    PoolData &data = fixture.window->pool();
    // Both tables are left in edit on purpose. The command has to post these changes itself, even
    // though the selection is then cancelled.
    data.masterTbl().edit();
    data.masterTbl().setNumber("TieBreaker", 151);
    data.teamsTbl().edit();
    data.teamsTbl().setNumber("B1_01_Points", 77);
    QString dialogName;
    fixture.modal.answerNext([&](const Modal::Step &step) {
        dialogName = step.widget->objectName();
        QTest::mouseClick(step.widget->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    chooseStandings(*fixture.window);

    QCOMPARE(dialogName, QStringLiteral("StandingsSelectFrm"));
    QCOMPARE(fixture.modal.steps().size(), 1); // no preview, no message
    // Opened from the folder, so only values that reached the files count.
    auto master = fixture.folder->open(pool::masterTableDef());
    QCOMPARE(master->number("TieBreaker"), 151);
    auto teams = fixture.folder->open(pool::teamsTableDef());
    QCOMPARE(teams->number("B1_01_Points"), 77);
    auto players = fixture.folder->open(pool::playersTableDef());
    const Scores saved = pointsIn(*players);
    QCOMPARE(saved, freshScores());
    // Without at least one positive score, the comparison above could succeed on a pool where
    // nobody had scored.
    QVERIFY(std::any_of(saved.begin(), saved.end(), [](const auto &score) { return score.second > 0; }));
}

void TestStandingsCommand::previewInTheChosenOrder_data()
{
    QTest::addColumn<bool>("byPoints");
    QTest::newRow("by points") << true;
    QTest::newRow("by name") << false;
}

void TestStandingsCommand::previewInTheChosenOrder()
{
    QFETCH(bool, byPoints);
    MainWindowFixture fixture(PoolFolder::generated(recipe()));
    Previewed seen;
    // Sorting by points is the dialog's default, so that row clicks nothing before OK.
    answerSelection(fixture.modal, byPoints ? QStringList() : QStringList{QStringLiteral("SortName")});
    answerPreview(fixture.modal, *fixture.window, seen);
    chooseStandings(*fixture.window);

    QVERIFY(seen.shown);
    // Index 1 is the points order and index 0 the name order.
    QCOMPARE(seen.indexDuringPreview, byPoints ? 1 : 0);
    QCOMPARE(fixture.window->pool().playersTbl().indexPosition(), 0);
    QCOMPARE(fixture.modal.messages().size(), 0);

    const Scores expected = freshScores();
    QCOMPARE(seen.data.rows.size(), qsizetype(expected.size()));
    QStringList names;
    for (const QStringList &row : seen.data.rows) {
        names.append(row.at(0));
        // Checks the points against the name in the same row, so a report that sorted one column
        // without the other would fail.
        QCOMPARE(row.at(1).toInt(), expected.at(row.at(0)));
    }
    QStringList inOrder = names;
    // Builds the expected order from the scores: more points first, then ties by name. Last and
    // first names are compared separately, since in the joined text a space sorts before a comma
    // and would put "Lee Ann, Bob" ahead of "Lee, Zoe".
    std::stable_sort(inOrder.begin(), inOrder.end(), [&](const QString &a, const QString &b) {
        if (byPoints && expected.at(a) != expected.at(b))
            return expected.at(a) > expected.at(b);
        return a.split(QStringLiteral(", ")) < b.split(QStringLiteral(", "));
    });
    QCOMPARE(names, inOrder);
}

void TestStandingsCommand::chosenColumnsReachTheReport()
{
    MainWindowFixture fixture(PoolFolder::generated(recipe()));
    Previewed seen;
    // Each click reverses a default. Possible points start on and so disappear, while the
    // tie-breaker and champion columns start off and so appear. "# Teams Left" is not clicked and
    // stays.
    answerSelection(fixture.modal,
                    {QStringLiteral("ShowPossiblePointsChk"), QStringLiteral("ShowTieBreakerChk"),
                     QStringLiteral("ShowTeamsLeft1Chk")});
    answerPreview(fixture.modal, *fixture.window, seen);
    chooseStandings(*fixture.window);

    QCOMPARE(seen.data.headers,
             (QStringList{QStringLiteral("Name"), QStringLiteral("Points"), QStringLiteral("# Teams Left"),
                          QStringLiteral("Champion Left"), QStringLiteral("Tie-Breaker Points")}));
    QVERIFY(seen.data.title.startsWith(QStringLiteral("2026 Kestra Basketball Tournament")));
    QCOMPARE(seen.pages, 1);
}

void TestStandingsCommand::failingPreviewStillRestoresNameOrder()
{
    MainWindowFixture fixture(PoolFolder::generated(recipe()));
    answerSelection(fixture.modal, {});
    int indexDuringPreview = -1;
    // Stands in for a preview that fails. The return type is spelled out because the body has no
    // return statement to deduce it from.
    fixture.modal.answerNext([&](const Modal::Step &) -> int {
        indexDuringPreview = fixture.window->pool().playersTbl().indexPosition();
        throw std::runtime_error("The printer ran out of paper");
    });
    chooseStandings(*fixture.window);

    QCOMPARE(indexDuringPreview, 1);
    // The order must be restored on the error path too, or the main window would go on working in
    // points order.
    QCOMPARE(fixture.window->pool().playersTbl().indexPosition(), 0);
    const QList<Modal::Step> messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Critical);
    // The exception's text has no full stop; the message shown to the user gains one.
    QCOMPARE(messages.first().text, QStringLiteral("The printer ran out of paper."));
}

QTEST_MAIN(TestStandingsCommand)
#include "test_standingscommand.moc"
