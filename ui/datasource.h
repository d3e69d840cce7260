#pragma once

#include "pool/table.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class FieldLink;

/// A field name of the table definitions as bound widgets and models take it.
inline QString fieldName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

/// Connects one table to the widgets bound to it: relays the table's changes as signals and, before the
/// table posts or saves, asks every bound control to hand over the text typed into it.
class DataSource : public QObject {
    Q_OBJECT

public:
    DataSource(pool::Table &table, QObject *parent = nullptr);
    ~DataSource() override;

    pool::Table &table() const { return m_table; }

    /// Text of a field of the current record; empty while the table is closed.
    QString text(int field) const;

    void addLink(FieldLink *link);
    void removeLink(FieldLink *link);

signals:
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void currentChanged();
    void stateChanged();

private:
    class Relay;
    friend class Relay;
    void handOverTypedText();

    pool::Table &m_table;
    std::vector<FieldLink *> m_links;
    std::unique_ptr<Relay> m_relay;
};
