#pragma once

#include "picks/importplan.h"
#include "ui/dialogframe.h"

class ImportPlanModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;

/// What the organiser chose in the import preview.
struct PicksImportChoice {
    bool import = false;
    bool replaceExisting = false;
};

/// Shows what importing picks would do before anything changes: every row of the file with its status and
/// its problems, the counts, the columns not read and not found, a check box to replace players with the
/// same name, and Import / Cancel. Works on the caller's plan, without a copy of what may be hundreds of
/// thousands of problems: ticking the box settles its statuses anew.
class TPicksImportFrm : public DialogFrame {
    Q_OBJECT

public:
    /// `source` names where the rows come from: a file's name or "the clipboard".
    TPicksImportFrm(picks::ImportPlan &plan, const QString &source, QWidget *parent = nullptr);
    ~TPicksImportFrm() override;

    QTreeView *rowsView() const { return m_rowsView; }
    PicksImportChoice choice() const;

    void ReplaceChkClick();
    void ImportBtnClick();
    void CancelBtnClick();

private:
    void createRows();
    void createSummary(QWidget *panel);
    void createButtons(QWidget *panel);
    void showStatuses();

    picks::ImportPlan &m_plan;
    ImportPlanModel *m_model = nullptr;
    QTreeView *m_rowsView = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_errorsNote = nullptr;
    QCheckBox *m_replaceChk = nullptr;
    QPushButton *m_importBtn = nullptr;
};

/// Runs the import preview modally on the plan and returns the organiser's choice; Cancel or the close box
/// import nothing.
PicksImportChoice askPicksImport(picks::ImportPlan &plan, const QString &source, QWidget *parent);
