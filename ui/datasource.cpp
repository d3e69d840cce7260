/*
 * Stands between one table and its bound controls, with traffic in both directions. Table
 * notifications reach the private Relay, which emits the matching signal; a request to update the
 * record instead runs straight through the registered links. The table is held by reference and
 * must outlive the data source.
 */
#include "ui/datasource.h"

#include "ui/fieldlink.h"

#include <algorithm>

/// Turns the table's notifications into the data source's signals.
class DataSource::Relay : public pool::TableObserver {
public:
    explicit Relay(DataSource &source)
        : m_source(source)
    {
    }

    void aboutToInsertRow(int row) override { emit m_source.rowAboutToBeInserted(row); }
    void rowInserted(int row) override { emit m_source.rowInserted(row); }
    void aboutToRemoveRow(int row) override { emit m_source.rowAboutToBeRemoved(row); }
    void rowRemoved(int row) override { emit m_source.rowRemoved(row); }
    void aboutToMoveRow(int from, int to) override { emit m_source.rowAboutToBeMoved(from, to); }
    void rowMoved(int from, int to) override { emit m_source.rowMoved(from, to); }
    void aboutToReset() override { emit m_source.aboutToReset(); }
    void reset() override { emit m_source.reset(); }
    void rowChanged(int row) override { emit m_source.rowChanged(row); }
    void currentChanged() override { emit m_source.currentChanged(); }
    void stateChanged() override { emit m_source.stateChanged(); }
    void updateRecord() override { m_source.handOverTypedText(); }

private:
    DataSource &m_source;
};

DataSource::DataSource(pool::Table &table, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_relay(std::make_unique<Relay>(*this))
{
    m_table.addObserver(m_relay.get());
}

DataSource::~DataSource()
{
    // The relay is destroyed only after this body, so the table lets go of its pointer while the
    // relay still exists.
    m_table.removeObserver(m_relay.get());
}

QString DataSource::text(int field) const
{
    if (!m_table.isOpen() || field < 0)
        return {};
    return QString::fromStdString(m_table.text(field));
}

void DataSource::addLink(FieldLink *link)
{
    m_links.push_back(link);
}

// Takes out every occurrence of the link, and does nothing if it was not registered.
void DataSource::removeLink(FieldLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

// Walks a copy, so a link added or removed during a hand-over cannot upset the loop. An exception
// from one link leaves the later ones unasked.
void DataSource::handOverTypedText()
{
    // Called directly rather than through signals: a refused value must end the post with its error.
    const std::vector<FieldLink *> links = m_links;
    for (FieldLink *link : links)
        link->handOver();
}
