#pragma once

#include "ui/pooldialog.h"

class DbCheckBox;
class DbEdit;
class PoolData;
class QPushButton;

/// The pool's two settings: the tournament year shown in titles and whether game scores are shown. Both
/// controls edit the setup table's one record; Close saves it.
class TSetupFrm : public PoolDialog {
    Q_OBJECT

public:
    TSetupFrm(PoolData &pool, QWidget *parent);

    void CloseBtnClick();

private:
    PoolData &m_pool;
    DbEdit *m_tournamentYear = nullptr;
    DbCheckBox *m_showScores = nullptr;
    QPushButton *m_closeBtn = nullptr;
};
