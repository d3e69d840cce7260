/*
 * Builds the main window, opens one folder's pool in it and turns menu choices, button presses and
 * bracket clicks into work on the pool's tables. Start-up runs from the constructor: menu and
 * board first, then the folder's lock, then the tables. The bracket cells are bound either to the
 * master bracket or to the current player, and clicks and imports follow whichever is shown.
 * Scoring, exports and the bracket and standings reports post pending edits first, while the odds
 * report and the published page leave them alone. Closing hands over typed text, tries the saves
 * and closes the tables only if nothing failed.
 */
#include "ui/mainfrm.h"

#include "analysis/guide.h"
#include "analysis/poolstate.h"
#include "pool/clickrules.h"
#include "pool/pool.h"
#include "pool/poolsettings.h"
#include "pool/tabledefs.h"
#include "reports/bracketreport.h"
#include "reports/fonts.h"
#include "reports/oddsreport.h"
#include "reports/standingsreport.h"
#include "scoring/pickmark.h"
#include "scoring/rule.h"
#include "scoring/rulechange.h"
#include "ui/application.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/dialogframe.h"
#include "ui/errorguard.h"
#include "ui/helpfrm.h"
#include "ui/modal.h"
#include "ui/oddsoptionsfrm.h"
#include "ui/oddsrun.h"
#include "ui/pickscommands.h"
#include "ui/playerselectfrm.h"
#include "ui/playersfrm.h"
#include "ui/playerslist.h"
#include "ui/pointsfrm.h"
#include "ui/prizesfrm.h"
#include "ui/publishpage.h"
#include "ui/reportpreview.h"
#include "ui/scoringrulefrm.h"
#include "ui/setupfrm.h"
#include "ui/standingsselectfrm.h"
#include "ui/teamsfrm.h"
#include "ui/theme.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#ifndef TARVESTA_SUPPORT_EMAIL
// A build may define its own address. It has to be a string literal, because it is pasted into
// QStringLiteral below.
#define TARVESTA_SUPPORT_EMAIL "support@tarvesta.example"
#endif

namespace {

constexpr int kMenuBarHeight = 23;
/// The board plus the scroll box's frame, so the whole board shows without scroll bars.
constexpr QSize kClientSize{792, 556};

// The static is built on first use and handed out by reference, so the setter for tests can write
// to it. While it is empty, the executable's folder applies.
QString &testDataFolder()
{
    static QString folder;
    return folder;
}

// Adds the slash only where it is missing: "/pools/a" becomes "/pools/a/", and "/pools/a/" stays
// as it is. An empty folder would become "/", the root, so callers pass a real one.
QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

/// A failed save as the closing error box lists it: the store's message, which names the file it could not
/// write, or else the table's file followed by the reason.
QString failureText(const pool::SaveFailure &failure)
{
    const QString reason = QString::fromUtf8(failure.reason);
    const QString file = QString::fromStdString(failure.file);
    // An empty file name counts as contained, so such a failure shows the bare reason instead of a
    // pair of empty quotes.
    if (reason.contains(file))
        return reason;
    return QStringLiteral("\"%1\" was not written: %2").arg(file, reason);
}

/// One menu item: its submenu, component name, caption and handler. A row with no name is a separator: the
/// program's own commands come first in each menu, and later additions stand behind a separator.
struct MenuItem {
    // Compared by text with a Submenu's objectName. A row that matches none of them never reaches
    // the menu bar.
    const char *menu;
    const char *objectName = nullptr;
    const char *caption = nullptr;
    // Null only in separator rows, which createMenu() recognises by their missing objectName and
    // never connects.
    void (TMainFrm::*handler)() = nullptr;
};

struct Submenu {
    const char *objectName;
    const char *caption;
};

// The order here is the order on the menu bar.
constexpr Submenu kSubmenus[] = {{"Options1", "&Options"}, {"Reports1", "&Reports"}, {"Help1", "&Help"}};

// Rows of one submenu appear in the order they have here. Object names must differ from each
// other, because action() finds an item by name alone: "MasterBracket1" opens the master on the
// board, "MasterBracket" prints it.
const MenuItem kMenuItems[] = {
    {"Options1", "MasterBracket1", "&Master Bracket", &TMainFrm::MasterBtnClick},
    {"Options1", "PlayersBracket1", "&Player's Bracket", &TMainFrm::PlayerBtnClick},
    {"Options1", "Teams1", "&Teams", &TMainFrm::Teams1Click},
    {"Options1", "Points1", "P&oints", &TMainFrm::Points1Click},
    {"Options1", "Players1", "&Enter Players", &TMainFrm::Players1Click},
    {"Options1", "Setup1", "&Setup", &TMainFrm::Setup1Click},
    {"Options1", "ShowScores1", "Sho&w Scores", &TMainFrm::ShowScores1Click},
    {"Options1"},
    {"Options1", "ImportPicks1", "&Import Picks…", &TMainFrm::ImportPicks1Click},
    {"Options1", "PastePicks1", "P&aste Picks", &TMainFrm::PastePicks1Click},
    {"Options1", "ExportPicks1", "E&xport Picks…", &TMainFrm::ExportPicks1Click},
    {"Options1", "ExportEntryForm1", "Export Entry &Form…", &TMainFrm::ExportEntryForm1Click},
    {"Options1"},
    {"Options1", "Prizes1", "Pri&zes…", &TMainFrm::Prizes1Click},
    {"Options1", "ScoringRule1", "Scoring &Rule…", &TMainFrm::ScoringRule1Click},
    {"Reports1", "MasterBracket", "&Master Bracket", &TMainFrm::MasterBracketClick},
    {"Reports1", "PlayersBracket", "&Player(s) Bracket", &TMainFrm::PlayersBracketClick},
    {"Reports1", "Standings", "&Standings", &TMainFrm::StandingsClick},
    {"Reports1"},
    {"Reports1", "WhoCanStillWin", "&Who Can Still Win", &TMainFrm::WhoCanStillWinClick},
    {"Reports1", "PublishPoolPage", "P&ublish Pool Page…", &TMainFrm::PublishPoolPageClick},
    {"Help1", "HowToUse1", "&How To Use", &TMainFrm::HowToUse1Click},
    {"Help1", "Email1", "&Email ?", &TMainFrm::Email1Click},
};

} // namespace

TMainFrm::TMainFrm(QWidget *parent)
    : TMainFrm(QString(), parent)
{
}

// The order of the steps matters: the board must exist before its signals are connected, and
// start-up comes last because it sets the menu's check mark, the board's title and the score
// cells.
TMainFrm::TMainFrm(const QString &poolFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_pool(this)
    , m_poolFolder(poolFolder)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Tarvesta"));
    QIcon icon;
    for (const char *file : {":/assets/tarvesta-16.png", ":/assets/tarvesta-48.png", ":/assets/tarvesta.png"})
        icon.addFile(QString::fromLatin1(file));
    setWindowIcon(icon);
    setFont(uiFont(Face::Sans, 11));
    createMenu();

    m_board = new BracketBoard;
    // The cells get their sources while the tables are still closed; FormCreate() opens the tables
    // later.
    m_board->bindSources(m_pool.teamsSrc(), m_pool.masterSrc(), m_pool.playersSrc());
    connectBoard();
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The scroll area takes ownership of the board, so deleting the scroll area deletes the board
    // too.
    m_scrollBox->setWidget(m_board);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(m_scrollBox);

    // Never shown; it only holds the address that Email1Click() reads.
    m_email = new QLabel(QStringLiteral(TARVESTA_SUPPORT_EMAIL), this);
    m_email->setObjectName(QStringLiteral("EMail"));
    m_email->hide();

    resize(kClientSize);
    centreOnScreen(this);
    // Guarded, so a failed start-up does not throw out of the constructor. The window then exists
    // without an opened pool, which the closing code has to cope with.
    runGuarded(this, [this] { FormCreate(); });
}

// Left to Qt, the child widgets would be deleted by the base class, after the member m_pool is
// already gone. Deleting the scroll area here takes the board with it while the tables still
// exist.
TMainFrm::~TMainFrm()
{
    // The board's cells and player list read the tables, so they go before the tables do.
    delete m_scrollBox;
}

/// The folder given to this window, else the one tests set, else the executable's.
QString TMainFrm::poolFolder() const
{
    if (!m_poolFolder.isEmpty())
        return m_poolFolder;
    return testDataFolder().isEmpty() ? QCoreApplication::applicationDirPath() : testDataFolder();
}

// Counts only for windows created afterwards, as start-up reads the folder once, and not for a
// window given its own folder. An empty string brings back the executable's folder.
void TMainFrm::setDataFolderForTesting(const QString &folder)
{
    testDataFolder() = folder;
}

// The search goes down through the menus, which own their actions. An unknown name gives null, and
// the callers here use the result unchecked, so a renamed item must be renamed in those calls too.
QAction *TMainFrm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void TMainFrm::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    bar->setFixedHeight(kMenuBarHeight);
    bar->setStyleSheet(themeStyleSheet());
    for (const Submenu &submenu : kSubmenus) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(submenu.caption));
        menu->setObjectName(QString::fromUtf8(submenu.objectName));
        // The submenu's own action carries the name as well, so action("Options1") finds it.
        menu->menuAction()->setObjectName(QString::fromUtf8(submenu.objectName));
        // The whole table is scanned once for each submenu, so rows of different submenus could be
        // mixed without changing the order inside a menu.
        for (const MenuItem &item : kMenuItems) {
            if (qstrcmp(item.menu, submenu.objectName) != 0)
                continue;
            if (!item.objectName)
                menu->addSeparator();
            else
                addCommand(menu, QString::fromUtf8(item.objectName), QString::fromUtf8(item.caption),
                           item.handler);
        }
    }
    // Only a starting value: once the tables are open, FormCreate() sets the mark from the setup
    // table.
    QAction *showScores = action(QStringLiteral("ShowScores1"));
    showScores->setCheckable(true);
    showScores->setChecked(true);
}

QAction *TMainFrm::addCommand(QMenu *menu, const QString &objectName, const QString &caption, Handler handler)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    // Qt flips a checkable action before it emits triggered. The flip is undone here, so the
    // handler sees the state before the click: with the mark on, a click turns it off, this turns
    // it on again, and ShowScores1Click() reads "on" and hides the scores.
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // A check item's mark is the handler's to set, not the click's.
        if (action->isCheckable()) {
            // Keeps the undoing flip from sending out signals of its own.
            const QSignalBlocker blocker(action);
            action->setChecked(!action->isChecked());
        }
        runCommand(handler);
    });
    return action;
}

void TMainFrm::connectBoard()
{
    // Looks a board button up by name and ties it to a command, under the same guard as a menu
    // item.
    const auto runOnClick = [this](const QString &button, Handler handler) {
        connect(m_board->button(button), &QPushButton::clicked, this,
                [this, handler] { runCommand(handler); });
    };
    runOnClick(QStringLiteral("MasterBtn"), &TMainFrm::MasterBtnClick);
    runOnClick(QStringLiteral("PlayerBtn"), &TMainFrm::PlayerBtnClick);
    // The board's button and the Enter Players menu item share one handler.
    runOnClick(QStringLiteral("NewBtn"), &TMainFrm::Players1Click);
    PlayersList *list = m_board->playersList();
    // The list reports its opening and its closing separately; the choice is acted on only at the
    // closing.
    connect(list, &PlayersList::popup, this, [this] { runCommand(&TMainFrm::PlayersListPropertiesPopup); });
    connect(list, &PlayersList::closeUp, this, [this] { runCommand(&TMainFrm::PlayersListCloseUp); });
    // Guarded directly, because runCommand() takes only handlers without arguments.
    connect(m_board, &BracketBoard::cellMouseUp, this, [this](DbEdit *cell, Qt::MouseButton button) {
        runGuarded(this, [this, cell, button] { FieldMouseUp(cell, button); });
    });
    // A typed score is posted at once: the teams table, which holds the first-round scores, is otherwise
    // only posted by the reports, and shutdown drops a pending edit of it.
    connect(m_board, &BracketBoard::scoreTyped, this, [this](DbEdit *cell) {
        runGuarded(this, [cell] { cell->link().source()->table().PostIfEditing(); });
    });
}

// The one way from menu items, board buttons and the players list to a handler. An exception stops
// here instead of travelling through Qt's signal delivery.
void TMainFrm::runCommand(Handler handler)
{
    runGuarded(this, [this, handler] { (this->*handler)(); });
}

// --- start-up and shutdown ---

void TMainFrm::FormCreate()
{
    selectTheme(QStringLiteral("office2003"));
    // Fixed for the window's lifetime. The lock, the tables and the pool's settings all use this
    // path.
    m_dataFolder = withTrailingSeparator(poolFolder());
    // Must come before the tables are opened: when it throws, openTables() is not reached and the
    // pool's files stay untouched.
    takeFolderLock();
    m_pool.pool().openTables(m_dataFolder.toStdString(), pool::Access::ReadWrite);
    m_board->screenTitle()->setText(
        QString::fromStdString(m_pool.setupTbl().text(pool::fields::kTournamentYear)) +
        QStringLiteral(" Kestra Tournament"));
    // Only an exact "Y" shows the scores; an empty field or any other text hides them.
    const bool show = m_pool.setupTbl().text(pool::fields::kShowScores) == "Y";
    // Setting the mark in code does not emit triggered, so ShowScores1Click() does not run and the
    // setup table is not written at start-up.
    action(QStringLiteral("ShowScores1"))->setChecked(show);
    if (show)
        ShowScores();
    else
        HideScores();
}

void TMainFrm::takeFolderLock()
{
    const std::string folder = m_dataFolder.toStdString();
    const pool::FolderLock::Outcome outcome = m_pool.pool().tryLock(folder);
    if (outcome == pool::FolderLock::Outcome::Taken)
        return;
    // Set before either throw, so that closeEvent() lets this window go without trying to save a
    // pool it never opened.
    m_poolUnavailable = true;
    if (outcome == pool::FolderLock::Outcome::HeldElsewhere)
        throw std::runtime_error("The pool in \"" + folder +
                                 "\" is already open in another copy of Tarvesta. This copy closes without "
                                 "touching it.");
    throw std::runtime_error(m_pool.pool().folderLock().failure() +
                             ". This copy cannot keep other copies off the pool in \"" + folder +
                             "\" and closes without touching it.");
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    // Tested from left to right, so FormClose() runs only when neither flag is set. Once a close
    // is approved, a second close event neither saves nor asks again.
    if (m_closeApproved || m_poolUnavailable || FormClose()) {
        m_closeApproved = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMainFrm::FormClose()
{
    // Every save is tried, so that a file that cannot be written costs only its own table's changes.
    QStringList failures = handOverTypedText();
    // Saving goes on even when a cell refused its text, and both kinds of failure end up in one
    // message.
    failures += saveEveryTable();
    if (failures.isEmpty()) {
        // The tables are closed only after a save without failures. If the closing itself fails,
        // the user is asked as well, and a No keeps the window open.
        const bool closed = runGuarded(this, [this] { m_pool.pool().close(); });
        return closed || askCloseWithoutSaving();
    }
    showError(this, QStringLiteral("The pool could not be saved whole.\r\r") +
                        failures.join(QStringLiteral("\r\r")));
    return askCloseWithoutSaving();
}

QStringList TMainFrm::handOverTypedText()
{
    // Closing the window takes the focus from no cell, so what a cell holds is handed to its record here,
    // before the saves; a typed score is then posted like one left with Tab.
    QStringList refusals;
    // Each cell has its own try block, so a refused text is noted and the cells after it still
    // hand theirs over.
    for (DbEdit *cell : m_board->cells()) {
        try {
            cell->handOver();
        } catch (const std::exception &error) {
            refusals.append(QString::fromUtf8(error.what()));
        }
    }
    return refusals;
}

QStringList TMainFrm::saveEveryTable()
{
    pool::SaveReport report;
    // These two are posted and saved on their own before the general pass over changed tables. The
    // open check matters after a failed start-up, when there may be nothing to post.
    for (pool::Table *table : {&m_pool.masterTbl(), &m_pool.playersTbl()}) {
        if (table->isOpen())
            report.attempt(*table, postAndSave);
    }
    // Every write happens before any table closes, so a failed write leaves all tables open in memory.
    m_pool.pool().saveChangedTables(report);
    // Read only after both passes, since they share one report.
    QStringList failures;
    for (const pool::SaveFailure &failure : report.failures())
        failures.append(failureText(failure));
    return failures;
}

bool TMainFrm::askCloseWithoutSaving()
{
    // No is the default answer, and only an explicit Yes lets the window close with changes lost.
    const auto answer = Modal::message(
        this, QMessageBox::Question, Application::title(),
        QStringLiteral("The pool could not be saved.\r\rClose without saving? The changes that could not be "
                       "written will be lost."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// --- scoring and game scores ---

void TMainFrm::CalcPoints(scoring::Scope scope)
{
    m_pool.CalcPoints(scope);
}

// Changes the cells' visibility only. The menu's mark and the stored setting are kept in step by
// ShowScores1Click() and FormCreate().
void TMainFrm::ShowScores()
{
    m_board->setScoreCellsVisible(true);
}

void TMainFrm::HideScores()
{
    m_board->setScoreCellsVisible(false);
}

void TMainFrm::ShowScores1Click()
{
    pool::Table &setup = m_pool.setupTbl();
    QAction *item = action(QStringLiteral("ShowScores1"));
    // Comes before the mark and the board are touched, so an error here leaves mark, cells and
    // stored setting in agreement.
    setup.edit();
    // The mark still tells the state before the click, because addCommand() undid Qt's own flip;
    // the branch therefore turns it round.
    if (item->isChecked()) {
        item->setChecked(false);
        HideScores();
        setup.setText(pool::fields::kShowScores, "N");
    } else {
        item->setChecked(true);
        ShowScores();
        setup.setText(pool::fields::kShowScores, "Y");
    }
    setup.post();
}

// --- board commands ---

void TMainFrm::MasterBtnClick()
{
    // Pending edits of the player go in before the cells are bound away from the players table.
    postAndSave(m_pool.playersTbl());
    m_board->playerName()->setText(QStringLiteral("Master Bracket"));
    const bool showScores = action(QStringLiteral("ShowScores1"))->isChecked();
    for (DbEdit *cell : m_board->cells()) {
        switch (BracketBoard::roleOf(cell)) {
        case BracketBoard::CellRole::Score:
            // The player's view hides the score cells, so they are brought back here, but only
            // while the menu's mark is set.
            if (showScores)
                cell->show();
            break;
        // First-round cells are bound the same way in both views and need no change.
        case BracketBoard::CellRole::FirstRound:
            break;
        case BracketBoard::CellRole::TieBreaker:
            cell->bind(m_pool.masterSrc(), BracketBoard::bracketField(cell));
            break;
        case BracketBoard::CellRole::Bracket:
            cell->bind(m_pool.masterSrc(), BracketBoard::bracketField(cell));
            // Takes away the lime or gray that a player's view may have left on the cell.
            BracketBoard::setCellColor(cell, BracketBoard::kNormalColor);
            break;
        }
    }
    postAndSave(m_pool.masterTbl());
}

// Only opens the list. Its popup signal then selects the first entry, and its closeUp signal loads
// the chosen player.
void TMainFrm::PlayerBtnClick()
{
    m_pool.playersTbl().PostIfEditing();
    m_board->playersList()->dropDown();
}

void TMainFrm::PlayersListPropertiesPopup()
{
    m_board->playersList()->selectFirst();
}

// Runs at each closing of the list, also when nothing was chosen: pending edits are saved either
// way, but the board changes only when the list shows a text.
void TMainFrm::PlayersListCloseUp()
{
    const PlayersList *list = m_board->playersList();
    // Copied before the saves and the move to another record. The order, last name and then first
    // name, is the one the player key is looked up with.
    const std::vector<std::string> names{list->currentLastName().toStdString(),
                                         list->currentFirstName().toStdString()};
    pool::Table &players = m_pool.playersTbl();
    postAndSave(players);
    // Scoring compares picks with the master bracket, so a pending edit of the master has to be in
    // its table first.
    postAndSave(m_pool.masterTbl());
    players.locate(pool::fields::kPlayerKey, names);
    if (list->displayText().isEmpty())
        return;
    // Scored before showing, because the title and the pick colours are read from the player's
    // record.
    CalcPoints(scoring::Scope::Current);
    showCurrentPlayer();
    postAndSave(players);
}

void TMainFrm::showCurrentPlayer()
{
    const pool::Table &players = m_pool.playersTbl();
    for (DbEdit *cell : m_board->cells()) {
        switch (BracketBoard::roleOf(cell)) {
        // Hidden whatever the menu's mark says: scores belong to the master view only.
        case BracketBoard::CellRole::Score:
            cell->hide();
            break;
        case BracketBoard::CellRole::FirstRound:
            break;
        case BracketBoard::CellRole::TieBreaker:
            cell->bind(m_pool.playersSrc(), BracketBoard::bracketField(cell));
            break;
        case BracketBoard::CellRole::Bracket:
            cell->bind(m_pool.playersSrc(), BracketBoard::bracketField(cell));
            colourPick(cell);
            break;
        }
    }
    // First name, last name and points, ending for instance in " - 37 Points". The points are
    // those stored in the record, so callers score first if picks or results have changed.
    m_board->playerName()->setText(QString::fromStdString(
        players.text(pool::fields::kFirstName) + " " + players.text(pool::fields::kLastName) + " - " +
        std::to_string(players.number(pool::fields::kPoints)) + " Points"));
}

/// Lime for a hit, gray for a team that can no longer score, white for a pick still alive.
void TMainFrm::colourPick(DbEdit *cell)
{
    static const QColor kLime(0x00, 0xFF, 0x00);
    static const QColor kGray(0x80, 0x80, 0x80);
    // The master and the players table use the same field name for the same bracket place, so one
    // name reads both the result and the pick.
    const std::string field = BracketBoard::bracketField(cell).toStdString();
    const pool::Table &players = m_pool.playersTbl();
    const std::string teamsLeft = players.text(pool::fields::kTeamsLeft);
    switch (scoring::pickMark(scoring::Played::WhenNotEmpty, m_pool.masterTbl().text(field),
                              players.text(field), teamsLeft)) {
    case scoring::PickMark::Hit:
        BracketBoard::setCellColor(cell, kLime);
        break;
    case scoring::PickMark::Dead:
        BracketBoard::setCellColor(cell, kGray);
        break;
    // The normal colour must be set explicitly, because the cell may still wear the colour of the
    // player shown before.
    case scoring::PickMark::Alive:
        BracketBoard::setCellColor(cell, BracketBoard::kNormalColor);
        break;
    }
}

// --- clicks on the bracket ---

void TMainFrm::FieldMouseUp(DbEdit *cell, Qt::MouseButton button)
{
    static const QString kChangeRefused = QStringLiteral(
        "This entry cannot be changed because\rentries further into the bracket are filled out.\r\rYou must "
        "clear these entries first.");
    static const QString kClearRefused = QStringLiteral(
        "This entry cannot be cleared because\rentries further into the bracket are filled out.\r\rYou must "
        "clear these entries first.");
    // Other buttons, such as the middle one, do nothing.
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // The second table is whichever one the bracket is bound to at the moment, so the same click
    // edits the master in one view and the shown player in the other.
    const pool::ClickTables tables{m_pool.teamsTbl(), m_board->bracketSource()->table()};
    // The click rules know a cell by its component name, so renaming cells on the board changes
    // what a click does.
    const std::string name = cell->objectName().toStdString();
    const pool::ClickResult result =
        button == Qt::LeftButton ? pool::advancePick(tables, name) : pool::clearPick(tables, name);
    // The stored text changes only on a refusal; after a successful click messageText() still
    // gives the previous one.
    if (result == pool::ClickResult::ChangeRefused)
        m_messageText = kChangeRefused;
    else if (result == pool::ClickResult::ClearRefused)
        m_messageText = kClearRefused;
    else
        return;
    Modal::message(this, QMessageBox::Information, Application::title(), m_messageText, QMessageBox::Ok);
}

// --- dialog commands: create the dialog owned by this window, show it modally, release it ---

template <typename Dialog> void TMainFrm::showDialog()
{
    // The dialog is also a child of this window, but the pointer deletes it at the end of the
    // command, even when exec throws. A deleted child leaves its parent's list, so it is not
    // deleted twice.
    std::unique_ptr<Dialog> dialog(new Dialog(m_pool, this));
    Modal::exec(dialog.get());
}

void TMainFrm::Teams1Click()
{
    showDialog<TTeamsFrm>();
}

void TMainFrm::Points1Click()
{
    showDialog<TPointsFrm>();
}

void TMainFrm::Players1Click()
{
    showDialog<TPlayersFrm>();
}

void TMainFrm::Setup1Click()
{
    showDialog<TSetupFrm>();
}

void TMainFrm::HowToUse1Click()
{
    showDialog<THelpFrm>();
}

// --- picks in and out ---

void TMainFrm::importPicks(bool (*import)(PoolData &pool, QWidget *parent))
{
    // A tie-breaker being typed on the board goes in first, and the plan and the scoring pass read the
    // master as the board shows it.
    pool::Table &players = m_pool.playersTbl();
    postAndSave(m_pool.masterTbl());
    postAndSave(players);
    m_pool.teamsTbl().PostIfEditing();
    // The player is remembered by name rather than by row, since an import may add records and
    // shift the rows.
    std::vector<std::string> shown;
    // A negative row means there is no current record; the list then stays empty and the first
    // player is taken afterwards.
    if (players.currentRow() >= 0)
        shown = {players.text(pool::fields::kLastName), players.text(pool::fields::kFirstName)};
    // On false the command ends here and the board keeps what it shows.
    if (!import(m_pool, this))
        return;
    // The scoring pass leaves the table past its last record: the board goes back to the player it showed,
    // whose picks and points an import may have replaced.
    if (shown.empty() || !players.locate(pool::fields::kPlayerKey, shown))
        players.first();
    // In the master view the cells stay as they are. The row check covers a table still without
    // players, where first() finds no record.
    if (m_board->bracketSource() == m_pool.playersSrc() && players.currentRow() >= 0)
        showCurrentPlayer();
}

void TMainFrm::ImportPicks1Click()
{
    importPicks(&pickscommands::importFromFile);
}

void TMainFrm::PastePicks1Click()
{
    importPicks(&pickscommands::importFromClipboard);
}

void TMainFrm::ExportPicks1Click()
{
    // Puts an edit still pending on the board into the table, so that the exported picks include
    // it.
    postAndSave(m_pool.playersTbl());
    pickscommands::exportPicks(m_pool, this);
}

void TMainFrm::ExportEntryForm1Click()
{
    // The entry form needs only the teams table brought up to date.
    m_pool.teamsTbl().PostIfEditing();
    pickscommands::exportEntryForm(m_pool, this);
}

// --- the pool's settings ---

void TMainFrm::Prizes1Click()
{
    const std::string folder = m_dataFolder.toStdString();
    // The whole settings are loaded and written back with just the prizes replaced, so the scoring
    // rule stored beside them is kept.
    pool::PoolSettings settings = pool::loadPoolSettings(folder);
    const auto choice = TPrizesFrm::ask(settings.prizes, m_pool.playersTbl().recordCount(), this);
    if (!choice)
        return;
    settings.prizes = choice->prizes;
    pool::savePoolSettings(folder, settings);
}

/// A new rule rescores every player at once and saves them, as the pass before the reports does.
void TMainFrm::ScoringRule1Click()
{
    const pool::PoolSettings settings = pool::loadPoolSettings(m_dataFolder.toStdString());
    // The dialog is given point values read from the table, so values still being edited are
    // posted first.
    m_pool.pointsTbl().PostIfEditing();
    const auto points = scoring::PointsRule::fromPointsTable(m_pool.pointsTbl(), settings.scoringRule);
    const auto choice = TScoringRuleFrm::ask(points, this);
    // Choosing the rule already in force counts as a cancel: nothing is rescored or written.
    if (!choice || choice->rule == settings.scoringRule)
        return;
    const QString ruleName = QString::fromUtf8(pool::scoringRuleName(choice->rule).data());
    // Asked before the new rule is set, so a rule that does not fit the pool leaves the old one in
    // force.
    if (const auto problem = scoring::ruleProblem(m_pool.pool(), choice->rule)) {
        Modal::message(this, QMessageBox::Warning, Application::title(),
                       QStringLiteral("Cannot choose the %1 rule: %2. Nothing was changed.")
                           .arg(ruleName, QString::fromStdString(*problem)));
        return;
    }
    // The rescoring reads the tables, so results and scores still being edited on the board go in
    // first.
    postAndSave(m_pool.masterTbl());
    postAndSave(m_pool.teamsTbl());
    const pool::SaveReport saved = scoring::setScoringRule(m_pool.pool(), choice->rule);
    // The rule stays changed even when the players' points could not be written, which is why the
    // message tells the two apart.
    if (!saved.ok())
        Modal::message(
            this, QMessageBox::Warning, Application::title(),
            QStringLiteral("The pool now plays by the %1 rule, but the players' new points could not "
                           "be saved: %2")
                .arg(ruleName, QString::fromStdString(saved.text())));
}

// --- reports ---

report::BracketTables TMainFrm::bracketTables()
{
    // Filled by position, so the order of the four tables has to match the struct's.
    return {m_pool.teamsTbl(), m_pool.masterTbl(), m_pool.playersTbl(), m_pool.setupTbl()};
}

void TMainFrm::MasterBracketClick()
{
    postAndSave(m_pool.masterTbl());
    postAndSave(m_pool.teamsTbl());
    // The Show Scores setting comes from the setup table, which ShowScores1Click() keeps equal to
    // the menu's mark.
    const auto options =
        report::BracketSheetOptions::masterSheet(m_pool.setupTbl().text(pool::fields::kShowScores));
    report::showPreview(report::bracketSheets(bracketTables(), options, QDateTime::currentDateTime()), this);
}

void TMainFrm::PlayersBracketClick()
{
    postAndSave(m_pool.masterTbl());
    // Everyone is rescored before the selection opens, so the points are brought up to date even
    // if the user then cancels.
    CalcPoints(scoring::Scope::All);
    postAndSave(m_pool.teamsTbl());
    TPlayerSelectFrm selection(m_pool, this);
    if (Modal::exec(&selection) != QDialog::Accepted)
        return;
    const QList<report::PlayerName> chosen = selection.chosenPlayers();
    // Nobody ticked: nothing to print, and nothing to say.
    if (chosen.isEmpty())
        return;
    auto options = report::BracketSheetOptions::playerSheets(chosen);
    // Read anew for each report, so a rule changed earlier in the session is the one used.
    options.scoringRule = pool::loadPoolSettings(m_dataFolder.toStdString()).scoringRule;
    report::showPreview(report::bracketSheets(bracketTables(), options, QDateTime::currentDateTime()), this);
}

void TMainFrm::StandingsClick()
{
    // The master is saved before the scoring that reads it, and all of this happens before the
    // dialog, so a cancel there does not undo it.
    postAndSave(m_pool.masterTbl());
    CalcPoints(scoring::Scope::All);
    postAndSave(m_pool.teamsTbl());
    TStandingsSelectFrm select(this);
    if (Modal::exec(&select) != QDialog::Accepted)
        return;
    report::StandingsOptions options = select.options();
    options.scoringRule = pool::loadPoolSettings(m_dataFolder.toStdString()).scoringRule;
    pool::Table &players = m_pool.playersTbl();
    // Shared by both sort orders. It reads the players in whatever index is set when it runs, so
    // the index has to be chosen before the call.
    const auto preview = [&] {
        const QString year = QString::fromStdString(m_pool.setupTbl().text(pool::fields::kTournamentYear));
        const QDateTime now = QDateTime::currentDateTime();
        report::showPreview(report::standingsReport(players, year, options, now), this);
    };
    if (!options.sortByPoints) {
        preview();
        return;
    }
    // Name order is the table's normal order, and the one the player sheets rely on: it comes back even
    // when the preview fails.
    players.setIndex(pool::kPlayersByPoints);
    // The catch restores the order for exceptions of every type and throws on, so the guard around
    // the command still reports the error.
    try {
        preview();
    } catch (...) {
        players.setIndex(pool::kPlayersByName);
        throw;
    }
    players.setIndex(pool::kPlayersByName);
}

/// Reads the open tables as they stand, without posting, saving, scoring or moving a record, so that the
/// board and the files are just as they were whatever the report finds.
void TMainFrm::WhoCanStillWinClick()
{
    if (m_pool.playersTbl().recordCount() == 0) {
        Modal::message(this, QMessageBox::Information, Application::title(),
                       QStringLiteral("There are no players in the pool yet, so there is nobody to win it."));
        return;
    }
    // The names, the analysis and the how-to-win part all work from this one state, so they agree
    // with each other.
    const analysis::PoolState state = analysis::poolState(m_pool.pool());
    const pool::PoolSettings settings = pool::loadPoolSettings(m_dataFolder.toStdString());
    QStringList names;
    for (const analysis::PlayerBracket &player : state.players) {
        // Filled with the two names only, to get the same spelling of a player that the odds code
        // uses. The list keeps the order of state.players, so the dialog's choice can serve as an
        // index into it.
        analysis::PlayerOdds odds;
        odds.lastName = player.lastName;
        odds.firstName = player.firstName;
        names << QString::fromStdString(analysis::playerName(odds));
    }
    const auto choice = TOddsOptionsFrm::ask(m_oddsModel, names, this);
    if (!choice)
        return;
    // Remembered as soon as the dialog is accepted, even if the analysis then gives no result. The
    // published page is given this model too.
    m_oddsModel = choice->model;
    analysis::Options options;
    options.model = choice->model;
    options.prizes = settings.prizes;
    const std::optional<analysis::Analysis> result = runOddsAnalysis(state, options, this);
    // Without a result there is no preview.
    if (!result)
        return;
    std::vector<analysis::HowToWin> howToWin;
    // A negative index means no player was picked; the report then gets an empty list instead of
    // one player's section.
    if (choice->player >= 0)
        howToWin.push_back(analysis::howToWin(state, *result, choice->player));
    const QString year = QString::fromStdString(m_pool.setupTbl().text(pool::fields::kTournamentYear));
    report::showPreview(report::oddsReport(*result, year, QDateTime::currentDateTime(), howToWin, state.rule),
                        this);
}

/// Like the odds report, it reads the open tables as they stand and leaves them, the board and the files
/// as they were.
void TMainFrm::PublishPoolPageClick()
{
    // Passes on the model last chosen for the odds report, which is Seed until that dialog has
    // been accepted once.
    publishPoolPage(m_pool, m_dataFolder, m_oddsModel, this);
}

// --- help ---

void TMainFrm::Email1Click()
{
    const QUrl link(QStringLiteral("mailto:") + m_email->text());
    // Thrown rather than shown here: the guard around the command presents it like other errors.
    if (!Modal::openUrl(link))
        throw std::runtime_error("No mail program could be started for " + link.toString().toStdString());
}
