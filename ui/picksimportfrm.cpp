/*
 * Shows an import plan row by row, with a summary and the buttons below, and reports whether to
 * import and whether to replace players of the same name. The plan holds the state: the tick box
 * changes it, then the model and the summary are refreshed from it. The constructor builds in a
 * fixed order, because each step adds to a layout made earlier and showStatuses() needs the labels
 * and the button to exist. Nothing is imported here; askPicksImport() hands the answer back to its
 * caller.
 */
#include "ui/picksimportfrm.h"

#include "reports/fonts.h"
#include "ui/importplanmodel.h"
#include "ui/modal.h"
#include "ui/themedpanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr QSize kClientSize{640, 440};
constexpr int kMargin = 8;

/// Column widths of the rows; the status takes the rest.
constexpr int kRowWidth = 52;
// With the row column this takes 52 + 2 * 140 = 332, leaving the status at most 308 of the initial
// 640.
constexpr int kNameWidth = 140;

/// The most missing fields named one by one; more are counted.
constexpr std::size_t kMissingNamed = 6;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Joins at most `count` texts; a count beyond the end is cut to the size, and an empty list gives
// an empty string.
QString joined(const std::vector<std::string> &texts, std::size_t count)
{
    QStringList list;
    for (std::size_t i = 0; i < std::min(count, texts.size()); ++i)
        list << fromUtf8(texts[i]);
    return list.join(QStringLiteral(", "));
}

// Like the other summary texts, this is empty when there is nothing to say, and summaryLabel()
// then hides the label.
QString ignoredText(const picks::ImportPlan &plan)
{
    const auto &ignored = plan.ignoredColumns();
    if (ignored.empty())
        return {};
    return QStringLiteral("Ignored columns: ") + joined(ignored, ignored.size());
}

QString unrecognisedText(const picks::ImportPlan &plan)
{
    const auto &columns = plan.unrecognisedColumns();
    if (columns.empty())
        return {};
    return QStringLiteral(
               "Not recognised, though they look like names, a tie-breaker or picks: %1. Name them "
               "as an export or the entry form does to import them.")
        .arg(joined(columns, columns.size()));
}

QString notesText(const picks::ImportPlan &plan)
{
    QStringList notes;
    for (const std::string &note : plan.notes())
        notes << fromUtf8(note);
    return notes.join(QLatin1Char(' '));
}

// Up to six fields are all named. Beyond that the first 6 - 2 = 4 stand for the rest: seven
// missing fields read "7 fields (", four names and ", ...)".
QString missingText(const picks::ImportPlan &plan)
{
    const auto &missing = plan.missingColumns();
    if (missing.empty())
        return {};
    if (missing.size() <= kMissingNamed)
        return QStringLiteral("Not in the file, left blank: ") + joined(missing, missing.size());
    // The names are filled in last, so a percent sign in one of them is not taken for a
    // placeholder.
    return QStringLiteral("Not in the file, left blank: %1 fields (%2, ...)")
        .arg(missing.size())
        .arg(joined(missing, kMissingNamed - 2));
}

// A hidden label takes no room in the layout, so empty texts leave no gap. Plain text keeps column
// names that contain angle brackets from being read as markup.
QLabel *summaryLabel(QWidget *panel, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setVisible(!text.isEmpty());
    return label;
}

/// The rows of the preview. A problem's line reads across the whole width under its row, drawn here rather
/// than by spanning columns, which would keep a persistent index for each of possibly hundreds of
/// thousands of problems and search them on every layout.
class PlanRowsView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override
    {
        if (!ImportPlanModel::isProblem(index)) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        // A problem has its text in column 0, whichever column the view passes in; selection and
        // focus below are looked up through the same index.
        const QModelIndex line = index.siblingAtColumn(0);
        QStyleOptionViewItem item = option;
        // The section position turns negative when the view is scrolled sideways, so the line
        // moves with the columns while its right edge stays at the viewport's. With width 600 and
        // indentation 20 it runs from 20 to 600; scrolled by 100, from -80 to 600.
        const int left = header()->sectionViewportPosition(0) + indentation();
        item.rect = QRect(left, option.rect.top(), viewport()->width() - left, option.rect.height());
        item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The delegate is called directly, without the base class's handling of each cell, so the
        // selected and focused states have to be set here.
        if (selectionModel() && selectionModel()->isSelected(line))
            item.state |= QStyle::State_Selected;
        if (currentIndex().siblingAtColumn(0) == line)
            item.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(line)->paint(painter, item, line);
    }
};

} // namespace

TPicksImportFrm::TPicksImportFrm(picks::ImportPlan &plan, const QString &source, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Import Picks from %1").arg(source), Border::Sizeable, kClientSize,
                  uiFont(Face::Sans, 11))
    , m_plan(plan)
{
    setObjectName(QStringLiteral("PicksImportFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // createRows() adds the view to layout(), so the dialog's layout must be installed by now;
    // adding it before the panel puts the rows on top.
    createRows();
    auto *panel = new ThemedPanel(this);
    panel->setObjectName(QStringLiteral("SummaryPanel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The summary comes before the buttons because both append to the panel's layout, which sets
    // their order from top to bottom.
    createSummary(panel);
    createButtons(panel);
    layout->addWidget(panel);
    // Comes last: it writes to the count label, the errors note and the Import button, which the
    // calls above create.
    showStatuses();
}

TPicksImportFrm::~TPicksImportFrm() = default;

void TPicksImportFrm::createRows()
{
    m_model = new ImportPlanModel(m_plan, this);
    m_rowsView = new PlanRowsView(this);
    m_rowsView->setObjectName(QStringLiteral("RowsView"));
    // The model is set before the column widths and expandAll(), since without it the view has no
    // columns to size and no rows to open.
    m_rowsView->setModel(m_model);
    // Lets the view measure one row and use that height for all, which matters with very many
    // rows; in return, every row and problem line must be equally tall.
    m_rowsView->setUniformRowHeights(true);
    m_rowsView->setRootIsDecorated(true);
    m_rowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rowsView->setAllColumnsShowFocus(true);
    // PlanRowsView starts a problem's line at column 0, so that column has to stay leftmost.
    m_rowsView->header()->setSectionsMovable(false);
    m_rowsView->header()->setStretchLastSection(true);
    m_rowsView->setColumnWidth(ImportPlanModel::RowColumn, kRowWidth);
    m_rowsView->setColumnWidth(ImportPlanModel::LastNameColumn, kNameWidth);
    m_rowsView->setColumnWidth(ImportPlanModel::FirstNameColumn, kNameWidth);
    // Rows with problems start open: only they have lines under them, so opening every row opens them, in
    // one layout of the tree (one expand() per row would lay the whole tree out each time).
    m_rowsView->expandAll();
    layout()->addWidget(m_rowsView);
}

void TPicksImportFrm::createSummary(QWidget *panel)
{
    m_counts = summaryLabel(panel, "CountsLbl", {});
    // summaryLabel() hid the label because its text is still empty; showStatuses() fills it in but
    // does not show it.
    m_counts->setVisible(true);
    QFont bold = m_counts->font();
    bold.setBold(true);
    m_counts->setFont(bold);
    panel->layout()->addWidget(m_counts);
    // Created with its fixed text whether or not there are errors; showStatuses() decides if it is
    // seen.
    m_errorsNote =
        summaryLabel(panel, "ErrorsLbl",
                     QStringLiteral("Rows with errors are not imported: correct them in the file and "
                                    "import it again to add them."));
    panel->layout()->addWidget(m_errorsNote);
    panel->layout()->addWidget(summaryLabel(panel, "NotesLbl", notesText(m_plan)));
    panel->layout()->addWidget(summaryLabel(panel, "UnrecognisedLbl", unrecognisedText(m_plan)));
    panel->layout()->addWidget(summaryLabel(panel, "IgnoredLbl", ignoredText(m_plan)));
    panel->layout()->addWidget(summaryLabel(panel, "MissingLbl", missingText(m_plan)));
}

void TPicksImportFrm::createButtons(QWidget *panel)
{
    auto *row = new QHBoxLayout;
    m_replaceChk = new QCheckBox(QStringLiteral("&Replace players with the same name"), panel);
    m_replaceChk->setObjectName(QStringLiteral("ReplaceChk"));
    // Set before the signal is connected: otherwise a ticked box would run ReplaceChkClick() at
    // once, and showStatuses() would use m_importBtn before it exists.
    m_replaceChk->setChecked(m_plan.replacesExisting());
    connect(m_replaceChk, &QCheckBox::toggled, this, &TPicksImportFrm::ReplaceChkClick);
    m_importBtn = new QPushButton(QStringLiteral("&Import"), panel);
    m_importBtn->setObjectName(QStringLiteral("ImportBtn"));
    m_importBtn->setDefault(true);
    connect(m_importBtn, &QPushButton::clicked, this, &TPicksImportFrm::ImportBtnClick);
    auto *cancelBtn = new QPushButton(QStringLiteral("Cancel"), panel);
    cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(cancelBtn, &QPushButton::clicked, this, &TPicksImportFrm::CancelBtnClick);
    row->addWidget(m_replaceChk);
    row->addStretch();
    row->addWidget(m_importBtn);
    row->addWidget(cancelBtn);
    // QLayout itself has no addLayout(). The cast relies on the constructor having given the panel
    // a QVBoxLayout and must change along with it.
    static_cast<QVBoxLayout *>(panel->layout())->addLayout(row);
}

/// The counts and the Import button follow the statuses; Import stays off while nothing would be imported.
void TPicksImportFrm::showStatuses()
{
    const picks::PlanCounts &counts = m_plan.counts();
    m_counts->setText(QStringLiteral("%1 %2: %3")
                          .arg(counts.rows)
                          .arg(counts.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                          .arg(fromUtf8(picks::describeCounts(counts))));
    // Runs again after each change of the tick box, so Import can turn on or off while the dialog
    // is open.
    m_importBtn->setEnabled(counts.imported() > 0);
    m_errorsNote->setVisible(counts.errors > 0);
}

// The import flag comes from the dialog's own result code, so it means something only once the
// dialog has been closed.
PicksImportChoice TPicksImportFrm::choice() const
{
    return {result() == QDialog::Accepted, m_replaceChk->isChecked()};
}

// The order matters: the plan changes first, then the model announces new statuses, then the
// counts and the button are read from the updated plan. The plan is changed at once, not on
// Import, so Cancel does not undo it.
void TPicksImportFrm::ReplaceChkClick()
{
    m_plan.setReplaceExisting(m_replaceChk->isChecked());
    m_model->statusesChanged();
    showStatuses();
}

void TPicksImportFrm::ImportBtnClick()
{
    accept();
}

void TPicksImportFrm::CancelBtnClick()
{
    reject();
}

PicksImportChoice askPicksImport(picks::ImportPlan &plan, const QString &source, QWidget *parent)
{
    TPicksImportFrm preview(plan, source, parent);
    const int result = Modal::exec(&preview);
    // The returned code decides, not choice().import: when a responder answers but leaves the
    // dialog open, Modal::exec() returns that answer while the dialog's own result still says
    // Rejected. The tick box is read while the preview still exists.
    return {result == QDialog::Accepted, preview.choice().replaceExisting};
}
