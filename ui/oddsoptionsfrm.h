#pragma once

#include "analysis/model.h"
#include "ui/dialogframe.h"

#include <optional>

class QPushButton;
class QRadioButton;

/// Asks which win-probability model the who-can-still-win report uses. Created anew for every run; the
/// caller hands it the last choice and reads model() after OK.
class TOddsOptionsFrm : public DialogFrame {
    Q_OBJECT

public:
    explicit TOddsOptionsFrm(analysis::WinModel initial, QWidget *parent = nullptr);

    /// Runs the dialog through the modal seam: the model chosen, or nothing on Cancel.
    static std::optional<analysis::WinModel> ask(analysis::WinModel initial, QWidget *parent);

    analysis::WinModel model() const;

private:
    void createControls(QWidget *panel, analysis::WinModel initial);

    QRadioButton *m_seed = nullptr;
    QPushButton *m_okBtn = nullptr;
};
