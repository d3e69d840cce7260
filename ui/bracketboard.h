#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace boardgeometry {
struct CellDescriptor;
struct LabelDescriptor;
struct ButtonDescriptor;
} // namespace boardgeometry

class DataSource;
class DbEdit;
class PlayersList;
class QLabel;
class QPushButton;

/// The bracket board: the whole 64-team bracket as one picture of fixed geometry on a stretched
/// background, shown in the main window's scroll box. Every cell is a DbEdit bound to a table field; the
/// board keeps no mode of its own, the main window switches modes by rebinding the cells.
class BracketBoard : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{788, 529};

    /// What a cell is to the mode switches.
    enum class CellRole {
        Score,      ///< a game score; its binding never changes
        FirstRound, ///< a first-round team; always the teams table
        TieBreaker, ///< the master's or the shown player's tie-breaker
        Bracket,    ///< a team cell of rounds 2 to 7: the master's or the shown player's pick
    };

    static const QColor kNormalColor;
    static const QColor kScoreColor;

    explicit BracketBoard(QWidget *parent = nullptr);

    /// Binds first-round cells and their scores to the teams, the other scores and the bracket to the
    /// master, and the player list to the players: the board as the program starts.
    void bindSources(DataSource *teams, DataSource *master, DataSource *players);

    QLabel *screenTitle() const { return m_screenTitle; }
    QLabel *playerName() const { return m_playerName; }
    PlayersList *playersList() const { return m_playersList; }
    QPushButton *button(const QString &objectName) const;

    /// Every cell of the board in the order made: team cells, score cells in Tab order, the tie-breaker.
    const QList<DbEdit *> &cells() const { return m_cells; }
    DbEdit *cell(const QString &name) const { return m_cellsByName.value(name); }
    /// The cells of one role, in the order made.
    QList<DbEdit *> cellsOf(CellRole role) const;

    /// Score cells are known by their yellow background, first-round cells by "R1" in their names.
    static CellRole roleOf(const DbEdit *cell);
    /// The field a team or tie-breaker cell shows in whichever bracket it is bound to.
    static QString bracketField(const DbEdit *cell);
    static QColor cellColor(const DbEdit *cell);
    static void setCellColor(DbEdit *cell, const QColor &color);

    /// The data source of the bracket the board shows: the master or the players.
    DataSource *bracketSource() const;

    /// Shows or hides every game-score cell.
    void setScoreCellsVisible(bool visible);
    /// True when every score cell is shown.
    bool scoreCellsVisible() const;

signals:
    /// A mouse button was released over a team cell.
    void cellMouseUp(DbEdit *cell, Qt::MouseButton button);
    /// A score cell handed a typed score to its field.
    void scoreTyped(DbEdit *cell);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DbEdit *createCell(const boardgeometry::CellDescriptor &descriptor);
    QLabel *createLabel(const boardgeometry::LabelDescriptor &descriptor);
    QPushButton *createButton(const boardgeometry::ButtonDescriptor &descriptor);

    QPixmap m_background;
    QList<DbEdit *> m_cells;
    QHash<QString, DbEdit *> m_cellsByName;
    QLabel *m_screenTitle = nullptr;
    QLabel *m_playerName = nullptr;
    PlayersList *m_playersList = nullptr;
};
