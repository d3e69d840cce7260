#pragma once

#include "reports/playername.h"
#include "ui/dialogframe.h"

#include <QList>

class PlayerCheckModel;
class PoolData;
class QPushButton;
class QTableView;

/// Lets the organiser tick the players whose bracket sheets print. The ticks live in the dialog only and
/// start unticked at every opening; the dialog posts and saves nothing.
class TPlayerSelectFrm : public DialogFrame {
    Q_OBJECT

public:
    TPlayerSelectFrm(PoolData &pool, QWidget *parent = nullptr);
    ~TPlayerSelectFrm() override;

    QTableView *grid() const { return m_grid; }
    PlayerCheckModel *model() const { return m_model; }

    /// The ticked players in the grid's order, each read from the row's columns: the check value at
    /// position 0, the last name at 1 and the first name at 2.
    QList<report::PlayerName> chosenPlayers() const;

    /// Ticks every row for "&Select All", unticks every row for "&Unselect All".
    void SelectUnSelectAllBtnClick(QObject *sender);
    void OKBtnClick();
    void CancelBtnClick();

private:
    void createGrid(PoolData &pool);
    void createButtonPanel();
    void moveTableTo(int row);
    void placeButtons();

    void resizeEvent(QResizeEvent *event) override;

    PlayerCheckModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_selectAllBtn = nullptr;
    QPushButton *m_unselectAllBtn = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
};
