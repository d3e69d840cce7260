#pragma once

#include "pool/poolsettings.h"
#include "scoring/rule.h"
#include "ui/dialogframe.h"

#include <array>
#include <optional>

class QLabel;
class QRadioButton;

/// How a correct pick is worth its points: one of the four rules, each named, with a worked example under
/// it from the pool's own points per round. Created anew for every use; the caller checks, rescores and
/// saves.
class TScoringRuleFrm : public DialogFrame {
    Q_OBJECT

public:
    struct Choice {
        pool::ScoringRule rule;
    };

    /// `rule` is the pool's points per round under the rule in force.
    explicit TScoringRuleFrm(const scoring::PointsRule &rule, QWidget *parent = nullptr);

    /// Runs the dialog through the modal seam: the rule chosen, or nothing on Cancel.
    static std::optional<Choice> ask(const scoring::PointsRule &rule, QWidget *parent);

    pool::ScoringRule rule() const;

private:
    void createControls(QWidget *panel);
    void update();

    scoring::PointsRule m_points;
    std::array<QRadioButton *, 4> m_buttons{};
    QLabel *m_example = nullptr;
};

/// A correct pick under a rule, worked out for people: a 12 seed beating a 5 seed in the round whose points
/// are the first not zero (round 2 when all are zero).
QString ruleExample(const scoring::PointsRule &rule);
