#pragma once

#include <QStringList>
#include <QTableView>

class DataSource;
class TableModel;

/// A grid over a table itself: one row per record in the table's index order (a record being added
/// stands last), edited in place. Its current row is the table's current record, both ways: moving the
/// focus to another row moves the table there, after posting a changed pending record or dropping an
/// untouched new one; a change of the table's current record moves the focus.
class DbGrid : public QTableView {
    Q_OBJECT

public:
    DbGrid(DataSource &source, const QStringList &fieldNames, QWidget *parent = nullptr);
    ~DbGrid() override;

    TableModel *tableModel() const { return m_model; }

    /// Hands the text of an open cell editor to its field before a post or save; a refused value throws,
    /// and the cell shows the field's value again.
    void commitEdit();
    /// Closes an open cell editor without handing over its text.
    void discardEdit();
    /// Gives the grid the focus on a column of the current record's row.
    void focusCurrentRecord(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class Delegate;

    void followTable();
    void moveTableToCurrentRow();
    void editRefused(const QString &message);

    DataSource &m_source;
    TableModel *m_model = nullptr;
    Delegate *m_delegate = nullptr;
    bool m_syncing = false;        ///< set while the grid and the table are brought into line
    int m_tableChanging = 0;       ///< rows are being added, removed or moved by the table
    bool m_collectRefusal = false; ///< a refused value throws from commitEdit instead of showing at once
    QString m_refusal;
};
