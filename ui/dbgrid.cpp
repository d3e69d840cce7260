#include "ui/dbgrid.h"

#include "pool/tableerror.h"
#include "ui/datasource.h"
#include "ui/errorguard.h"
#include "ui/rowindicatorheader.h"
#include "ui/tablemodel.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

/// Remembers the cell editor it opened, so the grid can hand its text over on demand.
class DbGrid::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        return m_editor;
    }

    QWidget *openEditor() const { return m_editor && m_editor->isVisible() ? m_editor.data() : nullptr; }

private:
    mutable QPointer<QWidget> m_editor;
};

DbGrid::DbGrid(DataSource &source, const QStringList &fieldNames, QWidget *parent)
    : QTableView(parent)
    , m_source(source)
    , m_delegate(new Delegate(this))
{
    // The count of changes under way goes up before the model hears of a change and down after it: the
    // view moves its focus off a row being removed, and that must not move the table in turn.
    const auto begin = [this] { ++m_tableChanging; };
    connect(&m_source, &DataSource::rowAboutToBeInserted, this, begin);
    connect(&m_source, &DataSource::rowAboutToBeRemoved, this, begin);
    connect(&m_source, &DataSource::rowAboutToBeMoved, this, begin);
    connect(&m_source, &DataSource::aboutToReset, this, begin);
    m_model = new TableModel(source, fieldNames, this);
    const auto end = [this] { --m_tableChanging; };
    connect(&m_source, &DataSource::rowInserted, this, end);
    connect(&m_source, &DataSource::rowRemoved, this, end);
    connect(&m_source, &DataSource::rowMoved, this, end);
    connect(&m_source, &DataSource::reset, this, end);
    setVerticalHeader(new RowIndicatorHeader(source, this));
    setItemDelegate(m_delegate);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(m_model, &TableModel::editRefused, this, &DbGrid::editRefused);
    connect(&m_source, &DataSource::currentChanged, this, &DbGrid::followTable);
    connect(&m_source, &DataSource::reset, this, &DbGrid::followTable);
    followTable();
}

DbGrid::~DbGrid() = default;

void DbGrid::commitEdit()
{
    QWidget *editor = m_delegate->openEditor();
    if (!editor)
        return;
    m_refusal.clear();
    {
        const QScopedValueRollback<bool> collect(m_collectRefusal, true);
        commitData(editor);
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!m_refusal.isEmpty())
        throw pool::TableError(m_refusal.toStdString());
}

void DbGrid::discardEdit()
{
    if (QWidget *editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DbGrid::focusCurrentRecord(int column)
{
    const int row = m_source.table().currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        setCurrentIndex(m_model->index(row, column));
    }
    setFocus(Qt::OtherFocusReason);
}

void DbGrid::editRefused(const QString &message)
{
    if (m_collectRefusal)
        m_refusal = message;
    else
        showError(this, message);
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base hands over the text of the cell being left before the table moves.
    QTableView::currentChanged(current, previous);
    if (m_syncing || m_tableChanging > 0 || !current.isValid() ||
        (previous.isValid() && previous.row() == current.row()))
        return;
    runGuarded(this, [this] { moveTableToCurrentRow(); });
    followTable();
}

void DbGrid::moveTableToCurrentRow()
{
    const QScopedValueRollback<bool> guard(m_syncing, true);
    pool::Table &table = m_source.table();
    if (!table.isOpen())
        return;
    if (table.isEditing()) {
        if (table.isModified())
            table.post();
        else
            table.cancel();
    }
    // A posted record may have moved to its sorted place; the focused cell moved along with its own record.
    const int row = currentIndex().row();
    if (row >= 0 && row < table.recordCount() && row != table.currentRow())
        table.moveTo(row);
}

void DbGrid::followTable()
{
    if (m_syncing || m_tableChanging > 0)
        return;
    const pool::Table &table = m_source.table();
    const int row = table.isOpen() ? table.currentRow() : -1;
    const QModelIndex current = currentIndex();
    if (row < 0 || row >= m_model->rowCount() || (current.isValid() && current.row() == row))
        return;
    // A cell can still be open here only when something other than the grid moved the table; its text
    // belonged to the record left behind.
    discardEdit();
    const QScopedValueRollback<bool> guard(m_syncing, true);
    setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
}
