#pragma once

#include "analysis/model.h"
#include "scoring/calcpoints.h"
#include "ui/pooldata.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

class BracketBoard;
class DbEdit;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace report {
struct BracketTables;
}

/// The main window: owns the pool's five tables for the whole run, shows the bracket board under the menu
/// bar and carries the handler of every command. Creating it runs start-up; closing it saves and closes
/// the tables.
class TMainFrm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainFrm(QWidget *parent = nullptr);
    /// A main window on the pool in a folder; an empty folder means the executable's folder.
    explicit TMainFrm(const QString &poolFolder, QWidget *parent = nullptr);
    ~TMainFrm() override;

    /// Makes the next main windows read their tables from this folder instead of the executable's folder;
    /// for tests only, the program never calls it.
    static void setDataFolderForTesting(const QString &folder);

    PoolData &pool() { return m_pool; }
    BracketBoard *board() const { return m_board; }
    /// The folder of the table files, with its trailing separator.
    QString dataFolder() const { return m_dataFolder; }
    QAction *action(const QString &objectName) const;
    /// True when the pool's lock could not be taken: another copy of the program has the pool open, or the
    /// lock file could not be made or locked. This copy then ends without touching the pool.
    bool poolUnavailable() const { return m_poolUnavailable; }

    /// Scores players against the master bracket, every player or the current one, and saves the players.
    void CalcPoints(scoring::Scope scope);
    void ShowScores();
    void HideScores();

    /// The text of the refusal message the click rules showed last.
    QString messageText() const { return m_messageText; }

    // Commands. Each runs to completion; an error ends it and is shown by whoever runs it guarded.
    void MasterBtnClick();
    void PlayerBtnClick();
    void PlayersListPropertiesPopup();
    void PlayersListCloseUp();
    /// A mouse button released over a team cell: left advances the cell's team, right clears the cell.
    void FieldMouseUp(DbEdit *cell, Qt::MouseButton button);
    void Teams1Click();
    void Points1Click();
    void Players1Click();
    void Setup1Click();
    void ShowScores1Click();
    void ImportPicks1Click();
    void PastePicks1Click();
    void ExportPicks1Click();
    void ExportEntryForm1Click();
    void Prizes1Click();
    void ScoringRule1Click();
    void MasterBracketClick();
    void PlayersBracketClick();
    void StandingsClick();
    void WhoCanStillWinClick();
    void PublishPoolPageClick();
    void HowToUse1Click();
    void Email1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    using Handler = void (TMainFrm::*)();

    void createMenu();
    void connectBoard();
    void colourPick(DbEdit *cell);
    /// Binds the bracket cells to the players table's current record, colours its picks and names it with
    /// its points above the board.
    void showCurrentPlayer();
    /// Runs an import of picks with pending edits posted first, and shows the board's player afterwards.
    void importPicks(bool (*import)(PoolData &pool, QWidget *parent));
    QAction *addCommand(QMenu *menu, const QString &objectName, const QString &caption, Handler handler);
    void runCommand(Handler handler);

    QString poolFolder() const;
    void FormCreate();
    /// Takes the pool folder's lock; an error, after which the program ends, when it cannot.
    void takeFolderLock();
    /// Saves and closes the tables; false when the window should stay open.
    bool FormClose();
    /// Hands every cell's typed text to its record; the refusals' messages.
    QStringList handOverTypedText();
    /// Tries every table's shutdown save; one message for each table that could not be saved.
    QStringList saveEveryTable();
    bool askCloseWithoutSaving();

    template <typename Dialog> void showDialog();
    report::BracketTables bracketTables();

    PoolData m_pool;
    QString m_poolFolder;
    QString m_dataFolder;
    QString m_messageText;
    BracketBoard *m_board = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    QLabel *m_email = nullptr;
    bool m_closeApproved = false;
    bool m_poolUnavailable = false;
    /// The model the last who-can-still-win report used, offered again for this session.
    analysis::WinModel m_oddsModel = analysis::WinModel::Seed;
};
