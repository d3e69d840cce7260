#pragma once

#include "ui/pooldialog.h"

class DbGrid;
class PoolData;
class QPushButton;

/// Where the organiser adds, renames and removes the pool's players. The grid works on the players
/// table itself, its focused row being the table's current record; Add and Close save the table.
class TPlayersFrm : public PoolDialog {
    Q_OBJECT

public:
    TPlayersFrm(PoolData &pool, QWidget *parent);

    void AddBtnClick();
    void RemoveBtnClick();
    void CloseBtnClick();

    DbGrid *grid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createTopBar();
    QWidget *createBottomBar();
    void createGrid();

    PoolData &m_pool;
    DbGrid *m_grid = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_removeBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
};
