#pragma once

#include "analysis/model.h"
#include "ui/dialogframe.h"

#include <QStringList>

#include <optional>

class QComboBox;
class QPushButton;
class QRadioButton;

/// Asks which win-probability model the who-can-still-win report uses, and whether the report should show
/// how one player can still win. Created anew for every run; the caller hands it the last model and the
/// players' names, and reads the choice after OK.
class TOddsOptionsFrm : public DialogFrame {
    Q_OBJECT

public:
    struct Choice {
        analysis::WinModel model = analysis::WinModel::Seed;
        int player =
            -1; ///< the player whose winning outcome the report shows, by position in the names; -1 none
    };

    /// `players`: the names ("Last, First") in the pool's order; the list offers them alphabetically. Without
    /// names the dialog asks for the model alone.
    TOddsOptionsFrm(analysis::WinModel initial, const QStringList &players, QWidget *parent = nullptr);

    /// Runs the dialog through the modal seam: the choice made, or nothing on Cancel.
    static std::optional<Choice> ask(analysis::WinModel initial, const QStringList &players, QWidget *parent);

    Choice choice() const;

private:
    void createControls(QWidget *panel, analysis::WinModel initial, const QStringList &players);

    QRadioButton *m_seed = nullptr;
    QComboBox *m_player = nullptr;
    QPushButton *m_okBtn = nullptr;
};
