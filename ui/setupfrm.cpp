/*
 * Shows an edit box and a check box bound to two fields of the setup table, with a button that
 * saves and closes. The form keeps no copy of either value: each control passes its own to the
 * field it is bound to, and CloseBtnClick() then has the table saved.
 */
#include "ui/setupfrm.h"

#include "pool/tabledefs.h"
#include "ui/dbcheckbox.h"
#include "ui/dbedit.h"
#include "ui/pooldata.h"
#include "ui/themedpanel.h"

#include <QPushButton>

// The pool is held by reference and its data source is bound to both controls, so it must outlive
// the dialog.
TSetupFrm::TSetupFrm(PoolData &pool, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("Setup"), Border::Fixed, {156, 94})
    , m_pool(pool)
{
    setObjectName(QStringLiteral("SetupFrm"));
    ThemedPanel *panel = fillWithPanel();
    addLabel(panel, QStringLiteral("YearLabel"), QStringLiteral("Tournament Year"), {10, 12, 0, 0}, font());

    m_tournamentYear = new DbEdit(panel);
    m_tournamentYear->setObjectName(QStringLiteral("TournamentYear"));
    m_tournamentYear->setGeometry(97, 8, 51, 21);
    m_tournamentYear->bind(pool.setupSrc(), fieldName(pool::fields::kTournamentYear));

    addLabel(panel, QStringLiteral("ShowScoresLabel"), QStringLiteral("Show Scores"), {10, 40, 0, 0}, font());
    m_showScores = new DbCheckBox(panel);
    m_showScores->setObjectName(QStringLiteral("ShowScores"));
    m_showScores->move(94, 37);
    m_showScores->adjustSize();
    m_showScores->setCursor(Qt::PointingHandCursor);
    m_showScores->bind(pool.setupSrc(), fieldName(pool::fields::kShowScores));

    m_closeBtn = addButton(panel, QStringLiteral("CloseBtn"), QStringLiteral("&Close"), {74, 64, 75, 25},
                           [this] { CloseBtnClick(); });
}

void TSetupFrm::CloseBtnClick()
{
    // Taking the focus makes the control being edited hand its value to its field.
    m_closeBtn->setFocus();
    // Saving has to follow the focus change; the other way round, a year still being typed would
    // be missing from the saved table.
    m_pool.setupTbl().SaveTable();
    accept();
}
