/*
 * Presents an import plan as a two-level tree: the plan's rows at the top and each row's problems
 * as its children. An index's internal id tells the levels apart, and index(), parent() and
 * planRow() must agree on how it is coded. data() sends a problem to problemData() and a row to
 * rowData(), both reading straight from the plan.
 */
#include "ui/importplanmodel.h"

#include "picks/importplan.h"

#include <QBrush>
#include <QColor>

namespace {

/// A row's index carries no internal id; a problem's carries its row's position plus one.
constexpr quintptr kRowLevel = 0;

const QColor kErrorColor(0xB0, 0x00, 0x00);
const QColor kSkippedColor(0x70, 0x70, 0x70);

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ImportPlanModel::ImportPlanModel(const picks::ImportPlan &plan, QObject *parent)
    : QAbstractItemModel(parent)
    , m_plan(plan)
{
}

QModelIndex ImportPlanModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex() checks against rowCount() and columnCount(), so a position outside the plan gives
    // an invalid index.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kRowLevel);
    // A problem under the row at position 4 gets id 5. The added one keeps problems of the row at
    // position 0 apart from kRowLevel.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ImportPlanModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kRowLevel)
        return {};
    // Undoes the coding in index(): id 5 leads back to position 4. The parent is in column 0, the
    // one column where rowCount() reports children.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kRowLevel);
}

int ImportPlanModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_plan.rows().size());
    // Problems have no children, and a row's children hang on its first column alone, as is usual
    // for Qt tree models.
    if (parent.internalId() != kRowLevel || parent.column() != 0)
        return 0;
    return static_cast<int>(planRow(parent).problems.size());
}

int ImportPlanModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool ImportPlanModel::isProblem(const QModelIndex &index)
{
    return index.isValid() && index.internalId() != kRowLevel;
}

// Accepts an index of either level, which must be valid: for a problem it finds the row that owns
// it. The position is not checked here.
const picks::PlanRow &ImportPlanModel::planRow(const QModelIndex &index) const
{
    const quintptr id = index.internalId();
    const int row = id == kRowLevel ? index.row() : static_cast<int>(id - 1);
    return m_plan.rows()[static_cast<std::size_t>(row)];
}

QVariant ImportPlanModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (isProblem(index))
        return problemData(index, role);
    return rowData(planRow(index), index.column(), role);
}

QVariant ImportPlanModel::rowData(const picks::PlanRow &row, int column, int role) const
{
    // Colours the status cell alone; a status other than Error or Skipped keeps the view's own
    // colour.
    if (role == Qt::ForegroundRole && column == StatusColumn) {
        if (row.status == picks::RowStatus::Error)
            return QBrush(kErrorColor);
        if (row.status == picks::RowStatus::Skipped)
            return QBrush(kSkippedColor);
        return {};
    }
    if (role == Qt::TextAlignmentRole && column == RowColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case RowColumn:
        // The row number held in the plan, which need not be the position in this model.
        return row.row;
    case LastNameColumn:
        return fromUtf8(row.entry.lastName);
    case FirstNameColumn:
        return fromUtf8(row.entry.firstName);
    case StatusColumn:
        return fromUtf8(picks::describeStatus(row));
    }
    return {};
}

QVariant ImportPlanModel::problemData(const QModelIndex &index, int role) const
{
    // The line reads across the row; a tip anywhere on it shows it whole.
    if (index.column() != 0 && role != Qt::ToolTipRole)
        return {};
    // For a problem, index.row() counts within its own row's problems, while planRow() finds that
    // row through the id.
    const picks::Problem &problem = planRow(index).problems[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A problem with column "Year" and reason "not a number" reads "Year: not a number";
        // without a column the reason stands alone.
        return fromUtf8(problem.column.empty() ? problem.reason : problem.column + ": " + problem.reason);
    case Qt::ForegroundRole:
        return QBrush(kErrorColor);
    }
    return {};
}

QVariant ImportPlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RowColumn:
        return QStringLiteral("Row");
    case LastNameColumn:
        return QStringLiteral("Last Name");
    case FirstNameColumn:
        return QStringLiteral("First Name");
    case StatusColumn:
        return QStringLiteral("Status");
    }
    return {};
}

Qt::ItemFlags ImportPlanModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Spares views from asking for children below a problem.
    return isProblem(index) ? flags | Qt::ItemNeverHasChildren : flags;
}

// Has views redraw the status cells after statuses change in the plan. It announces changed cells,
// not added or removed ones, so the rows and their problems must be as many as before.
void ImportPlanModel::statusesChanged()
{
    // With no rows the last position would be -1 and both indexes invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, StatusColumn), index(rowCount() - 1, StatusColumn));
}
