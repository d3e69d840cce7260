#pragma once

#include "ui/pooldialog.h"

#include <QList>

class DbEdit;
class PoolData;
class QPushButton;

/// The points a player earns for each pick that reaches a round, one box per round, editing the points
/// table's one record; Close saves it. Nothing here rescores: the next scoring pass reads the values.
class TPointsFrm : public PoolDialog {
    Q_OBJECT

public:
    TPointsFrm(PoolData &pool, QWidget *parent);

    void OKBtnClick();

private:
    struct RoundRow;

    DbEdit *addRoundRow(QWidget *panel, const RoundRow &row);

    PoolData &m_pool;
    QList<DbEdit *> m_boxes;
    QPushButton *m_closeBtn = nullptr;
};
