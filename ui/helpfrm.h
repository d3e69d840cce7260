#pragma once

#include "ui/pooldialog.h"

class PoolData;

/// The program's built-in help: one fixed page walking the organiser through running a pool in seven
/// steps. It reads and writes no data.
class THelpFrm : public PoolDialog {
    Q_OBJECT

public:
    THelpFrm(PoolData &pool, QWidget *parent);

    void CloseBtnClick();
};
