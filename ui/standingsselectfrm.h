#pragma once

#include "reports/standingsoptions.h"
#include "ui/dialogframe.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

/// Asks which columns the standings report shows and whether it is sorted by points or by name. Created
/// anew for every run, so every run starts from the defaults; the caller reads options() after OK.
class TStandingsSelectFrm : public DialogFrame {
    Q_OBJECT

public:
    explicit TStandingsSelectFrm(QWidget *parent = nullptr);

    report::StandingsOptions options() const;

    void OKBtnClick();
    void CancelBtnClick();

private:
    void createControls(QWidget *panel);
    QCheckBox *checkBox(const char *objectName) const;

    QRadioButton *m_sortPoints = nullptr;
    QPushButton *m_okBtn = nullptr;
};
