/*
 * Holds the rows of a table file in memory, with a current row, an active sort order and at most
 * one pending edit. m_records owns the records and m_order lists them by the active index. New
 * values gather in m_buffer until storePending moves them into a record and puts it in its sorted
 * place. Navigation and index changes first settle a pending edit through checkBrowseMode. Resets,
 * insertions, moves and removals are announced to observers before and after they happen. Changes
 * go to the file through writeFile, which SaveTable and close call.
 */
#include "pool/table.h"

#include <algorithm>
#include <unordered_map>

namespace pool {

// Records are held by pointer in m_records, so their addresses stay valid for m_order and
// m_editing while others are added or removed. The serial also serves as the record id that
// recordIdAt returns.
struct Table::Record {
    std::vector<Value> values;
    std::optional<std::int64_t> rowId; ///< the file's row, none until the record is first written
    std::uint64_t serial = 0;          ///< the order in which records were added; breaks ties in every index
    bool changed = true;               ///< differs from what the file holds
    /// Fields that differ from what the file holds; empty with `changed` set means every field.
    std::vector<bool> changedFields;
};

// A full copy of the records and the cursor. The order is kept as positions, not pointers, because
// restore creates new records at other addresses.
struct TableSnapshot::Data {
    std::vector<Table::Record> records; ///< in the order they were added
    std::vector<std::size_t> order;     ///< positions in `records`, by the active index
    std::vector<std::int64_t> deletedRowIds;
    std::uint64_t nextSerial = 1;
    int indexPosition = -1;
    int row = -1;
    bool eof = true;
    bool changedSinceWrite = false;
};

// These members are defined after Data because destroying or replacing it needs its full
// definition.
TableSnapshot::TableSnapshot() = default;
TableSnapshot::~TableSnapshot() = default;
TableSnapshot::TableSnapshot(TableSnapshot &&) noexcept = default;
TableSnapshot &TableSnapshot::operator=(TableSnapshot &&) noexcept = default;

namespace {

// Lets valueRef return a reference when there is no current record; a local value would be gone by
// then.
const Value kNull{};

/// Absent values sort first; texts compare by their bytes, which for UTF-8 is code point order.
int compareValues(const Value &a, const Value &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b) ? 0 : (isNull(a) ? -1 : 1);
    // Both values must have the same type here, or std::get throws. setValue ensures this for
    // edits by converting each value to its field's type or to null.
    if (const auto *left = std::get_if<std::int32_t>(&a)) {
        const auto right = std::get<std::int32_t>(b);
        return *left < right ? -1 : (*left > right ? 1 : 0);
    }
    return std::get<std::string>(a).compare(std::get<std::string>(b));
}

std::vector<std::string> splitFieldNames(std::string_view names)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // An empty text gives one empty name, and a trailing semicolon gives an empty last one. For
    // "a;bc" the parts start at 0 and 2, and the next start, 5, lies past the size of 4 and ends
    // the loop.
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(';', start), names.size());
        parts.emplace_back(names.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Null becomes an empty text, so locate finds null fields when given "".
std::string asText(const Value &value)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    return {};
}

} // namespace

Table::Table(const TableDef &definition)
    : m_def(definition)
{
}

// Defined here, where Record is complete, so that the owned records can be destroyed.
Table::~Table() = default;

void Table::setFileName(std::string path)
{
    m_fileName = std::move(path);
}

// --- file ---

void Table::open(OpenMode mode)
{
    if (isOpen())
        return;
    if (!tablefile::exists(m_fileName))
        throw TableError(m_def.name + ": Missing data provider or data packet (\"" + m_fileName +
                         "\" does not exist)");
    const bool readOnly = mode == OpenMode::ReadOnly;
    // Loading comes before the rows and the state are touched: if it throws, the table is still
    // closed and no observer has been told of a reset.
    LoadedTable loaded =
        readOnly ? tablefile::loadReadOnly(m_def, m_fileName) : m_file.load(m_def, m_fileName);
    m_readOnly = readOnly;
    notify([](TableObserver *o) { o->aboutToReset(); });
    m_stamp = loaded.stamp;
    loadRows(std::move(loaded.rows));
    // The first defined index becomes active; -1 stands for no index, which leaves the records in
    // the order they were added.
    m_indexPosition = m_def.indexes.empty() ? -1 : 0;
    sortRecords();
    m_state = TableState::Browse;
    m_changedSinceWrite = false;
    m_row = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
    notify([](TableObserver *o) { o->reset(); });
    notify([](TableObserver *o) { o->currentChanged(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::loadRows(std::vector<FileRow> rows)
{
    clearRecords();
    m_records.reserve(rows.size());
    for (FileRow &row : rows) {
        auto record = std::make_unique<Record>();
        record->values = std::move(row.values);
        record->rowId = row.rowId;
        // Serials follow the order of the rows in the file, so rows that tie in an index keep that
        // order. The counter is not set back on a reload, so ids from an earlier opening are not
        // handed out again by it.
        record->serial = m_nextSerial++;
        record->changed = false;
        m_records.push_back(std::move(record));
    }
    m_order.reserve(m_records.size());
    for (const auto &record : m_records)
        m_order.push_back(record.get());
}

void Table::clearRecords()
{
    // The pointers in m_order go before the records they point to. The state, the current row and
    // the end flag are left to the caller.
    m_order.clear();
    m_records.clear();
    m_deletedRowIds.clear();
    m_buffer.clear();
    m_touched.clear();
    m_editing = nullptr;
    m_modified = false;
}

void Table::close()
{
    if (!isOpen())
        return;
    // A pending edit is thrown away here, whereas SaveTable posts it.
    if (isEditing())
        cancel();
    // A file that has disappeared is written again even without changes. A read-only table is
    // skipped, since writeFile would throw. If writing fails, the lines below do not run and the
    // table stays open with its records.
    if (!m_readOnly && (hasUnsavedChanges() || !tablefile::exists(m_fileName)))
        writeFile();
    m_file.close();
    notify([](TableObserver *o) { o->aboutToReset(); });
    clearRecords();
    m_state = TableState::Inactive;
    m_row = -1;
    m_eof = true;
    m_stamp = {};
    notify([](TableObserver *o) { o->reset(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::SaveTable()
{
    requireOpen();
    if (isEditing()) {
        // Must come before m_modified is read: text still waiting in a bound control sets that
        // flag only when it reaches its field. An edit or new record that is still unmodified
        // afterwards is cancelled, not saved.
        flushBoundControls();
        if (m_modified)
            post();
        else
            cancel();
    }
    writeFile();
}

bool Table::hasUnsavedChanges() const
{
    // Values of an edit in progress do not count until storePending has stored them.
    return m_changedSinceWrite || !m_deletedRowIds.empty();
}

TableSnapshot Table::snapshot() const
{
    requireOpen();
    // The snapshot has no place for the edit buffer, so a pending edit could not be restored.
    if (isEditing())
        throw TableError(m_def.name + ": Cannot take a snapshot while a record is being edited");
    auto data = std::make_unique<TableSnapshot::Data>();
    // Finds the position of each record from its pointer, to turn m_order into numbers without a
    // search for every row.
    std::unordered_map<const Record *, std::size_t> positions;
    data->records.reserve(m_records.size());
    for (const auto &record : m_records) {
        positions.emplace(record.get(), data->records.size());
        data->records.push_back(*record);
    }
    data->order.reserve(m_order.size());
    for (const Record *record : m_order)
        data->order.push_back(positions.at(record));
    data->deletedRowIds = m_deletedRowIds;
    data->nextSerial = m_nextSerial;
    data->indexPosition = m_indexPosition;
    data->row = m_row;
    data->eof = m_eof;
    data->changedSinceWrite = m_changedSinceWrite;
    TableSnapshot snapshot;
    snapshot.m_data = std::move(data);
    return snapshot;
}

void Table::restore(const TableSnapshot &snapshot)
{
    requireOpen();
    // The snapshot must be one that snapshot() filled; a default-constructed one has no data to
    // read.
    const TableSnapshot::Data &data = *snapshot.m_data;
    notify([](TableObserver *o) { o->aboutToReset(); });
    // This also drops a pending edit, so restoring is allowed in the middle of one, and the state
    // goes back to browsing.
    clearRecords();
    m_state = TableState::Browse;
    m_records.reserve(data.records.size());
    // The records are copied, not moved, so the same snapshot can be restored more than once.
    for (const Record &record : data.records)
        m_records.push_back(std::make_unique<Record>(record));
    m_order.reserve(data.order.size());
    for (std::size_t position : data.order)
        m_order.push_back(m_records[position].get());
    m_deletedRowIds = data.deletedRowIds;
    m_nextSerial = data.nextSerial;
    m_indexPosition = data.indexPosition;
    m_row = data.row;
    m_eof = data.eof;
    m_changedSinceWrite = data.changedSinceWrite;
    notify([](TableObserver *o) { o->reset(); });
    notify([](TableObserver *o) { o->currentChanged(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::writeFile()
{
    if (m_readOnly)
        throw TableError(m_def.name + ": \"" + m_fileName +
                         "\" was opened read-only and is not written; its changes stay in memory");
    // The rows point into the records instead of copying their values, so m_records must not
    // change until the save returns. A null list of changed fields stands for the whole record.
    std::vector<RowToWrite> rows;
    rows.reserve(m_records.size());
    for (const auto &record : m_records)
        rows.push_back(RowToWrite{record->rowId, &record->values, record->changed,
                                  record->changedFields.empty() ? nullptr : &record->changedFields});
    // If this throws, the change flags and deleted row ids are still in place, and the next
    // attempt sends the same changes again.
    const WrittenTable written = m_file.save(m_def, m_fileName, m_stamp, rows, m_deletedRowIds);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        // Row ids come back in the order the rows were sent, which is that of m_records and not
        // the sorted m_order.
        m_records[i]->rowId = written.rowIds[i];
        m_records[i]->changed = false;
        m_records[i]->changedFields.clear();
    }
    m_deletedRowIds.clear();
    m_changedSinceWrite = false;
    m_stamp = written.stamp;
}

// --- state and editing ---

void Table::edit()
{
    requireOpen();
    if (isEditing())
        return;
    // An empty table has no record to edit, so editing starts a new one.
    if (recordCount() == 0) {
        append();
        return;
    }
    m_editing = m_order[static_cast<std::size_t>(m_row)];
    // The record's own values stand for every field not set during the edit, so none is copied.
    m_buffer.assign(m_def.fields.size(), Value{});
    // Needed to tell a field set to null from one that was not set, since both are null in the
    // buffer.
    m_touched.assign(m_def.fields.size(), false);
    m_modified = false;
    m_state = TableState::Edit;
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::append()
{
    requireOpen();
    // Settles an edit in progress first, because there is one buffer for both editing and
    // inserting.
    checkBrowseMode();
    beginInsert();
    if (m_def.newRecord) {
        // Each setValue in newRecord would notify the observers; they are kept silent and hear of
        // the filled row once, afterwards. The counter must also come down when newRecord throws,
        // or they would stay silent for good.
        ++m_silent;
        try {
            m_def.newRecord(*this);
        } catch (...) {
            --m_silent;
            throw;
        }
        --m_silent;
        const int row = m_row;
        notify([row](TableObserver *o) { o->rowChanged(row); });
    }
    // Default values do not count as changes: a new record nobody typed into is cancelled, not
    // stored, by the next move or save.
    m_modified = false;
}

void Table::beginInsert()
{
    // The pending row stands after the last record: with 5 records it is row 5. It is not in
    // m_order yet, and rowCount adds it while the state is Insert.
    const int row = recordCount();
    notify([row](TableObserver *o) { o->aboutToInsertRow(row); });
    m_buffer.assign(m_def.fields.size(), Value{});
    // With no record behind the buffer, pendingValue reads every field from the buffer itself.
    m_editing = nullptr;
    m_modified = false;
    m_state = TableState::Insert;
    m_row = row;
    m_eof = false;
    notify([row](TableObserver *o) { o->rowInserted(row); });
    notify([](TableObserver *o) { o->currentChanged(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::post()
{
    requireOpen();
    requireEditing();
    // Typed text has to reach the buffer before storePending compares it with the record.
    flushBoundControls();
    storePending();
}

void Table::PostIfEditing()
{
    if (isEditing())
        post();
}

// Moves the buffer into a record and the record to its sorted place. The old values stay in the
// record until the place is found, because the search relies on m_order still being sorted by
// them.
void Table::storePending()
{
    const int from = m_row;
    const bool inserting = m_state == TableState::Insert;
    const std::vector<int> changed = inserting ? std::vector<int>{} : changedFields();
    // Setting fields to the values they already had leaves the record unmarked, so it causes no
    // write.
    if (!inserting && changed.empty()) {
        leaveEditState();
        return;
    }
    auto created = inserting ? std::make_unique<Record>() : nullptr;
    Record *record = inserting ? created.get() : m_editing;
    // The serial is needed before the search below, as it decides the place among equal keys.
    if (inserting)
        record->serial = m_nextSerial++;

    const int place = inserting ? sortedPosition(m_buffer, record->serial) : editedPosition(changed);
    // While editing, the record still stands at `from` among the others.
    const int to = !inserting && place > from ? place - 1 : place;
    // Taking the record out shifts later ones down by one: a record at row 2 whose place is found
    // as 5 ends at row 4. A place before its own row needs no correction.
    if (from != to)
        notify([from, to](TableObserver *o) { o->aboutToMoveRow(from, to); });
    if (inserting) {
        m_records.push_back(std::move(created));
        m_order.insert(m_order.begin() + to, record);
        record->values = std::move(m_buffer);
    } else {
        // Must run before `changed` is set below. A record marked as changed with no field list
        // means every field, so a clean record would lose the chance to list just the edited ones.
        markChangedFields(*record, changed);
        if (from != to) {
            // The target row already allows for this removal, so the insertion must follow it.
            m_order.erase(m_order.begin() + from);
            m_order.insert(m_order.begin() + to, record);
        }
        for (int field : changed)
            record->values[static_cast<std::size_t>(field)] =
                std::move(m_buffer[static_cast<std::size_t>(field)]);
    }
    record->changed = true;
    m_changedSinceWrite = true;
    m_row = to;
    // The pending row becomes a record before views hear of the move, so the row count they see is final.
    dropPending();
    if (from != to)
        notify([from, to](TableObserver *o) { o->rowMoved(from, to); });
    notify([to](TableObserver *o) { o->rowChanged(to); });
    notify([](TableObserver *o) { o->currentChanged(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

std::vector<int> Table::changedFields() const
{
    std::vector<int> changed;
    for (std::size_t i = 0; i < m_buffer.size(); ++i) {
        // Works only during an edit of an existing record: on an insert m_editing is null and
        // m_touched is not filled.
        if (m_touched[i] && m_buffer[i] != m_editing->values[i])
            changed.push_back(static_cast<int>(i));
    }
    return changed;
}

int Table::editedPosition(const std::vector<int> &changed) const
{
    const auto inActiveIndex = [this](int field) {
        if (m_indexPosition < 0)
            return false;
        const IndexDef &index = m_def.indexes[static_cast<std::size_t>(m_indexPosition)];
        const auto holds = [field](const std::vector<int> &fields) {
            return std::find(fields.begin(), fields.end(), field) != fields.end();
        };
        // Tie-breaking fields also decide the order, so a change to one can move the record.
        return holds(index.fieldPositions) || holds(index.tieFieldPositions);
    };
    // A record keeps its place while no field the index orders by changes.
    if (std::none_of(changed.begin(), changed.end(), inActiveIndex))
        return m_row;
    // The search needs a full set of values, so the edited ones are laid over a copy. The result
    // still counts the record at its old row, which storePending corrects.
    std::vector<Value> values = m_editing->values;
    for (int field : changed)
        values[static_cast<std::size_t>(field)] = m_buffer[static_cast<std::size_t>(field)];
    return sortedPosition(values, m_editing->serial);
}

void Table::markChangedFields(Record &record, const std::vector<int> &changed)
{
    if (!record.rowId || (record.changed && record.changedFields.empty()))
        return; // the file does not hold the record yet, or every field is to be written anyway
    // Flags from earlier edits are kept, so several edits between two writes add up to one list.
    record.changedFields.resize(record.values.size());
    for (int field : changed)
        record.changedFields[static_cast<std::size_t>(field)] = true;
}

void Table::leaveEditState()
{
    dropPending();
    notify([](TableObserver *o) { o->stateChanged(); });
}

// Tells no observer, so that callers can put it between the two halves of a move or removal and
// notify when the rows are final.
void Table::dropPending()
{
    m_buffer.clear();
    m_touched.clear();
    m_editing = nullptr;
    m_modified = false;
    m_state = TableState::Browse;
}

void Table::cancel()
{
    requireOpen();
    if (m_state == TableState::Insert) {
        const int row = m_row;
        notify([row](TableObserver *o) { o->aboutToRemoveRow(row); });
        const int count = recordCount();
        // Cancelling an insert makes the last record current, not the one that was current before
        // append.
        m_row = count == 0 ? -1 : count - 1;
        m_eof = count == 0;
        // Views hear nothing between the two halves of the removal.
        dropPending();
        notify([row](TableObserver *o) { o->rowRemoved(row); });
        notify([](TableObserver *o) { o->currentChanged(); });
        notify([](TableObserver *o) { o->stateChanged(); });
    } else if (m_state == TableState::Edit) {
        leaveEditState();
        const int row = m_row;
        // Views may have shown the pending values, so they must read the old ones again.
        notify([row](TableObserver *o) { o->rowChanged(row); });
    }
}

void Table::remove()
{
    requireOpen();
    // A new record that was never stored has nothing to delete, so dropping it is enough.
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (recordCount() == 0)
        throw TableError("Cannot perform this operation on an empty dataset");
    const int row = m_row;
    notify([row](TableObserver *o) { o->aboutToRemoveRow(row); });
    Record *record = m_order[static_cast<std::size_t>(row)];
    m_order.erase(m_order.begin() + row);
    // Only a record the file already holds needs deleting there; one added since the last write
    // just disappears.
    if (record->rowId)
        m_deletedRowIds.push_back(*record->rowId);
    m_changedSinceWrite = true;
    // This destroys the record, so it must come after m_order has let go of it and its row id has
    // been read.
    m_records.erase(std::find_if(m_records.begin(), m_records.end(),
                                 [record](const auto &owned) { return owned.get() == record; }));
    const int count = recordCount();
    // The following record moves up into the row. Removing row 4 of 5 records gives min(4, 3) = 3,
    // the new last one, and removing the only record gives -1.
    m_row = std::min(row, count - 1);
    m_eof = count == 0;
    notify([row](TableObserver *o) { o->rowRemoved(row); });
    notify([](TableObserver *o) { o->currentChanged(); });
}

void Table::checkBrowseMode()
{
    if (!isEditing())
        return;
    flushBoundControls();
    // Calls storePending rather than post, as the controls have just been flushed. An edit without
    // changes is cancelled, so merely moving on does not add an empty record.
    if (m_modified)
        storePending();
    else
        cancel();
}

// --- navigation ---

int Table::recordCount() const
{
    return static_cast<int>(m_order.size());
}

int Table::rowCount() const
{
    return recordCount() + (m_state == TableState::Insert ? 1 : 0);
}

void Table::setCurrent(int row, bool eof)
{
    const bool moved = row != m_row;
    m_row = row;
    m_eof = eof;
    // A change of the end flag alone is not announced.
    if (moved)
        notify([](TableObserver *o) { o->currentChanged(); });
}

void Table::first()
{
    requireOpen();
    checkBrowseMode();
    setCurrent(m_order.empty() ? -1 : 0, m_order.empty());
}

void Table::next()
{
    requireOpen();
    checkBrowseMode();
    // On the last record the row stays and just the end flag is set, so a loop from first() until
    // that flag visits the last record too.
    if (m_row + 1 < recordCount())
        setCurrent(m_row + 1, false);
    else
        m_eof = true;
}

void Table::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    // An empty table must return here, because std::clamp needs an upper bound that is not below
    // the lower one.
    if (m_order.empty())
        return;
    setCurrent(std::clamp(row, 0, recordCount() - 1), false);
}

bool Table::locate(std::string_view fieldNames, const std::vector<std::string> &values)
{
    requireOpen();
    const std::vector<std::string> names = splitFieldNames(fieldNames);
    if (names.size() != values.size())
        throw TableError(m_def.name + ": Locate needs one value for each of the fields " +
                         std::string(fieldNames));
    // The names are looked up before the pending edit is settled, so an unknown field throws with
    // that edit still open.
    std::vector<int> fields;
    for (const std::string &name : names)
        fields.push_back(fieldIndex(name));
    checkBrowseMode();
    // Searches in the active order and stops at the first match; without one the current row is
    // not moved. Values are compared as exact text, so the number 7 matches "7" but not "07".
    for (int row = 0; row < recordCount(); ++row) {
        const auto &record = m_order[static_cast<std::size_t>(row)]->values;
        bool match = true;
        for (std::size_t i = 0; i < fields.size() && match; ++i)
            match = asText(record[static_cast<std::size_t>(fields[i])]) == values[i];
        if (match) {
            setCurrent(row, false);
            return true;
        }
    }
    return false;
}

bool Table::moveToRecord(std::uint64_t recordId)
{
    requireOpen();
    checkBrowseMode();
    const auto found = std::find_if(m_order.begin(), m_order.end(),
                                    [recordId](const Record *record) { return record->serial == recordId; });
    // 0 is what recordIdAt returns for a row without a record, so it is never found.
    if (recordId == 0 || found == m_order.end())
        return false;
    setCurrent(static_cast<int>(found - m_order.begin()), false);
    return true;
}

// --- index ---

void Table::setIndex(int position)
{
    requireOpen();
    if (position < kRecordOrder || position >= static_cast<int>(m_def.indexes.size()))
        throw TableError(m_def.name + ": Index " + std::to_string(position) + " out of range");
    checkBrowseMode();
    if (position == m_indexPosition)
        return;
    // Sorting changes row numbers, so the current record is remembered by its pointer and looked
    // up again afterwards.
    Record *current = m_row >= 0 ? m_order[static_cast<std::size_t>(m_row)] : nullptr;
    notify([](TableObserver *o) { o->aboutToReset(); });
    m_indexPosition = position;
    sortRecords();
    m_row =
        current ? static_cast<int>(std::find(m_order.begin(), m_order.end(), current) - m_order.begin()) : -1;
    notify([](TableObserver *o) { o->reset(); });
    notify([](TableObserver *o) { o->currentChanged(); });
}

// Orders two records by the active index, then by its tie fields, then by serial. Different
// records have different serials, so no two compare equal, and a record's place is unambiguous.
bool Table::lessInIndex(const std::vector<Value> &a, std::uint64_t serialA, const std::vector<Value> &b,
                        std::uint64_t serialB) const
{
    if (m_indexPosition >= 0) {
        const IndexDef &index = m_def.indexes[static_cast<std::size_t>(m_indexPosition)];
        const auto compareOn = [&](int field) {
            const auto position = static_cast<std::size_t>(field);
            return compareValues(a[position], b[position]);
        };
        for (int field : index.fieldPositions) {
            // A descending index reverses its own fields, which also puts nulls last; the tie
            // fields below are ascending in either case.
            if (const int order = compareOn(field))
                return index.descending ? order > 0 : order < 0;
        }
        for (int field : index.tieFieldPositions) {
            if (const int order = compareOn(field))
                return order < 0;
        }
    }
    return serialA < serialB;
}

void Table::sortRecords()
{
    // std::sort does not keep equal elements in order, but the serial in the comparison leaves
    // none equal.
    std::sort(m_order.begin(), m_order.end(), [this](const Record *a, const Record *b) {
        return lessInIndex(a->values, a->serial, b->values, b->serial);
    });
}

int Table::sortedPosition(const std::vector<Value> &values, std::uint64_t serial) const
{
    // The binary search requires m_order to be sorted by the active index already. Values that
    // belong after every record give recordCount().
    const auto place =
        std::lower_bound(m_order.begin(), m_order.end(), &values,
                         [this, serial](const Record *record, const std::vector<Value> *probe) {
                             return lessInIndex(record->values, record->serial, *probe, serial);
                         });
    return static_cast<int>(place - m_order.begin());
}

// --- fields ---

const FieldDef &Table::field(int position) const
{
    if (position < 0 || position >= fieldCount())
        throw TableError(m_def.name + ": Field index " + std::to_string(position) + " out of range");
    return m_def.fields[static_cast<std::size_t>(position)];
}

int Table::fieldIndex(std::string_view fieldName) const
{
    const int position = m_def.fieldIndex(fieldName);
    if (position < 0)
        throw TableError(m_def.name + ": Field '" + std::string(fieldName) + "' not found");
    return position;
}

const Value &Table::pendingValue(int fieldPosition) const
{
    const auto position = static_cast<std::size_t>(fieldPosition);
    // The test of m_editing comes first because m_touched is empty during an insert and must not
    // be read then.
    return m_editing && !m_touched[position] ? m_editing->values[position] : m_buffer[position];
}

const Value *Table::currentValue(int fieldPosition) const
{
    if (isEditing())
        return &pendingValue(fieldPosition);
    if (m_row >= 0 && m_row < recordCount())
        return &m_order[static_cast<std::size_t>(m_row)]->values[static_cast<std::size_t>(fieldPosition)];
    return nullptr;
}

Value Table::value(int fieldPosition) const
{
    requireOpen();
    // Called just for its range check, which throws before the position is used.
    field(fieldPosition);
    const Value *current = currentValue(fieldPosition);
    return current ? *current : Value{};
}

// The reference points into the record or the edit buffer, so it must not be kept past an edit, a
// post or a removal.
const Value &Table::valueRef(int fieldPosition) const
{
    requireOpen();
    field(fieldPosition);
    const Value *current = currentValue(fieldPosition);
    return current ? *current : kNull;
}

std::string Table::text(int fieldPosition) const
{
    requireOpen();
    field(fieldPosition);
    const Value *current = currentValue(fieldPosition);
    return current ? asText(*current) : std::string();
}

std::int32_t Table::number(int fieldPosition) const
{
    requireOpen();
    field(fieldPosition);
    const Value *current = currentValue(fieldPosition);
    // No current record and null both read as 0, so a caller that must tell them from a real 0 has
    // to use value().
    if (!current || isNull(*current))
        return 0;
    if (const auto *number = std::get_if<std::int32_t>(current))
        return *number;
    const std::string &text = std::get<std::string>(*current);
    if (const auto parsed = parseWholeNumber(text))
        return *parsed;
    throw TableError("'" + text + "' is not a valid integer value for field '" + field(fieldPosition).name +
                     "'");
}

void Table::setValue(int fieldPosition, Value newValue)
{
    requireOpen();
    const FieldDef &def = field(fieldPosition);
    requireEditing();
    // The value is checked and converted in full before the buffer is touched, so one that is
    // refused leaves the edit as it was. Empty text becomes null in either kind of field.
    if (def.type == FieldType::Integer) {
        if (const auto *text = std::get_if<std::string>(&newValue)) {
            if (text->empty()) {
                newValue = std::monostate{};
            } else if (const auto parsed = parseWholeNumber(*text)) {
                newValue = *parsed;
            } else {
                throw TableError("'" + *text + "' is not a valid integer value for field '" + def.name + "'");
            }
        }
    } else {
        if (const auto *number = std::get_if<std::int32_t>(&newValue))
            newValue = std::to_string(*number);
        if (auto *text = std::get_if<std::string>(&newValue)) {
            // The file refuses to load text that is not UTF-8, so it never gets that far.
            if (!isValidUtf8(*text))
                throw TableError("The text given for field '" + def.name + "' is not valid UTF-8");
            if (text->empty())
                newValue = std::monostate{};
            else if (characterCount(*text) > static_cast<std::size_t>(def.size))
                *text = std::string(cutToCharacters(*text, static_cast<std::size_t>(def.size)));
        }
    }
    m_buffer[static_cast<std::size_t>(fieldPosition)] = std::move(newValue);
    // Inserts need no such mark, since their whole buffer becomes the record.
    if (m_editing)
        m_touched[static_cast<std::size_t>(fieldPosition)] = true;
    m_modified = true;
    const int row = m_row;
    notify([row](TableObserver *o) { o->rowChanged(row); });
}

void Table::setText(int fieldPosition, std::string_view newText)
{
    setValue(fieldPosition, Value(std::string(newText)));
}

void Table::setNumber(int fieldPosition, std::int32_t newNumber)
{
    setValue(fieldPosition, Value(newNumber));
}

Value Table::valueAt(int row, int fieldPosition) const
{
    requireOpen();
    field(fieldPosition);
    // Comes before the range check because a new record's row equals recordCount() and would be
    // refused there.
    if (isEditing() && row == m_row)
        return pendingValue(fieldPosition);
    if (row < 0 || row >= recordCount())
        return kNull;
    return m_order[static_cast<std::size_t>(row)]->values[static_cast<std::size_t>(fieldPosition)];
}

std::string Table::textAt(int row, int fieldPosition) const
{
    return asText(valueAt(row, fieldPosition));
}

std::uint64_t Table::recordIdAt(int row) const
{
    // The row of a new, unposted record also gives 0, as it has no serial yet.
    if (row < 0 || row >= recordCount())
        return 0;
    return m_order[static_cast<std::size_t>(row)]->serial;
}

// --- checks ---

void Table::requireOpen() const
{
    if (!isOpen())
        throw TableError(m_def.name + ": Cannot perform this operation on a closed dataset");
}

void Table::requireEditing() const
{
    if (!isEditing())
        throw TableError(m_def.name + ": Dataset not in edit or insert mode");
}

// --- bound views ---

void Table::addObserver(TableObserver *observer)
{
    m_observers.push_back(observer);
}

void Table::removeObserver(TableObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Table::disableControls()
{
    // Counts nested calls; each needs its own enableControls before views are refreshed again.
    ++m_controlsDisabled;
}

void Table::enableControls()
{
    // An extra call without a matching disableControls does nothing. When the last one is undone,
    // views get a full reset, because they missed the single changes in between.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    notify([](TableObserver *o) { o->aboutToReset(); });
    notify([](TableObserver *o) { o->reset(); });
    notify([](TableObserver *o) { o->currentChanged(); });
    notify([](TableObserver *o) { o->stateChanged(); });
}

void Table::flushBoundControls()
{
    // Typed text reaches its field before every post, even while views are not being refreshed.
    const std::vector<TableObserver *> observers = m_observers;
    // Setting fields from here can lead back into notify, so the loop runs over a copy of the list
    // that observers may change meanwhile.
    for (TableObserver *observer : observers)
        observer->updateRecord();
}

template <typename Call> void Table::notify(Call call)
{
    // Either counter silences all notifications; flushBoundControls ignores both, as it collects
    // input and does not refresh views.
    if (m_controlsDisabled > 0 || m_silent > 0)
        return;
    const std::vector<TableObserver *> observers = m_observers;
    // An observer may remove itself or others during the call. One that is removed is still in
    // this copy, so it must stay alive until the round is over.
    for (TableObserver *observer : observers)
        call(observer);
}

} // namespace pool
