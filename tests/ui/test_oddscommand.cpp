// Reports -> Who Can Still Win on the real main window: the model dialog, the run on worker threads behind
// its progress dialog, the report it opens, and the pool left exactly as it was.

#include "analysis/engine.h"
#include "analysis/guide.h"
#include "analysis/poolstate.h"
#include "pool/poolsettings.h"
#include "pool/tabledefs.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/reportpreviewdialog.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <map>

using testsupport::MainWindowFixture;
using testsupport::ModalRecorder;
using testsupport::PoolFolder;

namespace {

/// Twelve players with the master played to five games from the end: the two games of round 4 still open
/// have their teams, so the report has a rooting guide; the run takes a moment.
poolgen::PoolRecipe fewGamesLeft()
{
    // The bracket has 63 games, and the first three rounds take 32 + 16 + 8 = 56 of them. Two more
    // make 58, which leaves the 5 games that reportMatchesTheEngine checks for.
    return {.players = 12, .fullRounds = 3, .extraGames = 2, .seed = 11};
}

/// Two hundred players after round 1: 31 games left, a count of several seconds.
poolgen::PoolRecipe longRun()
{
    // 63 - 32 = 31 games are open, and they can end in 2^31, about 2.1 billion, ways. The cancel
    // test needs a run long enough for the progress bar to appear and move.
    return {.players = 200, .fullRounds = 1, .extraGames = 0, .seed = 5};
}

/// Chooses "&Who Can Still Win" under "&Reports" with the mouse; returns when the command has ended.
void chooseWhoCanStillWin(TMainFrm &window)
{
    // The command's dialogs are modal, so this call does not come back until they have been dealt
    // with. Answers must be queued with answerNext() beforehand.
    testsupport::chooseMenuItem(window, QStringLiteral("Reports1"), QStringLiteral("WhoCanStillWin"));
}

/// Answers the model dialog: clicks the named radio button when given, then the named push button.
void answerOptions(ModalRecorder &modal, QStringList &opened, const QString &radio, const QString &button,
                   QString *checked = nullptr)
{
    // The handler runs later, from inside the command, when this function has already returned.
    // The strings and the checked pointer are therefore captured by value, while opened is a
    // reference: it and the string behind checked must outlive the command.
    modal.answerNext([=, &opened](const Modal::Step &step) {
        opened << step.widget->objectName();
        if (checked) {
            for (auto *choice : step.widget->findChildren<QRadioButton *>()) {
                if (choice->isChecked())
                    *checked = choice->objectName();
            }
        }
        // A radio button reacts to clicks on its indicator and text, not on the empty space beside
        // them. The default click position is the widget's centre, which can fall into that space;
        // the point given here is close to the left edge.
        if (!radio.isEmpty())
            QTest::mouseClick(step.widget->findChild<QRadioButton *>(radio), Qt::LeftButton, {},
                              QPoint(6, 9));
        QTest::mouseClick(step.widget->findChild<QPushButton *>(button), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
}

/// The object names of the dialogs the command opened, recorded while they lived, and as many as there were
/// modal steps: "?" for a step no answer was queued for.
QStringList stepNames(const ModalRecorder &modal, const QStringList &answered)
{
    // With the names {A, B} and three modal steps the result is {A, B, "?"}. A comparison with the
    // expected names thus also fails on an extra dialog or message that came after them.
    QStringList names = answered;
    while (names.size() < modal.steps().size())
        names << QStringLiteral("?");
    return names;
}

/// Bar width by player name, read off the preview's pages: a row's bar follows its name.
std::map<QString, qreal> barWidths(const report::ReportDocument &document)
{
    std::map<QString, qreal> widths;
    // Kept across items and pages: a bar is credited to the name met last, so the layout must emit
    // PlayerName before WinBar. A row without a bar adds no entry, and two players with the same
    // name would share one.
    QString player;
    for (const report::Page &page : document.pages) {
        for (const report::TextItem &item : page.texts) {
            if (item.name == QLatin1String("PlayerName"))
                player = item.text;
            else if (item.name == QLatin1String("WinBar"))
                widths[player] = item.rect.width();
        }
    }
    return widths;
}

// Gives "Adams, Ann", or just "Adams" when the first name is empty. The result is looked up among
// the keys of barWidths() and in the dialog's player combo, so it has to match the names printed
// in both.
QString fullName(const analysis::PlayerOdds &odds)
{
    return QString::fromStdString(odds.firstName.empty() ? odds.lastName
                                                         : odds.lastName + ", " + odds.firstName);
}

} // namespace

// Each test builds its own window and pool, so none depends on what another left behind. The usual
// course is to take a windowState(), queue the answers, choose the command, and then compare the
// dialogs, the report and the state. Qt Test runs a slot ending in _data first and repeats the
// test of the same name for each row it added.
class TestOddsCommand : public QObject {
    Q_OBJECT

private slots:
    void noPlayersSaysSo();
    void cancelledOptionsOpenNothing();
    void reportMatchesTheEngine_data();
    void reportMatchesTheEngine();
    void cancelStopsALongRunAndChangesNothing();
    void reportShowsThePrizesAndTheOutcomeAskedFor();
    void aSettingsFileThatCannotBeReadStopsTheReport();
};

void TestOddsCommand::noPlayersSaysSo()
{
    MainWindowFixture fixture;
    chooseWhoCanStillWin(*fixture.window);
    QCOMPARE(fixture.modal.steps().size(), 1);
    QCOMPARE(fixture.modal.messages().size(), 1);
    QVERIFY(fixture.modal.messages().first().text.contains(QStringLiteral("no players")));
}

void TestOddsCommand::cancelledOptionsOpenNothing()
{
    MainWindowFixture fixture(PoolFolder::generated(fewGamesLeft()));
    const testsupport::WindowState before = testsupport::windowState(fixture);
    QStringList opened;
    answerOptions(fixture.modal, opened, {}, QStringLiteral("CancelBtn"));
    chooseWhoCanStillWin(*fixture.window);

    QCOMPARE(stepNames(fixture.modal, opened), QStringList{QStringLiteral("OddsOptionsFrm")});
    QVERIFY(testsupport::windowState(fixture) == before);
}

void TestOddsCommand::reportMatchesTheEngine_data()
{
    QTest::addColumn<QString>("radio"); ///< the model clicked in the dialog; none leaves the default
    QTest::newRow("seed, the default") << QString();
    QTest::newRow("even") << QStringLiteral("EvenRadio");
}

void TestOddsCommand::reportMatchesTheEngine()
{
    QFETCH(QString, radio);
    // An empty radio name means an untouched dialog, so the first data row also checks that the
    // dialog's default is the Seed model.
    const analysis::WinModel model = radio.isEmpty() ? analysis::WinModel::Seed : analysis::WinModel::Even;
    MainWindowFixture fixture(PoolFolder::generated(fewGamesLeft()));
    PoolData &data = fixture.window->pool();
    const testsupport::WindowState before = testsupport::windowState(fixture);
    report::ReportDocument seen;
    QStringList opened;
    answerOptions(fixture.modal, opened, radio, QStringLiteral("OKBtn"));
    fixture.modal.answerNext([&seen, &opened](const Modal::Step &step) {
        opened << step.widget->objectName();
        // The document is copied out while the preview exists. If the second step is some other
        // dialog, the cast gives null, seen stays empty, and the comparison of step names below
        // shows which dialog it was.
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(step.widget))
            seen = preview->document();
        return int(QDialog::Rejected);
    });
    chooseWhoCanStillWin(*fixture.window);

    // A run this short shows no progress dialog.
    QCOMPARE(stepNames(fixture.modal, opened),
             (QStringList{QStringLiteral("OddsOptionsFrm"), QStringLiteral("ReportPreview")}));
    QVERIFY(testsupport::windowState(fixture) == before);

    // The expected figures come from a separate run of the engine on the window's own tables. That
    // can be done after the command because the state has just been found unchanged.
    analysis::Options options;
    options.model = model;
    const auto state =
        analysis::poolStateFromTables(data.masterTbl(), data.pointsTbl(), data.teamsTbl(), data.playersTbl());
    const analysis::Analysis expected = *analysis::analyse(state, options);
    // These two checks guard the recipe: with no rooting games, the comparison of game labels
    // further down would pass on two empty lists.
    QCOMPARE(expected.gamesLeft, 5);
    QVERIFY(!expected.rooting.empty());
    const std::vector<int> ranking = analysis::rankedPlayers(expected);
    QCOMPARE(seen.data.rows.size(), qsizetype(ranking.size()));
    const std::map<QString, qreal> bars = barWidths(seen);
    // Bar width per unit of probability, 0 until the first player with a bar sets it. If that bar
    // is 120 wide at a probability of 0.4, the scale is 300, and a player at 0.1 must have a bar
    // 30 wide.
    qreal barPerShare = 0;
    for (std::size_t r = 0; r < ranking.size(); ++r) {
        const analysis::PlayerOdds &odds = expected.players[std::size_t(ranking[r])];
        // The report's rows follow rankedPlayers(), whose values are indexes into
        // expected.players. Columns 6, 7 and 11 are not compared here.
        const QStringList &row = seen.data.rows.at(qsizetype(r));
        QCOMPARE(row.at(0), QString::fromStdString(odds.lastName));
        QCOMPARE(row.at(1), QString::fromStdString(odds.firstName));
        QCOMPARE(row.at(2).toLongLong(), odds.points);
        QCOMPARE(row.at(3).toLongLong(), odds.maxPoints);
        QCOMPARE(row.at(4).toInt(), odds.bestPlace);
        QCOMPARE(row.at(5).toInt(), odds.worstPlace);
        QCOMPARE(row.at(8).toULongLong(), odds.wins);
        QCOMPARE(row.at(9).toULongLong(), odds.ties);
        QVERIFY(std::abs(row.at(10).toDouble() - odds.winProbability * 100) < 1e-4);
        QCOMPARE(row.at(12), odds.eliminated ? QStringLiteral("yes") : QStringLiteral("no"));
        const auto bar = bars.find(fullName(odds));
        // A bar must be there exactly when the win probability is above 0. Once this has passed, a
        // missing bar means a probability of 0, so the continue below also prevents a division by
        // zero.
        QCOMPARE(bar != bars.end(), odds.winProbability > 0);
        if (bar == bars.end())
            continue;
        if (barPerShare == 0)
            barPerShare = bar->second / odds.winProbability;
        QVERIFY(std::abs(bar->second / odds.winProbability - barPerShare) < 1e-6);
    }
    QStringList games;
    for (const analysis::RootingGame &game : expected.rooting)
        games << QString::fromStdString(game.teams[0] + " v " + game.teams[1]);
    QStringList printedGames;
    for (const report::Page &page : seen.pages) {
        for (const report::TextItem &item : page.texts) {
            if (item.name == QLatin1String("GameLabel"))
                printedGames << item.text.section(QStringLiteral(": "), 1);
        }
    }
    QCOMPARE(printedGames, games);

    // The choice is offered again for the rest of the session.
    QString offered;
    // The same window runs the command a second time. The choice is recorded before Cancel is
    // clicked, so it is the one the earlier OK left behind.
    answerOptions(fixture.modal, opened, {}, QStringLiteral("CancelBtn"), &offered);
    chooseWhoCanStillWin(*fixture.window);
    QCOMPARE(offered, radio.isEmpty() ? QStringLiteral("SeedRadio") : radio);
}

void TestOddsCommand::cancelStopsALongRunAndChangesNothing()
{
    MainWindowFixture fixture(PoolFolder::generated(longRun()));
    const testsupport::WindowState before = testsupport::windowState(fixture);
    QStringList opened;
    // The handlers just record what they see. QVERIFY leaves its function with a plain return,
    // which a lambda returning int cannot do, so the checks come after the command.
    bool progressShown = false;
    bool barMoved = false;
    // A timer of the window's thread: it fires only while the command leaves the event loop running.
    int ticks = 0;
    int ticksBeforeDialog = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    fixture.modal.answerNext([&](const Modal::Step &step) {
        opened << step.widget->objectName();
        QTest::mouseClick(step.widget->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        // The timer also ticks while the options dialog is open; starting again from 0 leaves the
        // ticks between OK and the progress dialog.
        ticks = 0;
        return int(QDialog::Accepted);
    });
    QElapsedTimer sinceCancel;
    fixture.modal.answerNext([&](const Modal::Step &step) {
        opened << step.widget->objectName();
        auto *progress = qobject_cast<QProgressDialog *>(step.widget);
        progressShown = progress && progress->isVisible();
        if (!progressShown)
            return int(QDialog::Rejected);
        ticksBeforeDialog = ticks;
        barMoved = QTest::qWaitFor([progress] { return progress->value() > 0; }, 5000);
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        sinceCancel.start();
        return int(QDialog::Rejected);
    });
    chooseWhoCanStillWin(*fixture.window);
    const qint64 afterCancel = sinceCancel.elapsed();

    QVERIFY(progressShown);
    QVERIFY(barMoved);
    // Before the dialog came up, the window went on running its event loop.
    QVERIFY2(ticksBeforeDialog > 5, qPrintable(QString::number(ticksBeforeDialog)));
    // The count would go on for seconds; a stop ends it within a tenth of one (generously bounded here).
    QVERIFY2(afterCancel < 2000, qPrintable(QString::number(afterCancel)));
    qInfo("Cancel returned after %lld ms", afterCancel);
    QCOMPARE(stepNames(fixture.modal, opened),
             (QStringList{QStringLiteral("OddsOptionsFrm"), QStringLiteral("OddsProgress")}));
    QVERIFY(testsupport::windowState(fixture) == before);
}

void TestOddsCommand::reportShowsThePrizesAndTheOutcomeAskedFor()
{
    MainWindowFixture fixture(PoolFolder::generated(fewGamesLeft()));
    // The fee is in hundredths, so 500 is 5.00. The shares are in hundredths of a percent: 6000 is
    // 60%, and the two add up to 10000, the whole pot.
    const pool::PrizeTable table{500, pool::PrizeTable::Kind::Shares, {6000, 4000}};
    pool::savePoolSettings(fixture.folder->folder(), {pool::ScoringRule::Round, table});
    PoolData &data = fixture.window->pool();
    const auto state =
        analysis::poolStateFromTables(data.masterTbl(), data.pointsTbl(), data.teamsTbl(), data.playersTbl());
    // An index into state.players, neither a rank nor a position in the combo. howToWin() takes
    // the same index below, so both sides speak of the same player.
    const int asked = 3;
    const QString name = fullName({state.players[asked].lastName, state.players[asked].firstName});
    report::ReportDocument seen;
    QStringList offered;
    fixture.modal.answerNext([&](const Modal::Step &step) {
        auto *players = step.widget->findChild<QComboBox *>(QStringLiteral("HowToWinCombo"));
        for (int i = 0; i < players->count(); ++i)
            offered << players->itemText(i);
        players->setCurrentIndex(players->findText(name));
        QTest::mouseClick(step.widget->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    fixture.modal.answerNext([&seen](const Modal::Step &step) {
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(step.widget))
            seen = preview->document();
        return int(QDialog::Rejected);
    });
    chooseWhoCanStillWin(*fixture.window);

    // Nobody first, then every player by name.
    QCOMPARE(offered.size(), 13);
    QVERIFY(offered.first().startsWith(QLatin1String("(nobody")));
    QStringList sorted = offered.mid(1);
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(offered.mid(1), sorted);

    QStringList sections;
    QStringList games;
    QString paid;
    for (const report::Page &page : seen.pages) {
        for (const report::TextItem &item : page.texts) {
            if (item.name == QLatin1String("ReportLabel") && !sections.contains(item.text))
                sections << item.text;
            else if (item.name == QLatin1String("ScenarioGame"))
                games << item.text;
            else if (item.name == QLatin1String("PrizeTableLabel"))
                paid = item.text;
        }
    }
    QCOMPARE(sections, (QStringList{"Who Can Still Win", "Prizes", "How " + name + " Can Still Win",
                                    "Whom to Cheer For"}));
    // Twelve entries of 5.00 make 60.00; 60% of that is 36.00 and 40% is 24.00.
    QCOMPARE(paid,
             QStringLiteral("Entry fee 5.00, 12 players: a pot of 60.00, paid in shares. 1st: 60% (36.00); "
                            "2nd: 40% (24.00)."));
    // The games listed are those of the engine's outcome for that player, with the prize table it was given.
    analysis::Options options;
    options.prizes = table;
    const analysis::Analysis expected = *analysis::analyse(state, options);
    QCOMPARE(expected.prizes, std::optional<pool::PrizeTable>(table));
    QStringList expectedGames;
    for (const analysis::NamedGame &game : analysis::howToWin(state, expected, asked).games)
        expectedGames << QString::fromStdString(game.label);
    QCOMPARE(games, expectedGames);
}

void TestOddsCommand::aSettingsFileThatCannotBeReadStopsTheReport()
{
    MainWindowFixture fixture(PoolFolder::generated(fewGamesLeft()));
    QFile file(QString::fromStdString(fixture.folder->file(pool::kPoolSettingsFileName)));
    // WriteOnly truncates, so the file holds nothing but the line written next. Closing it before
    // the command makes sure that line has reached the disk.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("entry-fee = 5\n");
    file.close();
    const testsupport::WindowState before = testsupport::windowState(fixture);
    chooseWhoCanStillWin(*fixture.window);
    QCOMPARE(fixture.modal.steps().size(), 1);
    QVERIFY2(fixture.modal.steps().first().text.contains(
                 QStringLiteral("pool-settings.ini: entry-fee is set without")),
             qPrintable(fixture.modal.steps().first().text));
    QVERIFY(testsupport::windowState(fixture) == before);
}

// The macro supplies main() with a QApplication. The .moc file is included after it because the
// Q_OBJECT class is declared in this source file, and its meta-object code would otherwise be
// missing at link time.
QTEST_MAIN(TestOddsCommand)
#include "test_oddscommand.moc"
