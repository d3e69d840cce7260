#include "ui/oddsoptionsfrm.h"

#include "reports/fonts.h"
#include "ui/modal.h"
#include "ui/themedpanel.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kClientSize{330, 164};
constexpr int kLeft = 8;
constexpr int kTextLeft = 26;
constexpr int kWidth = kClientSize.width() - 2 * kLeft;

/// A model the dialog offers: its button, caption, the line saying what it means, and where they stand.
struct Choice {
    const char *objectName;
    const char *caption;
    const char *meaning;
    const char *meaningName;
    int top;
    analysis::WinModel model;
};

const Choice kChoices[] = {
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

TOddsOptionsFrm::TOddsOptionsFrm(analysis::WinModel initial, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Who Can Still Win"), Border::Fixed, kClientSize,
                  uiFont(Face::Sans, 11))
{
    setObjectName(QStringLiteral("OddsOptionsFrm"));
    auto *panel = placed(new ThemedPanel(this), "Panel1", QRect(QPoint(0, 0), kClientSize));
    createControls(panel, initial);
}

void TOddsOptionsFrm::createControls(QWidget *panel, analysis::WinModel initial)
{
    placed(new QLabel(QStringLiteral("How likely is each team to win a game?"), panel), "Label1",
           QRect(kLeft, 8, kWidth, 16));
    auto *group = new QButtonGroup(this);
    for (const Choice &choice : kChoices) {
        auto *button = placed(new QRadioButton(QString::fromUtf8(choice.caption), panel), choice.objectName,
                              QRect(kLeft, choice.top, kWidth, 18));
        button->setChecked(choice.model == initial);
        group->addButton(button);
        placed(new QLabel(QString::fromUtf8(choice.meaning), panel), choice.meaningName,
               QRect(kTextLeft, choice.top + 19, kWidth - kTextLeft + kLeft, 16));
        if (choice.model == analysis::WinModel::Seed)
            m_seed = button;
    }
    m_okBtn = placed(new QPushButton(QStringLiteral("&OK"), panel), "OKBtn",
                     QRect(kClientSize.width() - 2 * 75 - 2 * kLeft, 131, 75, 25));
    m_okBtn->setDefault(true);
    auto *cancelBtn = placed(new QPushButton(QStringLiteral("&Cancel"), panel), "CancelBtn",
                             QRect(kClientSize.width() - 75 - kLeft, 131, 75, 25));
    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

analysis::WinModel TOddsOptionsFrm::model() const
{
    return m_seed->isChecked() ? analysis::WinModel::Seed : analysis::WinModel::Even;
}

std::optional<analysis::WinModel> TOddsOptionsFrm::ask(analysis::WinModel initial, QWidget *parent)
{
    TOddsOptionsFrm dialog(initial, parent);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.model();
}
