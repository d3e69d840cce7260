/*
 * Builds the dialog that selects the contents and order of the standings report. One table drives
 * both directions: createControls() makes a check box from each entry and ticks it from default
 * options, and options() later finds the box by its object name and writes its state back to the
 * same member. OK and Cancel differ only in the dialog result, so the caller must look at that
 * before using options().
 */
#include "ui/standingsselectfrm.h"

#include "reports/fonts.h"
#include "ui/themedpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kClientSize{269, 211};
constexpr int kControlHeight = 17;

/// A check box of the dialog: its component, caption, top edge and the option it sets.
struct Option {
    // Serves as the key by which options() finds the box again, so it must be unique among the
    // dialog's check boxes.
    const char *objectName;
    const char *caption;
    int top;
    // A pointer to member lets one loop read or write whichever flag the entry names, without a
    // switch over the options.
    bool report::StandingsOptions::*field;
};

// The boxes stand 20 pixels apart. The last one ends at 157 + 17 = 174, just above the buttons at
// 180, so another entry needs a taller dialog.
const Option kOptions[] = {
    {"ShowPossiblePointsChk", "Show Possible Points", 57, &report::StandingsOptions::showPossiblePoints},
    {"ShowTeamsLeftChk", "Show # of Teams Left", 77, &report::StandingsOptions::showTeamsLeft},
    {"ShowTeamsLeft4Chk", "Show Teams Left in Final 4", 97, &report::StandingsOptions::showTeamsLeft4},
    {"ShowTeamsLeft2Chk", "Show Teams Left in Championship Game", 117,
     &report::StandingsOptions::showTeamsLeft2},
    {"ShowTeamsLeft1Chk", "Show Teams Left as Champion", 137, &report::StandingsOptions::showTeamsLeft1},
    {"ShowTieBreakerChk", "Show Tie-Breaker Points", 157, &report::StandingsOptions::showTieBreaker},
};

constexpr int kCheckBoxLeft = 8;
constexpr int kCheckBoxWidth = 220;

template <typename Widget> Widget *placed(Widget *widget, const char *objectName, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

TStandingsSelectFrm::TStandingsSelectFrm(QWidget *parent)
    // At the program's usual 11 pixels the sentence at the top would wrap onto the radio buttons and the
    // longest check box caption would be cut; at 10 every text fits the dialog's fixed boxes.
    : DialogFrame(parent, QStringLiteral("Standings Report Selection"), Border::Fixed, kClientSize,
                  uiFont(Face::Sans, 10))
{
    setObjectName(QStringLiteral("StandingsSelectFrm"));
    auto *panel = placed(new ThemedPanel(this), "Panel1", QRect(QPoint(0, 0), kClientSize));
    createControls(panel);
}

void TStandingsSelectFrm::createControls(QWidget *panel)
{
    auto *text =
        placed(new QLabel(QStringLiteral("Select the items to appear on your Standings Report."), panel),
               "Label1", QRect(8, 8, 253, 15));
    text->setWordWrap(true);

    // A default-constructed set of options decides what is ticked at the start, so changing a
    // default there changes the dialog as well.
    const report::StandingsOptions defaults;
    m_sortPoints = placed(new QRadioButton(QStringLiteral("Sort by Points"), panel), "SortPoints",
                          QRect(8, 29, 105, kControlHeight));
    auto *sortName = placed(new QRadioButton(QStringLiteral("Sort by Name"), panel), "SortName",
                            QRect(120, 29, 113, kControlHeight));
    // The group allows one ticked button at a time. That is why only the points button is kept in
    // a member: when it is off, the sort is by name.
    auto *sortGroup = new QButtonGroup(this);
    sortGroup->addButton(m_sortPoints);
    sortGroup->addButton(sortName);
    (defaults.sortByPoints ? m_sortPoints : sortName)->setChecked(true);

    for (const Option &option : kOptions) {
        // The pointer is not stored; the panel owns the box, and checkBox() looks it up by name
        // when it is needed.
        auto *box = placed(new QCheckBox(QLatin1String(option.caption), panel), option.objectName,
                           QRect(kCheckBoxLeft, option.top, kCheckBoxWidth, kControlHeight));
        box->setChecked(defaults.*option.field);
    }

    m_okBtn = placed(new QPushButton(QStringLiteral("&OK"), panel), "OKBtn", QRect(106, 180, 75, 25));
    m_okBtn->setDefault(true);
    auto *cancelBtn =
        placed(new QPushButton(QStringLiteral("&Cancel"), panel), "CancelBtn", QRect(188, 180, 75, 25));
    connect(m_okBtn, &QPushButton::clicked, this, &TStandingsSelectFrm::OKBtnClick);
    connect(cancelBtn, &QPushButton::clicked, this, &TStandingsSelectFrm::CancelBtnClick);
}

QCheckBox *TStandingsSelectFrm::checkBox(const char *objectName) const
{
    // The search goes through all levels below the dialog, which it must, as the boxes are
    // children of the panel. It gives null for a name no check box carries.
    return findChild<QCheckBox *>(QLatin1String(objectName));
}

report::StandingsOptions TStandingsSelectFrm::options() const
{
    // Starting from the defaults keeps the value of any option that has no control here. The
    // lookup below is dereferenced without a test, which relies on createControls() having made a
    // box for each entry of the same table.
    report::StandingsOptions chosen;
    chosen.sortByPoints = m_sortPoints->isChecked();
    for (const Option &option : kOptions)
        chosen.*option.field = checkBox(option.objectName)->isChecked();
    return chosen;
}

// Moving the focus first lets a control that commits on losing it hand over its state before the close.
void TStandingsSelectFrm::OKBtnClick()
{
    m_okBtn->setFocus();
    accept();
}

void TStandingsSelectFrm::CancelBtnClick()
{
    // The focus moves to OK here too; only the rejected result tells the caller to drop the
    // selection.
    m_okBtn->setFocus();
    reject();
}
