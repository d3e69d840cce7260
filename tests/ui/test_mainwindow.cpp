// Start-up, menu and shutdown of the main window against temporary pool folders.

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/mainwindowfixture.h"
#include "tests/support/tmpfsmount.h"
#include "ui/bracketboard.h"
#include "ui/commandline.h"
#include "ui/mainfrm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <unistd.h>

using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// Gives empty bytes for a file that cannot be opened. Where a test compares before and after, a
// file that vanished in between shows as a difference only if it had contents.
QByteArray fileBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Reads one field of the first record of a table file, as a fresh program run would.
std::string storedText(const PoolFolder &folder, const pool::TableDef &def, const std::string &field)
{
    // Opens its own table on the file, so edits that exist only in the window's memory are not
    // seen. The table is closed again when the call ends.
    return folder.open(def)->text(field);
}

// The count of three players is relied on by the tests that check the record count after a failed
// save.
poolgen::PoolRecipe recipeWithSetup(const std::string &year, const std::string &showScores)
{
    return {.players = 3, .year = year, .showScores = showScores};
}

} // namespace

// Most slots build a fresh window on a temporary pool of their own, so edits and damaged files do
// not carry over from one slot to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void menuHoldsEveryItemInOrder();
    void accessKeysAreUniqueInEachMenu();
    void windowHasItsDesignedShape();
    void startUpReadsTitleAndScoreSetting_data();
    void startUpReadsTitleAndScoreSetting();
    void missingFileStopsStartUpAtThatTable_data();
    void missingFileStopsStartUpAtThatTable();
    void invalidFileIsReportedAndLeftAlone();
    void dataFolderIsTheExecutablesFolder();
    void poolFolderComesFromTheCommandLine_data();
    void poolFolderComesFromTheCommandLine();
    void badCommandLinesAreRefused_data();
    void badCommandLinesAreRefused();
    void windowOpensThePoolItIsGiven();
    void closingSavesPendingMasterAndPlayerEdits();
    void closingWritesPostedChangesAndDropsPendingOnes();
    void saveErrorAtShutdownAsksBeforeClosing();
    void saveErrorAtShutdownCanCloseWithoutSaving();
    void saveErrorsAtShutdownStopNoOtherSave_data();
    void saveErrorsAtShutdownStopNoOtherSave();
    void emailOpensMailLinkToSupport();
    void secondCopyOnTheSamePoolEndsWithoutTouchingIt();
    void lockFileTroubleEndsWithoutTouchingThePool_data();
    void lockFileTroubleEndsWithoutTouchingThePool();
};

void TestMainWindow::menuHoldsEveryItemInOrder()
{
    MainWindowFixture fixture;
    // Each entry pairs a menu's caption with its items from top to bottom; a lone dash stands for
    // a separator. The ampersands are part of the comparison, so a changed access key fails the
    // test too.
    const QList<QPair<QString, QStringList>> expected{
        {QStringLiteral("&Options"),
         {QStringLiteral("&Master Bracket"), QStringLiteral("&Player's Bracket"), QStringLiteral("&Teams"),
          QStringLiteral("P&oints"), QStringLiteral("&Enter Players"), QStringLiteral("&Setup"),
          QStringLiteral("Sho&w Scores"), QStringLiteral("-"), QStringLiteral("&Import Picks\u2026"),
          QStringLiteral("P&aste Picks"), QStringLiteral("E&xport Picks\u2026"),
          QStringLiteral("Export Entry &Form\u2026"), QStringLiteral("-"), QStringLiteral("Pri&zes\u2026"),
          QStringLiteral("Scoring &Rule\u2026")}},
        {QStringLiteral("&Reports"),
         {QStringLiteral("&Master Bracket"), QStringLiteral("&Player(s) Bracket"),
          QStringLiteral("&Standings"), QStringLiteral("-"), QStringLiteral("&Who Can Still Win"),
          QStringLiteral("P&ublish Pool Page\u2026")}},
        {QStringLiteral("&Help"), {QStringLiteral("&How To Use"), QStringLiteral("&Email ?")}},
    };
    const QList<QAction *> menus = fixture.window->menuBar()->actions();
    QCOMPARE(menus.size(), expected.size());
    // The sizes were compared first, which keeps the index within the expected list.
    for (int i = 0; i < menus.size(); ++i) {
        QCOMPARE(menus[i]->text(), expected[i].first);
        QStringList items;
        for (QAction *item : menus[i]->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(items, expected[i].second);
    }
    // Actions are looked up by object name, which is independent of the caption "Sho&w Scores"
    // compared above.
    QVERIFY(fixture.window->action(QStringLiteral("ShowScores1"))->isCheckable());
    QVERIFY(fixture.modal.messages().isEmpty());
}

void TestMainWindow::accessKeysAreUniqueInEachMenu()
{
    MainWindowFixture fixture;
    for (QAction *menu : fixture.window->menuBar()->actions()) {
        // The list starts anew for each menu: the same key may be used in two menus, as M is by
        // both Master Bracket items, but not twice in one.
        QStringList keys;
        for (QAction *item : menu->menu()->actions()) {
            const int amp = item->text().indexOf(QLatin1Char('&'));
            // Passes over separators and captions without an ampersand, and one that ends in it,
            // where no letter would follow.
            if (amp < 0 || amp + 1 >= item->text().size())
                continue;
            // "P&oints" gives "o" and "Pri&zes" gives "z". Lower case makes &P and &p count as the
            // same key.
            const QString key = item->text().mid(amp + 1, 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(menu->text() + QStringLiteral(": &") + key + " twice"));
            keys << key;
        }
    }
}

void TestMainWindow::windowHasItsDesignedShape()
{
    MainWindowFixture fixture;
    TMainFrm &window = *fixture.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Tarvesta"));
    QCOMPARE(window.objectName(), QStringLiteral("MainFrm"));
    QCOMPARE(window.menuBar()->height(), 23);
    QCOMPARE(window.board()->size(), QSize(788, 529));
    auto *scrollBox = window.findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
    QVERIFY(scrollBox);
    // isVisible() is false for any child of a hidden window, so the three checks below would pass
    // without meaning anything if the window were not shown first.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The whole board shows without scroll bars at the designed size.
    QVERIFY(!scrollBox->horizontalScrollBar()->isVisible());
    QVERIFY(!scrollBox->verticalScrollBar()->isVisible());
    // The label is kept out of sight, yet its text matters: the Email item builds its link from
    // the same address.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("EMail"))->isVisible(), false);
}

void TestMainWindow::startUpReadsTitleAndScoreSetting_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("showScores");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("scoresShown");

    // The title is the year followed by a fixed text that begins with a blank, so an empty year
    // leaves the blank in front. The scores are shown for exactly "Y": lower-case "y", "N" and an
    // empty setting all hide them.
    QTest::newRow("year and Y") << "2007"
                                << "Y"
                                << "2007 Kestra Tournament" << true;
    QTest::newRow("empty year keeps its blank") << ""
                                                << "Y"
                                                << " Kestra Tournament" << true;
    QTest::newRow("N hides") << "2026"
                             << "N"
                             << "2026 Kestra Tournament" << false;
    QTest::newRow("lower-case y hides") << "2026"
                                        << "y"
                                        << "2026 Kestra Tournament" << false;
    QTest::newRow("empty setting hides") << "2026"
                                         << ""
                                         << "2026 Kestra Tournament" << false;
}

void TestMainWindow::startUpReadsTitleAndScoreSetting()
{
    QFETCH(QString, year);
    QFETCH(QString, showScores);
    QFETCH(QString, title);
    QFETCH(bool, scoresShown);

    MainWindowFixture fixture(
        PoolFolder::generated(recipeWithSetup(year.toStdString(), showScores.toStdString())));
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(fixture.window->board()->screenTitle()->text(), title);
    QCOMPARE(fixture.window->action(QStringLiteral("ShowScores1"))->isChecked(), scoresShown);
    // The menu's check mark and the cells on the board are compared separately, since one could be
    // set without the other.
    QCOMPARE(fixture.window->board()->scoreCellsVisible(), scoresShown);
    // Start-up must leave each table open and not keeping a log of its changes.
    for (pool::Table *table : fixture.window->pool().tablesInOpeningOrder()) {
        QVERIFY(table->isOpen());
        QVERIFY(!table->logChanges());
    }
}

void TestMainWindow::missingFileStopsStartUpAtThatTable_data()
{
    QTest::addColumn<int>("missing");
    const auto &defs = pool::poolTableDefs();
    // One row for each table of the pool, named after its file. The row carries the position in
    // the opening order, from which the test works out which tables should have opened.
    for (int i = 0; i < static_cast<int>(defs.size()); ++i)
        QTest::newRow(defs[static_cast<std::size_t>(i)]->fileName.c_str()) << i;
}

void TestMainWindow::missingFileStopsStartUpAtThatTable()
{
    QFETCH(int, missing);
    auto folder = PoolFolder::generated(recipeWithSetup("2026", "N"));
    const pool::TableDef &missingDef = *pool::poolTableDefs()[static_cast<std::size_t>(missing)];
    const std::string missingPath = folder->file(missingDef.fileName);
    // Removed before the fixture exists, because the window opens the pool while it is being
    // built.
    std::filesystem::remove(missingPath);

    // The folder passes to the fixture here, which is why the path of the missing file was worked
    // out beforehand.
    MainWindowFixture fixture(std::move(folder));
    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Kestra Basketball"));
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    QVERIFY(messages[0].text.contains(QString::fromStdString(missingDef.name)));
    QVERIFY(messages[0].text.contains(QStringLiteral("Missing data provider or data packet")));
    QVERIFY(messages[0].text.endsWith(QLatin1Char('.')));

    // Opening stops at the first failure: with the third file missing, missing is 2, so tables 0
    // and 1 are open and those from 2 on are closed.
    const auto tables = fixture.window->pool().tablesInOpeningOrder();
    for (int i = 0; i < static_cast<int>(tables.size()); ++i)
        QCOMPARE(tables[static_cast<std::size_t>(i)]->isOpen(), i < missing);
    // The pool's own setup says 2026 and "N", but neither is applied when a table is missing,
    // whichever it is: the general title stays and the scores remain visible.
    QCOMPARE(fixture.window->board()->screenTitle()->text(), QStringLiteral("Kestra Basketball"));
    QVERIFY(fixture.window->action(QStringLiteral("ShowScores1"))->isChecked());
    QVERIFY(fixture.window->board()->scoreCellsVisible());

    // The user can always quit, and quitting creates no file for the table that never opened.
    fixture.modal.clear();
    // Tables that did not open must be passed over in the closing saves. Saving one would either
    // raise an error box or create the missing file, and the checks here exclude both.
    QVERIFY(fixture.closeWindow());
    QVERIFY(fixture.modal.messages().isEmpty());
    QVERIFY(!std::filesystem::exists(missingPath));
}

void TestMainWindow::invalidFileIsReportedAndLeftAlone()
{
    auto folder = PoolFolder::generated(recipeWithSetup("2026", "Y"));
    const std::string teams = folder->file("teams.cds");
    {
        // The inner block closes the file before its bytes are read below, so the text has left
        // the write buffer by then.
        QFile file(QString::fromStdString(teams));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("these are not the teams you are looking for");
    }
    const QByteArray before = fileBytes(teams);
    MainWindowFixture fixture(std::move(folder));
    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    // The message must name the file by its full path, so the user can tell which one is damaged.
    QVERIFY(messages[0].text.contains(QString::fromStdString(teams)));
    QVERIFY(fixture.closeWindow());
    // The bytes compared are those of the damaged file: closing must not replace it with an empty
    // or rebuilt table.
    QCOMPARE(fileBytes(teams), before);
}

void TestMainWindow::dataFolderIsTheExecutablesFolder()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // Moves the current directory away from the program's own, so a window that looked for its
    // pool in the current directory would report a different path.
    QDir::setCurrent(elsewhere.path());
    testsupport::ModalRecorder modal;
    {
        // No folder is given, so the window looks beside the executable. There is no pool there,
        // and the single message names master.cds because start-up stops at the first table that
        // is missing.
        TMainFrm window;
        QCOMPARE(window.dataFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        const auto messages = modal.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QCoreApplication::applicationDirPath() +
                                          QStringLiteral("/master.cds")));
        window.close();
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(previous);
}

void TestMainWindow::poolFolderComesFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");

    // A relative name is expected back as an absolute path: "office" becomes the current directory
    // plus "/office".
    const QString here = QDir::currentPath();
    // An empty result means that no folder was chosen, which leaves the window to use the one
    // beside the program.
    QTest::newRow("no arguments: beside the program") << QStringList{} << QString();
    QTest::newRow("a folder") << QStringList{"/srv/pools/office"} << "/srv/pools/office";
    QTest::newRow("a relative folder") << QStringList{"office"} << here + "/office";
    QTest::newRow("--pool") << QStringList{"--pool", "/srv/pools/office"} << "/srv/pools/office";
    QTest::newRow("--pool=") << QStringList{"--pool=/srv/pools/office"} << "/srv/pools/office";
    // The expected path is the XDG data home that the test sets, followed by the program's own
    // subfolder, so the two must be changed together.
    QTest::newRow("--user-pool") << QStringList{"--user-pool"} << "/home/organiser/data/tarvesta/pool";
}

void TestMainWindow::poolFolderComesFromTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);

    // The variable is replaced just around the parsing, which makes the result independent of the
    // user's own environment. It is read first so that it can be put back.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/home/organiser/data");
    // The first element is the program's name, as in argv, and is not taken for a folder.
    const StartOptions options = parseCommandLine(QStringList{"tarvesta"} + arguments);
    qputenv("XDG_DATA_HOME", previous);
    QCOMPARE(options.poolFolder, folder);
    QVERIFY(options.printOnly.isEmpty());
}

void TestMainWindow::badCommandLinesAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("two folders") << QStringList{"a", "b"} << "Only one pool folder";
    // A folder may be named in one way at a time: two plain names give the first message, and
    // mixing a plain name, --pool and --user-pool gives this one.
    QTest::newRow("--pool and a folder") << QStringList{"--pool", "a", "b"} << "one way";
    QTest::newRow("--pool and --user-pool") << QStringList{"--pool", "a", "--user-pool"} << "one way";
    QTest::newRow("--pool without its folder") << QStringList{"--pool"} << "Missing value";
    // Here the option does have a value, though an empty one, so the refusal is worded differently
    // from the row above, where the value is absent.
    QTest::newRow("an empty folder name") << QStringList{"--pool="} << "empty";
    QTest::newRow("an unknown option") << QStringList{"--pools", "a"} << "Unknown option";
}

void TestMainWindow::badCommandLinesAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    try {
        parseCommandLine(QStringList{"tarvesta"} + arguments);
        // Reached when nothing was thrown. QFAIL records the failure and returns, so it is not
        // caught below, and an exception of another type is not taken for a proper refusal.
        QFAIL("the command line was taken");
    } catch (const std::invalid_argument &error) {
        const QString message = QString::fromUtf8(error.what());
        // Looks for a fragment in any case, so the rest of the sentence can be reworded without
        // breaking the test.
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), error.what());
        QVERIFY2(message.contains(QLatin1String("--user-pool")), "the refusal shows how the program is used");
    }
}

void TestMainWindow::windowOpensThePoolItIsGiven()
{
    const auto folder = PoolFolder::generated(recipeWithSetup("2031", "N"));
    testsupport::ModalRecorder modal;
    // The path goes straight to the constructor. The folder object stays in the test, and being
    // declared first it outlives the window that has files open in it.
    TMainFrm window(folder->path());
    QCOMPARE(window.dataFolder(), folder->path() + QLatin1Char('/'));
    QCOMPARE(modal.messages().size(), 0);
    QCOMPARE(window.board()->screenTitle()->text(), QStringLiteral("2031 Kestra Tournament"));
    QVERIFY(window.close());
}

void TestMainWindow::closingSavesPendingMasterAndPlayerEdits()
{
    MainWindowFixture fixture(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    PoolData &pool = fixture.window->pool();
    // Neither this edit nor the player's below is posted. For these two tables closing must post
    // what is pending before it saves.
    pool.masterTbl().edit();
    pool.masterTbl().setNumber("TieBreaker", 147);
    pool.playersTbl().first();
    pool.playersTbl().edit();
    pool.playersTbl().setText("FirstName", "Łukasz");
    // Noted now because the player is looked up by both names afterwards, which does not depend on
    // where the record stands in the saved file. The first letter of the new first name also
    // checks that text outside ASCII survives the save.
    const std::string lastName = pool.playersTbl().text("LastName");

    QVERIFY(fixture.closeWindow());
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(storedText(*fixture.folder, pool::masterTableDef(), "TieBreaker"), std::string("147"));
    QVERIFY(
        fixture.folder->open(pool::playersTableDef())->locate("LastName;FirstName", {lastName, "Łukasz"}));
}

void TestMainWindow::closingWritesPostedChangesAndDropsPendingOnes()
{
    MainWindowFixture fixture(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    PoolData &pool = fixture.window->pool();
    pool.pointsTbl().edit();
    pool.pointsTbl().setNumber("R2", 5);
    pool.pointsTbl().post();
    pool.teamsTbl().edit();
    pool.teamsTbl().setText("B1_01", "Posted Name");
    pool.teamsTbl().post();
    // This second edit of the same record stays pending. Closing must write the posted B1_01 and
    // leave B1_02 behind, so a save that posted first would fail the check.
    pool.teamsTbl().edit();
    pool.teamsTbl().setText("B1_02", "Pending Name");
    // Nothing of the setup is posted, so its file must still say 2026. Pending edits are treated
    // differently here from those of the master and the players.
    pool.setupTbl().edit();
    pool.setupTbl().setText("TournamentYear", "1999");

    QVERIFY(fixture.closeWindow());
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(storedText(*fixture.folder, pool::pointsTableDef(), "R2"), std::string("5"));
    QCOMPARE(storedText(*fixture.folder, pool::teamsTableDef(), "B1_01"), std::string("Posted Name"));
    QVERIFY(storedText(*fixture.folder, pool::teamsTableDef(), "B1_02") != "Pending Name");
    QCOMPARE(storedText(*fixture.folder, pool::setupTableDef(), "TournamentYear"), std::string("2026"));
}

void TestMainWindow::saveErrorAtShutdownAsksBeforeClosing()
{
    MainWindowFixture fixture(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    PoolData &pool = fixture.window->pool();
    pool.masterTbl().edit();
    pool.masterTbl().setNumber("TieBreaker", 151);
    // A folder where the players file should be makes every write of the players table fail.
    const std::string players = fixture.folder->file("players.cds");
    std::filesystem::remove(players);
    std::filesystem::create_directory(players);

    // Ok is given just to a critical box; a step of another kind gets -1, which is none of the
    // standard buttons. The No that follows answers the question whether to close without saving.
    fixture.modal.answerNext([](const Modal::Step &step) {
        return step.icon == QMessageBox::Critical ? int(QMessageBox::Ok) : -1;
    });
    fixture.modal.answerNextMessage(QMessageBox::No);
    // With No as the answer the window must refuse to close, so the user can remove the cause and
    // try again.
    QVERIFY(!fixture.closeWindow());
    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].text.contains(QString::fromStdString(players)));
    QCOMPARE(messages[1].icon, QMessageBox::Question);
    // A refused close has to leave the window usable: the tables stay open and the three players
    // are still in memory, although their file is gone from the disk.
    for (pool::Table *table : pool.tablesInOpeningOrder())
        QVERIFY(table->isOpen());
    QVERIFY(pool.playersTbl().recordCount() == 3);

    // Once the cause is gone, closing succeeds and writes everything.
    std::filesystem::remove(players);
    // Forgets the two messages of the first attempt, so the check after the second one sees new
    // messages alone.
    fixture.modal.clear();
    QVERIFY(fixture.closeWindow());
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(storedText(*fixture.folder, pool::masterTableDef(), "TieBreaker"), std::string("151"));
    QCOMPARE(fixture.folder->open(pool::playersTableDef())->recordCount(), 3);
}

void TestMainWindow::saveErrorAtShutdownCanCloseWithoutSaving()
{
    MainWindowFixture fixture(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    const std::string master = fixture.folder->file("master.cds");
    // Nothing has been edited in this test, yet an error is expected: closing writes the master
    // even when it has no changes.
    std::filesystem::remove(master);
    std::filesystem::create_directory(master);
    // The answers are used in this order: Ok for the error box, then Yes for the question, which
    // lets the window close with the master unsaved.
    fixture.modal.answerNextMessage(QMessageBox::Ok);
    fixture.modal.answerNextMessage(QMessageBox::Yes);
    QVERIFY(fixture.closeWindow());
    QCOMPARE(fixture.modal.messages().size(), 2);
}

void TestMainWindow::saveErrorsAtShutdownStopNoOtherSave_data()
{
    QTest::addColumn<bool>("closeWithoutSaving");
    QTest::newRow("stays open") << false;
    QTest::newRow("closes without saving") << true;
}

void TestMainWindow::saveErrorsAtShutdownStopNoOtherSave()
{
    QFETCH(bool, closeWithoutSaving);
    MainWindowFixture fixture(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    PoolData &pool = fixture.window->pool();
    // The master and player edits are left pending while the three tables below are posted, which
    // matches what closing saves for each of them.
    pool.masterTbl().edit();
    pool.masterTbl().setNumber("TieBreaker", 151);
    pool.playersTbl().first();
    pool.playersTbl().edit();
    pool.playersTbl().setText("FirstName", "Renamed");
    // The string literals decay to pointers, so the three tuples have one type and can stand in
    // one list. The number for R2 is set as text, like the two text fields.
    for (const auto &[table, field, value] :
         {std::tuple{&pool.pointsTbl(), "R2", "5"}, std::tuple{&pool.teamsTbl(), "B1_01", "Posted Name"},
          std::tuple{&pool.setupTbl(), "TournamentYear", "1999"}}) {
        table->edit();
        table->setText(field, value);
        table->post();
    }
    // The first and the fourth table of the closing order cannot be written.
    std::vector<std::string> unwritable;
    // One failure comes at the very start and one later on, so the test catches both a stop at the
    // first error and a report that keeps just one of them.
    for (const char *file : {"master.cds", "players.cds"}) {
        unwritable.push_back(fixture.folder->file(file));
        std::filesystem::remove(unwritable.back());
        std::filesystem::create_directory(unwritable.back());
    }

    fixture.modal.answerNextMessage(QMessageBox::Ok);
    fixture.modal.answerNextMessage(closeWithoutSaving ? QMessageBox::Yes : QMessageBox::No);
    // The result of the close is the row's own flag: Yes closes the window, No keeps it open.
    QCOMPARE(fixture.closeWindow(), closeWithoutSaving);

    const auto messages = fixture.modal.messages();
    // Two failed saves still make a single error box, which names both paths, followed by one
    // question.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    for (const std::string &path : unwritable)
        QVERIFY2(messages[0].text.contains(QString::fromStdString(path)), qPrintable(messages[0].text));
    QCOMPARE(messages[1].icon, QMessageBox::Question);
    // The tables that could be written were, whatever the answer.
    QCOMPARE(storedText(*fixture.folder, pool::pointsTableDef(), "R2"), std::string("5"));
    QCOMPARE(storedText(*fixture.folder, pool::teamsTableDef(), "B1_01"), std::string("Posted Name"));
    QCOMPARE(storedText(*fixture.folder, pool::setupTableDef(), "TournamentYear"), std::string("1999"));
    // From here on the window has to be open, which it is not after a Yes.
    if (closeWithoutSaving)
        return;

    for (pool::Table *table : pool.tablesInOpeningOrder())
        QVERIFY(table->isOpen());
    // Takes away the empty directories, so the next close can write files under those names.
    for (const std::string &path : unwritable)
        std::filesystem::remove(path);
    fixture.modal.clear();
    QVERIFY(fixture.closeWindow());
    QVERIFY(fixture.modal.messages().isEmpty());
    // Both edits were pending when their saves failed. The second close must still find them in
    // memory and write them.
    QCOMPARE(storedText(*fixture.folder, pool::masterTableDef(), "TieBreaker"), std::string("151"));
    QCOMPARE(storedText(*fixture.folder, pool::playersTableDef(), "FirstName"), std::string("Renamed"));
}

void TestMainWindow::emailOpensMailLinkToSupport()
{
    MainWindowFixture fixture;
    fixture.window->action(QStringLiteral("Email1"))->trigger();
    const auto steps = fixture.modal.steps();
    QCOMPARE(steps.size(), 1);
    // The link is recorded by the modal seam as a step, so the test needs no mail program.
    QCOMPARE(steps[0].kind, Modal::Kind::OpenUrl);
    QCOMPARE(steps[0].url.scheme(), QStringLiteral("mailto"));
    // For a mailto link the path is the address, compared with the hidden label so that it is kept
    // in one place.
    QCOMPARE(steps[0].url.path(), fixture.window->findChild<QLabel *>(QStringLiteral("EMail"))->text());
}

void TestMainWindow::secondCopyOnTheSamePoolEndsWithoutTouchingIt()
{
    // Stays alive through the inner block, so the pool is in use while the second window starts.
    MainWindowFixture first(PoolFolder::generated(recipeWithSetup("2026", "Y")));
    QVERIFY(!first.window->poolUnavailable());
    const std::string players = first.folder->file("players.cds");
    const QByteArray before = fileBytes(players);
    {
        // A recorder for the second window alone, which keeps its messages apart from those of the
        // first.
        testsupport::ModalRecorder modal;
        TMainFrm second;
        QVERIFY(second.poolUnavailable());
        const auto messages = modal.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QStringLiteral("already open in another copy")));
        // The refusal must come before the tables are opened, not after, so that the second copy
        // holds nothing it could write.
        for (pool::Table *table : second.pool().tablesInOpeningOrder())
            QVERIFY(!table->isOpen());
        QVERIFY(second.close());
        // Still the one message from start-up: closing the refused window asks nothing and reports
        // no failed save.
        QCOMPARE(modal.messages().size(), 1);
    }
    QCOMPARE(fileBytes(players), before);

    // Once the first copy has ended, the pool opens again.
    QVERIFY(first.closeWindow());
    // Ends the first copy completely: the window is destroyed as well as closed before the third
    // one starts on the pool.
    first.window.reset();
    testsupport::ModalRecorder modal;
    TMainFrm third;
    QVERIFY(!third.poolUnavailable());
    QVERIFY(modal.messages().isEmpty());
    third.close();
}

void TestMainWindow::lockFileTroubleEndsWithoutTouchingThePool_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); ///< else a folder stands in the lock file's place
    QTest::newRow("a folder in the lock file's place") << false;
    QTest::newRow("a read-only folder") << true;
}

void TestMainWindow::lockFileTroubleEndsWithoutTouchingThePool()
{
    QFETCH(bool, readOnlyFolder);
    auto folder = PoolFolder::generated(recipeWithSetup("2026", "Y"));
    const std::string path = folder->folder();
    // Both paths are kept as strings because the folder object moves into the fixture further
    // down.
    const std::string lockFile = folder->file("tarvesta.lock");
    std::unique_ptr<testsupport::TmpfsMount> readOnlyMount;
    // The error that opening a directory for writing gives. The other two branches replace it with
    // their own, and the message is later checked for the system's text for that number.
    int reason = EISDIR;
    if (!readOnlyFolder) {
        std::filesystem::create_directory(lockFile);
    } else if (geteuid() != 0) {
        // For an ordinary user, taking away the owner's write permission is enough: existing files
        // can still be read, but no lock file can be created in the folder.
        std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        reason = EACCES;
    } else {
        // Root writes into a folder whatever its permission bits say; a read-only mount stops it.
        readOnlyMount = std::make_unique<testsupport::TmpfsMount>(path, 1 << 20);
        if (!readOnlyMount->isMounted())
            QSKIP(
                qPrintable(QStringLiteral("running as root, where a folder's permission bits stop no write, "
                                          "and %1")
                               .arg(QString::fromStdString(readOnlyMount->whyNot()))));
        // On a read-only mount even root gets an error, and it is EROFS instead of EACCES.
        readOnlyMount->makeReadOnly();
        reason = EROFS;
    }
    // Read after the folder has been made unwritable or mounted over, so both readings go through
    // the same state of the folder.
    std::map<std::string, QByteArray> before;
    for (const pool::TableDef *def : pool::poolTableDefs())
        before[def->fileName] = fileBytes(folder->file(def->fileName));

    {
        MainWindowFixture fixture(std::move(folder));
        // The folder is made writable again before it is removed, whatever the test's outcome.
        const auto writableAgain = qScopeGuard([&] {
            // The guard is declared after the fixture and so runs before it is destroyed, even
            // when a check returns early. The mount goes first, so that the permissions are set on
            // the folder beneath it.
            readOnlyMount.reset();
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        });
        QVERIFY(fixture.window->poolUnavailable());
        const auto messages = fixture.modal.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QVERIFY2(messages[0].text.contains(QString::fromStdString(lockFile)), qPrintable(messages[0].text));
        // Besides the path, the message must give the system's own reason, which tells a missing
        // permission from a read-only disk or a directory in the way.
        QVERIFY2(messages[0].text.contains(QString::fromUtf8(std::strerror(reason))),
                 qPrintable(messages[0].text));
        // Trouble with the lock file must not be mistaken for a lock held by someone else, as that
        // would send the user looking for a second window.
        QVERIFY(!messages[0].text.contains(QStringLiteral("another copy")));
        for (pool::Table *table : fixture.window->pool().tablesInOpeningOrder())
            QVERIFY(!table->isOpen());
        QVERIFY(fixture.closeWindow());
        // Closing adds no message: with no table open there is nothing to save and so nothing to
        // fail.
        QCOMPARE(fixture.modal.messages().size(), 1);
        // Compares the pool's tables byte for byte, and the file's name in the failure message
        // tells which one changed.
        for (const auto &[file, bytes] : before)
            QVERIFY2(fileBytes(fixture.folder->file(file)) == bytes, file.c_str());
    }
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
