#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class DataSource;

/// A grid's view of a table itself, not of a copy: one row per record in the active index's order (and,
/// while a record is being added, that record at the end), one column per chosen field. Edits go straight
/// into the table; a refused value is reported through editRefused().
class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TableModel(DataSource &source, const QStringList &fieldNames, QObject *parent = nullptr);

    DataSource &source() const { return m_source; }
    /// Position in the table of the field shown in a column.
    int fieldOfColumn(int column) const { return m_fields.value(column, -1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setEditable(bool editable) { m_editable = editable; }

signals:
    void editRefused(const QString &message);

private:
    void connectSource();

    DataSource &m_source;
    QList<int> m_fields;
    bool m_editable = true;
};
