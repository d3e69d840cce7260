#pragma once

#include "pool/poolsettings.h"
#include "ui/dialogframe.h"

#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

/// What the pool pays: no prize table (the winner takes all, no money shown), shares of the pot, or fixed
/// amounts, with the entry fee. Created anew for every use; it checks what is typed as it is typed, says
/// what the table pays, and refuses OK with a message while the input cannot be taken. The caller saves.
class TPrizesFrm : public DialogFrame {
    Q_OBJECT

public:
    /// The choice made: the prize table, or none.
    struct Choice {
        std::optional<pool::PrizeTable> prizes;
    };

    TPrizesFrm(const std::optional<pool::PrizeTable> &current, int players, QWidget *parent = nullptr);

    /// Runs the dialog through the modal seam: the table chosen, or nothing on Cancel.
    static std::optional<Choice> ask(const std::optional<pool::PrizeTable> &current, int players,
                                     QWidget *parent);

    /// The table as typed; a PoolSettingsError says what cannot be taken.
    std::optional<pool::PrizeTable> prizes() const;

private:
    void createControls(QWidget *panel);
    void showTable(const std::optional<pool::PrizeTable> &current);
    void update();
    void accept() override;
    pool::PrizeTable::Kind kind() const;

    int m_players = 0;
    QRadioButton *m_none = nullptr;
    QRadioButton *m_shares = nullptr;
    QRadioButton *m_amounts = nullptr;
    QLineEdit *m_fee = nullptr;
    QLineEdit *m_places = nullptr;
    QLabel *m_placesHint = nullptr;
    QLabel *m_summary = nullptr;
};
