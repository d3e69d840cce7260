#pragma once

#include "ui/pooldialog.h"

#include <QList>

class DbEdit;
class PoolData;
class QLabel;
class QPushButton;

/// Where the organiser types the 64 starting teams, region by region beside their seeds. The boxes edit
/// the teams table's one record directly; Close saves it only while no two boxes hold the same name.
class TTeamsFrm : public PoolDialog {
    Q_OBJECT

public:
    TTeamsFrm(PoolData &pool, QWidget *parent);

    /// True when no two team boxes hold the same text (compared exactly, blanks included); colours every
    /// box that equals another yellow and all others white.
    bool ValidTeams();

    void CloseBtnClick();

private:
    struct RegionColumn;

    void FormCreate();
    void addRegion(QWidget *panel, const RegionColumn &column);
    DbEdit *addTeamBox(QWidget *panel, const RegionColumn &column, int row);

    PoolData &m_pool;
    QLabel *m_screenTitle = nullptr;
    QList<DbEdit *> m_teamBoxes; ///< region by region, rows from top to bottom: the tab order
    QPushButton *m_closeBtn = nullptr;
};
