#pragma once

#include <QAbstractItemModel>

namespace picks {
class ImportPlan;
struct PlanRow;
} // namespace picks

/// The rows of an import plan as a tree for the import preview: each row of the file with its spreadsheet
/// row number, names and status, and under it one line for each of its problems. Reads the plan itself;
/// statusesChanged() tells the views after the plan's statuses were settled anew.
class ImportPlanModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { RowColumn, LastNameColumn, FirstNameColumn, StatusColumn, ColumnCount };

    explicit ImportPlanModel(const picks::ImportPlan &plan, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// A problem's line never has lines under it: so a view opening every row keeps no index of its own
    /// for each of them.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// True for the line of a problem, which tells its column and reason across the whole width.
    static bool isProblem(const QModelIndex &index);

    void statusesChanged();

private:
    /// The plan row of a row's index, or the row a problem belongs to.
    const picks::PlanRow &planRow(const QModelIndex &index) const;
    QVariant rowData(const picks::PlanRow &row, int column, int role) const;
    QVariant problemData(const QModelIndex &index, int role) const;

    const picks::ImportPlan &m_plan;
};
