#pragma once

#include "ui/tablemodel.h"

#include <QHash>

/// The players table as the player selection grid shows it: an unbound check column in front of the last
/// name, first name and points. The ticks belong to this model alone and never reach the table; they stay
/// with their records, not with row numbers, and every row starts with no value, shown unchecked.
class PlayerCheckModel : public TableModel {
    Q_OBJECT

public:
    static constexpr int kCheckColumn = 0;

    explicit PlayerCheckModel(DataSource &source, QObject *parent = nullptr);

    /// The component names of the columns in their order: the check column, last name, first name, points.
    static const QStringList &columnNames();
    /// The column of a component name; -1 for none.
    static int columnOf(const QString &componentName) { return columnNames().indexOf(componentName); }

    /// The check value of a row: "Y", "N", or empty when it was never set.
    QString checkValue(int row) const;
    void setCheckValue(int row, const QString &value);
    /// Sets every row's check value, from the first row to the last.
    void setAllCheckValues(const QString &value);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QModelIndex fieldIndex(const QModelIndex &index) const;
    quint64 recordAt(int row) const;

    QHash<quint64, QString> m_checks;
};
