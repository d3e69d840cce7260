/*
 * Puts a tick column in front of a table model's field columns and keeps the ticks in a hash of
 * its own. The base class is built over the three bound fields, so a request for column 1 or
 * higher goes on to it with the column lowered by one, while column 0 is answered here. Reading or
 * writing a tick first turns the row number into the id of the record now in that row. Ticks from
 * a view come in through setData and those from code through the two setters, and both ways end in
 * setCheckValue, which stores the value and signals the change.
 */
#include "ui/playercheckmodel.h"

#include "pool/tabledefs.h"
#include "ui/datasource.h"

namespace {

/// The grid's columns: the check column is bound to no field.
struct Column {
    const char *componentName;
    std::string_view field;
};

// The order is binding: the unbound entry must come first because kCheckColumn is 0, and the bound
// ones must follow without a gap because fieldIndex only subtracts one.
constexpr Column kColumns[] = {
    {"PlayersGridViewSelected", {}},
    {"PlayersGridViewLastName", pool::fields::kLastName},
    {"PlayersGridViewFirstName", pool::fields::kFirstName},
    {"PlayersGridViewPoints", pool::fields::kPoints},
};

QStringList boundFields()
{
    QStringList fields;
    for (const Column &column : kColumns) {
        if (!column.field.empty())
            fields.append(fieldName(column.field));
    }
    return fields;
}

} // namespace

PlayerCheckModel::PlayerCheckModel(DataSource &source, QObject *parent)
    : TableModel(source, boundFields(), parent)
{
    // The dialog only reads the players; their names and points are not edited here.
    setEditable(false);
}

const QStringList &PlayerCheckModel::columnNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Column &column : kColumns)
            list.append(QString::fromUtf8(column.componentName));
        return list;
    }();
    return names;
}

quint64 PlayerCheckModel::recordAt(int row) const
{
    return source().table().recordIdAt(row);
}

QString PlayerCheckModel::checkValue(int row) const
{
    return m_checks.value(recordAt(row));
}

void PlayerCheckModel::setCheckValue(int row, const QString &value)
{
    const quint64 record = recordAt(row);
    // Id 0 counts as no record; storing under it would make all such rows share one tick.
    if (record == 0)
        return;
    m_checks.insert(record, value);
    const QModelIndex cell = index(row, kCheckColumn);
    // Both roles are signalled because data() derives both from the stored value.
    emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::EditRole});
}

void PlayerCheckModel::setAllCheckValues(const QString &value)
{
    for (int row = 0; row < rowCount(); ++row)
        setCheckValue(row, value);
}

// Points, column 3 here, becomes column 2. The check column would become -1, so callers must deal
// with it before they come here.
QModelIndex PlayerCheckModel::fieldIndex(const QModelIndex &index) const
{
    // The base model knows the field columns only; they stand one place to the right here.
    return TableModel::index(index.row(), index.column() - 1);
}

int PlayerCheckModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TableModel::columnCount(parent) + 1;
}

QVariant PlayerCheckModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before rows went away can point past the end, so the row is compared with
    // the present count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.column() != kCheckColumn)
        return TableModel::data(fieldIndex(index), role);
    // Only "Y" shows as checked, so "N" and a value never set look alike; Qt::EditRole still tells
    // them apart.
    if (role == Qt::CheckStateRole)
        return checkValue(index.row()) == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::EditRole)
        return checkValue(index.row());
    return {};
}

QVariant PlayerCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Answered here for every role, since the shift below would ask the base class for section -1.
    if (orientation == Qt::Horizontal && section == kCheckColumn)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (orientation == Qt::Horizontal)
        return TableModel::headerData(section - 1, orientation, role);
    // Rows are not shifted, so vertical sections keep their number.
    return TableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PlayerCheckModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == kCheckColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return TableModel::flags(fieldIndex(index));
}

bool PlayerCheckModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != kCheckColumn)
        return false;
    if (role == Qt::CheckStateRole) {
        // Any state but Qt::Checked is stored as "N", a partial check included.
        setCheckValue(index.row(), value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N"));
        return true;
    }
    const QString text = value.toString();
    if (role == Qt::EditRole && (text == QLatin1String("Y") || text == QLatin1String("N"))) {
        setCheckValue(index.row(), text);
        return true;
    }
    return false;
}
