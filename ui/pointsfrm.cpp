#include "ui/pointsfrm.h"

#include "pool/poolsettings.h"
#include "scoring/rule.h"
#include "ui/dbedit.h"
#include "ui/modal.h"
#include "ui/pooldata.h"
#include "ui/themedpanel.h"

#include <QLabel>
#include <QPushButton>

/// One round's row: its caption, box and field, and the tops of label and box.
struct TPointsFrm::RoundRow {
    const char *caption;
    const char *box;
    const char *field;
    int labelTop;
    int boxTop;
};

namespace {

constexpr int kLabelLeft = 57;
constexpr int kBoxLeft = 118;
constexpr QSize kBoxSize{46, 21};

} // namespace

TPointsFrm::TPointsFrm(PoolData &pool, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("Points Per Round"), Border::Fixed, {234, 241})
    , m_pool(pool)
{
    setObjectName(QStringLiteral("PointsFrm"));
    static const RoundRow kRows[] = {
        {"Round 2", "R2_Points", "R2", 46, 42},   {"Round 3", "R3_Points", "R3", 74, 70},
        {"Round 4", "R4_Points", "R4", 102, 98},  {"Round 5", "R5_Points", "R5", 130, 126},
        {"Round 6", "R6_Points", "R6", 158, 154}, {"Champion", "Champion_Points", "Champion", 186, 182},
    };
    ThemedPanel *panel = fillWithPanel();
    QLabel *instruction = addLabel(
        panel, QStringLiteral("Instruction"),
        QStringLiteral(
            "Enter the number of points the players receive for their picks making it to each round."),
        {7, 6, 0, 0}, font());
    instruction->setWordWrap(true);
    instruction->setGeometry(7, 6, 222, instruction->heightForWidth(222));
    for (const RoundRow &row : kRows)
        m_boxes.append(addRoundRow(panel, row));
    m_closeBtn = addButton(panel, QStringLiteral("CloseBtn"), QStringLiteral("&Close"), {152, 211, 75, 25},
                           [this] { OKBtnClick(); });
    // A click on Close leaves the cursor where it was, so that OKBtnClick can take the box's number first.
    m_closeBtn->setFocusPolicy(Qt::TabFocus);
}

DbEdit *TPointsFrm::addRoundRow(QWidget *panel, const RoundRow &row)
{
    const QString box = QString::fromUtf8(row.box);
    addLabel(panel, box + QStringLiteral("Label"), QString::fromUtf8(row.caption),
             {kLabelLeft, row.labelTop, 0, 0}, font());
    auto *edit = new DbEdit(panel);
    edit->setObjectName(box);
    edit->setGeometry(QRect({kBoxLeft, row.boxTop}, kBoxSize));
    edit->bind(m_pool.pointsSrc(), QString::fromUtf8(row.field));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void TPointsFrm::OKBtnClick()
{
    // The box being edited hands its number to its field first: a refused value ends the command with its
    // error, and the dialog stays open with the cursor still in that box.
    if (auto *box = qobject_cast<DbEdit *>(focusWidget()))
        box->handOver();
    m_closeBtn->setFocus();
    // Points whose totals the players' figures cannot hold under a bonus rule are not saved.
    const pool::ScoringRule rule = pool::loadPoolSettings(m_pool.pool().folder()).scoringRule;
    if (const auto problem =
            scoring::PointsRule::fromPointsTable(m_pool.pointsTbl(), rule).overflowProblem()) {
        QString text = QString::fromStdString(*problem);
        text[0] = text[0].toUpper();
        Modal::message(this, QMessageBox::Warning, windowTitle(),
                       text + QStringLiteral(". Nothing was saved."));
        return;
    }
    m_pool.pointsTbl().SaveTable();
    accept();
}
