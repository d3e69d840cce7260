#pragma once

#include "ui/pooldialog.h"

class PoolData;

/// The program's built-in help: one fixed page walking the organiser through running a pool in seven
/// steps, then a short section on each thing the program does beyond them, the page scrolling above the
/// Close button. It reads and writes no data.
class THelpFrm : public PoolDialog {
    Q_OBJECT

public:
    THelpFrm(PoolData &pool, QWidget *parent);

    void CloseBtnClick();

private:
    /// Lays out the sections from `top` down the page; returns where the last one ends.
    int addSections(QWidget *page, int top);
};
