/*
 * Adapts a DataSource to Qt's model interface without caching any cell. Reads go straight to the
 * table, with m_fields translating a column into a field position, and edits go straight back into
 * it. Changes reach the views through the source's signals, which connectSource() turns into Qt's
 * begin and end calls; setData() itself announces nothing, so a view learns of an edit through
 * rowChanged.
 */
#include "ui/tablemodel.h"

#include "ui/datasource.h"

TableModel::TableModel(DataSource &source, const QStringList &fieldNames, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    // Names are resolved once, so the field positions must stay the same for as long as the model
    // lives.
    for (const QString &name : fieldNames)
        m_fields.append(source.table().fieldIndex(name.toStdString()));
    connectSource();
}

void TableModel::connectSource()
{
    // Qt requires the begin call before the rows change and the end call afterwards. The source
    // must therefore emit each pair around the actual change, or views will hold wrong row
    // numbers.
    connect(&m_source, &DataSource::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&m_source, &DataSource::rowInserted, this, [this] { endInsertRows(); });
    connect(&m_source, &DataSource::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&m_source, &DataSource::rowRemoved, this, [this] { endRemoveRows(); });
    // A move from row 2 to row 5 passes 6 to Qt, and one from 5 to 2 passes 2. The two rows must
    // differ, since Qt accepts no move of a row onto itself.
    connect(&m_source, &DataSource::rowAboutToBeMoved, this, [this](int from, int to) {
        // Qt wants the row before which the moved row lands, counted before the move.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(&m_source, &DataSource::rowMoved, this, [this] { endMoveRows(); });
    connect(&m_source, &DataSource::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_source, &DataSource::reset, this, [this] { endResetModel(); });
    // A row outside the table, such as -1, is ignored; otherwise the whole row is announced,
    // whichever field changed.
    connect(&m_source, &DataSource::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so a valid parent has no children. A closed table counts as empty, which
    // also keeps data() from reading it.
    if (parent.isValid() || !m_source.table().isOpen())
        return 0;
    return m_source.table().rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const pool::Table &table = m_source.table();
    const int field = fieldOfColumn(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(table.textAt(index.row(), field));
    if (role == Qt::TextAlignmentRole) {
        const pool::FieldDef &def = table.field(field);
        // Integers go to the right even when the field definition does not ask for it.
        const bool right = def.rightAligned || def.type == pool::FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(m_source.table().field(fieldOfColumn(section)).heading);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    pool::Table &table = m_source.table();
    const int field = fieldOfColumn(index.column());
    const std::string text = value.toString().toStdString();
    // Leaving an editor without a change counts as success and returns before edit(), so the
    // record is not put into editing for nothing.
    if (table.textAt(index.row(), field) == text)
        return true;
    try {
        // edit() and setText() take no row and act on the current record, so the edited row has to
        // be made current first.
        if (table.currentRow() != index.row())
            table.moveTo(index.row());
        table.edit();
        table.setText(field, text);
    } catch (const std::exception &error) {
        // A refusal arrives as an exception and is turned into a signal here, because exceptions
        // must not travel through Qt's event handling.
        emit editRefused(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}
