/*
 * Builds a small fixed-size dialog at hand-set pixel positions and turns its state into a Choice.
 * The constructor creates the controls from the kChoices table and the players' names, with the
 * caller's model ticked. ask() runs the dialog and reads the controls only after OK. A player
 * travels as a position in the caller's list, never as a name, so sorting the list for display
 * does not change what is returned.
 */
#include "ui/oddsoptionsfrm.h"

#include "reports/fonts.h"
#include "ui/modal.h"
#include "ui/themedpanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <numeric>

namespace {

constexpr QSize kClientSize{330, 214};
constexpr int kButtonTop = 181;
constexpr int kLeft = 8;
constexpr int kTextLeft = 26;
// 330 - 2 * 8 = 314: controls of this width keep the same margin on the right as on the left.
constexpr int kWidth = kClientSize.width() - 2 * kLeft;

/// A model the dialog offers: its button, caption, the line saying what it means, and where they stand.
struct ModelChoice {
    const char *objectName;
    const char *caption;
    const char *meaning;
    const char *meaningName;
    int top;
    analysis::WinModel model;
};

// One entry must be the Seed model: createControls() takes m_seed from it, and choice() reads that
// pointer without a check.
const ModelChoice kChoices[] = {
    {"SeedRadio", "&Seed", "The better seed wins as often as it has in past tournaments.", "SeedMeaning", 30,
     analysis::WinModel::Seed},
    {"EvenRadio", "&Even", "Every game is 50/50: chances are shares of the outcomes.", "EvenMeaning", 76,
     analysis::WinModel::Even},
};

template <typename Widget> Widget *placed(Widget *widget, const char *objectName, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

TOddsOptionsFrm::TOddsOptionsFrm(analysis::WinModel initial, const QStringList &players, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Who Can Still Win"), Border::Fixed, kClientSize,
                  uiFont(Face::Sans, 11))
{
    setObjectName(QStringLiteral("OddsOptionsFrm"));
    auto *panel = placed(new ThemedPanel(this), "Panel1", QRect(QPoint(0, 0), kClientSize));
    createControls(panel, initial, players);
}

void TOddsOptionsFrm::createControls(QWidget *panel, analysis::WinModel initial, const QStringList &players)
{
    placed(new QLabel(QStringLiteral("How likely is each team to win a game?"), panel), "Label1",
           QRect(kLeft, 8, kWidth, 16));
    // The group keeps the radio buttons exclusive, so the state of the Seed button alone tells
    // which model is chosen.
    auto *group = new QButtonGroup(this);
    for (const ModelChoice &choice : kChoices) {
        auto *button = placed(new QRadioButton(QString::fromUtf8(choice.caption), panel), choice.objectName,
                              QRect(kLeft, choice.top, kWidth, 18));
        button->setChecked(choice.model == initial);
        group->addButton(button);
        // The line is indented under its caption and 314 - 26 + 8 = 296 wide, so it ends at 322
        // like the buttons above it.
        placed(new QLabel(QString::fromUtf8(choice.meaning), panel), choice.meaningName,
               QRect(kTextLeft, choice.top + 19, kWidth - kTextLeft + kLeft, 16));
        if (choice.model == analysis::WinModel::Seed)
            m_seed = button;
    }
    auto *label = placed(new QLabel(QStringLiteral("&How can this player still win?"), panel),
                         "HowToWinLabel", QRect(kLeft, 124, kWidth, 16));
    m_player = placed(new QComboBox(panel), "HowToWinCombo", QRect(kLeft, 143, kWidth, 24));
    label->setBuddy(m_player);
    // This first entry is current until the user picks another, so a dialog without players also
    // returns -1.
    m_player->addItem(QStringLiteral("(nobody: leave this page out)"), -1);
    // Positions are sorted, not names, so each entry can carry its place in the caller's list.
    // "Young, Al" and "adams, Bo" give the order 1, 0: adams is listed first but still carries 1.
    // Equal names keep their given order and stay distinct through their positions.
    QList<int> order(players.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&players](int a, int b) {
        return players.at(a).compare(players.at(b), Qt::CaseInsensitive) < 0;
    });
    for (const int index : order)
        m_player->addItem(players.at(index), index);
    // Asked without players (as the pool page asks), only the model is chosen.
    label->setVisible(!players.isEmpty());
    m_player->setVisible(!players.isEmpty());
    // OK starts at 330 - 150 - 16 = 164 and ends at 239; Cancel starts at 247, which leaves 8
    // between them.
    m_okBtn = placed(new QPushButton(QStringLiteral("&OK"), panel), "OKBtn",
                     QRect(kClientSize.width() - 2 * 75 - 2 * kLeft, kButtonTop, 75, 25));
    m_okBtn->setDefault(true);
    auto *cancelBtn = placed(new QPushButton(QStringLiteral("&Cancel"), panel), "CancelBtn",
                             QRect(kClientSize.width() - 75 - kLeft, kButtonTop, 75, 25));
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Whatever is not Seed is reported as Even, so a further model in kChoices would need its own case
// here.
TOddsOptionsFrm::Choice TOddsOptionsFrm::choice() const
{
    return {m_seed->isChecked() ? analysis::WinModel::Seed : analysis::WinModel::Even,
            m_player->currentData().toInt()};
}

std::optional<TOddsOptionsFrm::Choice> TOddsOptionsFrm::ask(analysis::WinModel initial,
                                                            const QStringList &players, QWidget *parent)
{
    // Accepting only hides the dialog; its controls live until this function returns, so the
    // choice can still be read from them.
    TOddsOptionsFrm dialog(initial, players, parent);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
