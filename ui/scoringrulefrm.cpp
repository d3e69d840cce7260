/*
 * Builds a fixed-size dialog of radio buttons, one per entry of a rule table, above a label with a
 * worked example. The constructor creates the controls, ticks the button of the rule in force and
 * then fills the label; after that, every toggle rewrites it. Buttons and table entries are paired
 * by index. ask() runs the dialog modally and hands back the ticked rule, while ruleExample()
 * composes the text from a rule alone, without touching a widget.
 */
#include "ui/scoringrulefrm.h"

#include "pool/slotmodel.h"
#include "reports/fonts.h"
#include "ui/modal.h"
#include "ui/themedpanel.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize kClientSize{420, 236};
constexpr int kLeft = 8;
// Both margins come off the client width: 420 − 2 × 8 = 404 pixels.
constexpr int kWidth = kClientSize.width() - 2 * kLeft;
constexpr int kButtonTop = 203;

/// A rule the dialog offers.
struct RuleChoice {
    pool::ScoringRule rule;
    const char *objectName;
    const char *caption;
    int top;
};

// Entry i describes m_buttons[i], and the loops run over that four-pointer array, so a further
// entry gets a button only once the array in the class is enlarged too.
const RuleChoice kRuleChoices[] = {
    {pool::ScoringRule::Round, "RoundRadio", "&Round: the round's points", 30},
    {pool::ScoringRule::SeedBonus, "SeedBonusRadio", "&Seed bonus: the round's points plus the winner's seed",
     52},
    {pool::ScoringRule::UpsetBonus, "UpsetBonusRadio",
     "&Upset bonus: plus the seed difference when the worse seed wins", 74},
    {pool::ScoringRule::SeedMultiplier, "SeedMultiplierRadio",
     "Seed &multiplier: the round's points times the winner's seed", 96},
};

template <typename Widget> Widget *placed(Widget *widget, const char *objectName, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

QString ruleExample(const scoring::PointsRule &rule)
{
    // Rounds worth nothing are skipped so that the example shows a real sum: with 0, 0, 3 as the
    // first values it uses the third scored round. The bound keeps the search from going past the
    // champion round.
    int round = scoring::PointsRule::kFirstScoredRound;
    while (round < pool::kChampionRound && rule.roundValue(round) == 0)
        ++round;
    constexpr int kWinner = 12;
    constexpr int kLoser = 5;
    const std::int64_t points = rule.roundValue(round);
    // The total comes from the rule itself, but its terms are spelled out by the switch below, so
    // the two must be kept in step. With 3 points and the upset bonus the text becomes "3 + (12 −
    // 5) = 10".
    const std::int64_t earned = rule.pointsOf(scoring::Game{round, kWinner, kLoser});
    QString sum = QString::number(points);
    switch (rule.rule()) {
    case pool::ScoringRule::Round:
        break;
    case pool::ScoringRule::SeedBonus:
        sum += QStringLiteral(" + %1").arg(kWinner);
        break;
    case pool::ScoringRule::UpsetBonus:
        sum += QStringLiteral(" + (%1 − %2)").arg(kWinner).arg(kLoser);
        break;
    case pool::ScoringRule::SeedMultiplier:
        sum += QStringLiteral(" × %1").arg(kWinner);
        break;
    }
    // Under the plain round rule the sum is a single number, and a total would only repeat it.
    if (rule.rule() != pool::ScoringRule::Round)
        sum += QStringLiteral(" = %1").arg(earned);
    // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order
    // of the markers.
    return QStringLiteral(
               "For example, a correct pick of a %1 seed beating a %2 seed in %3, worth %4 %5, earns "
               "%6. A wrong or blank pick earns nothing. A team whose seed cannot be traced (a blank "
               "or doubled first-round name) counts as seed 0.")
        .arg(kWinner)
        .arg(kLoser)
        .arg(QString::fromStdString(pool::roundLabel(round)))
        .arg(points)
        .arg(points == 1 ? QStringLiteral("point") : QStringLiteral("points"))
        .arg(sum);
}

TScoringRuleFrm::TScoringRuleFrm(const scoring::PointsRule &rule, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Scoring Rule"), Border::Fixed, kClientSize, uiFont(Face::Sans, 11))
    , m_points(rule)
{
    setObjectName(QStringLiteral("ScoringRuleFrm"));
    auto *panel = placed(new ThemedPanel(this), "Panel1", QRect(QPoint(0, 0), kClientSize));
    createControls(panel);
    // createControls() must have run by now: ticking a button emits toggled, and the connected
    // update() writes to m_example.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(kRuleChoices[i].rule == rule.rule());
    // Ticking has already filled the label when an entry matched. If none did, no button is
    // ticked, and this call shows the example for the fallback of rule().
    update();
}

void TScoringRuleFrm::createControls(QWidget *panel)
{
    placed(new QLabel(QStringLiteral("What does a correct pick earn?"), panel), "Label1",
           QRect(kLeft, 8, kWidth, 16));
    auto *group = new QButtonGroup(this);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const RuleChoice &choice = kRuleChoices[i];
        m_buttons[i] = placed(new QRadioButton(QString::fromUtf8(choice.caption), panel), choice.objectName,
                              QRect(kLeft, choice.top, kWidth, 18));
        group->addButton(m_buttons[i]);
        // This update() hides QWidget::update(), so within the class the plain name rewrites the
        // example and schedules no repaint by itself. A click toggles two buttons, the old one off
        // and the new one on, so it runs twice, the last time with the final state.
        connect(m_buttons[i], &QRadioButton::toggled, this, &TScoringRuleFrm::update);
    }
    m_example = placed(new QLabel(panel), "ExampleLabel", QRect(kLeft, 124, kWidth, 72));
    m_example->setWordWrap(true);
    m_example->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // OK starts at 420 − 150 − 16 = 254 and ends at 329; Cancel starts at 420 − 75 − 8 = 337,
    // which leaves 8 pixels between them and 8 at the right edge.
    auto *okBtn = placed(new QPushButton(QStringLiteral("&OK"), panel), "OKBtn",
                         QRect(kClientSize.width() - 2 * 75 - 2 * kLeft, kButtonTop, 75, 25));
    okBtn->setDefault(true);
    auto *cancelBtn = placed(new QPushButton(QStringLiteral("&Cancel"), panel), "CancelBtn",
                             QRect(kClientSize.width() - 75 - kLeft, kButtonTop, 75, 25));
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

pool::ScoringRule TScoringRuleFrm::rule() const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked())
            return kRuleChoices[i].rule;
    }
    // Reached only when no button is ticked.
    return pool::ScoringRule::Round;
}

/// Shows the example of the rule ticked.
void TScoringRuleFrm::update()
{
    // The array counts from zero while rounds count from the first scored one, hence the
    // subtraction. A fresh rule is built from the pool's points and the ticked button, so m_points
    // keeps the values the dialog was opened with.
    scoring::PointsRule::RoundValues values{};
    for (int round = scoring::PointsRule::kFirstScoredRound; round <= pool::kChampionRound; ++round)
        values[std::size_t(round - scoring::PointsRule::kFirstScoredRound)] = m_points.roundValue(round);
    m_example->setText(ruleExample(scoring::PointsRule(values, rule())));
}

std::optional<TScoringRuleFrm::Choice> TScoringRuleFrm::ask(const scoring::PointsRule &rule, QWidget *parent)
{
    // The dialog lives on the stack, so the ticked rule is copied out before its widgets are
    // destroyed. Any result other than Accepted, including a close by Escape, gives no choice.
    TScoringRuleFrm dialog(rule, parent);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return Choice{dialog.rule()};
}
