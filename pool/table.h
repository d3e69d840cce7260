#pragma once

#include "pool/tabledefs.h"
#include "pool/tableerror.h"
#include "pool/tablefile.h"
#include "pool/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

/// The index position that orders a table's records as they were added (see Table::setIndex).
inline constexpr int kRecordOrder = -1;

enum class TableState { Inactive, Browse, Edit, Insert };

/// How a table holds its file. ReadOnly reads it as tablefile::loadReadOnly does, changing nothing on disk so
/// that another process may have the pool open meanwhile, and never writes it: a save is an error, and
/// closing drops the changes.
enum class OpenMode { ReadWrite, ReadOnly };

/// A table's records and unsaved changes as they stood at one moment, for Table::restore.
class TableSnapshot {
public:
    TableSnapshot();
    ~TableSnapshot();
    TableSnapshot(TableSnapshot &&) noexcept;
    TableSnapshot &operator=(TableSnapshot &&) noexcept;

private:
    friend class Table;
    struct Data;
    std::unique_ptr<Data> m_data;
};

/// Told of every change of a table that a bound view shows. Rows are positions in the active index's
/// order; while a record is being added it stands as an extra row at the end.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual void aboutToInsertRow(int /*row*/) {}
    virtual void rowInserted(int /*row*/) {}
    virtual void aboutToRemoveRow(int /*row*/) {}
    virtual void rowRemoved(int /*row*/) {}
    /// The record at row `from` is about to stand at row `to` (positions after the move).
    virtual void aboutToMoveRow(int /*from*/, int /*to*/) {}
    virtual void rowMoved(int /*from*/, int /*to*/) {}
    virtual void aboutToReset() {}
    virtual void reset() {}
    virtual void rowChanged(int /*row*/) {}
    virtual void currentChanged() {}
    virtual void stateChanged() {}
    /// Asked before a post or save: a bound control hands the text typed into it to its field.
    virtual void updateRecord() {}
};

/// One pool table held in memory and kept in its file: records, a current record, an active index
/// that orders them, and a state with at most one pending record.
class Table {
public:
    explicit Table(const TableDef &definition);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const TableDef &definition() const { return m_def; }
    const std::string &name() const { return m_def.name; }

    // --- file ---
    void setFileName(std::string path);
    const std::string &fileName() const { return m_fileName; }
    /// Loads every record from the file; a missing or unreadable file fails with a TableError.
    void open(OpenMode mode = OpenMode::ReadWrite);
    /// Drops a pending record, writes the table if it changed since it was loaded or written, or if its
    /// file is missing (never when read-only), and empties it.
    void close();
    bool isOpen() const { return m_state != TableState::Inactive; }
    bool isReadOnly() const { return m_readOnly; }
    /// The store keeps no change log; the switch is only recorded.
    void setLogChanges(bool on) { m_logChanges = on; }
    bool logChanges() const { return m_logChanges; }
    /// Posts a changed pending record and drops an untouched one, then writes the whole table to its file.
    void SaveTable();
    /// True when the table holds changes that its file does not.
    bool hasUnsavedChanges() const;
    /// The records, the current record and the changes not yet saved, so that a batch of changes whose save
    /// fails can be undone with restore(). Taken between edits: a pending record is an error.
    TableSnapshot snapshot() const;
    /// Puts the table back as it was when the snapshot was taken, dropping a pending record; views are
    /// reset. Meant for changes whose save failed, which left the file as it was too.
    void restore(const TableSnapshot &snapshot);

    // --- state and editing ---
    TableState state() const { return m_state; }
    bool isEditing() const { return m_state == TableState::Edit || m_state == TableState::Insert; }
    /// Starts editing the current record; on an empty table it appends instead.
    void edit();
    /// Adds an empty record at the end, current and inserting, filled by the new-record handler.
    void append();
    /// Stores the pending record at its place in the active index.
    void post();
    void PostIfEditing();
    /// Drops the pending edit or the record being added.
    void cancel();
    /// Removes the current record; a record being added is discarded instead.
    void remove();
    /// True when the pending record was changed since it was begun.
    bool isModified() const { return m_modified; }

    // --- navigation ---
    int recordCount() const;
    /// Rows a bound grid shows: the records and, while one is being added, that one at the end.
    int rowCount() const;
    /// Position of the current record in index order, -1 when there is none.
    int currentRow() const { return m_row; }
    bool isEmpty() const { return rowCount() == 0; }
    bool eof() const { return m_eof; }
    void first();
    void next();
    /// Makes the record at a row current, as a grid does when a row gets the focus.
    void moveTo(int row);
    /// Finds the first record, in index order, whose fields equal the values exactly.
    bool locate(std::string_view fieldNames, const std::vector<std::string> &values);
    /// Makes the record with this identity (see recordIdAt) current wherever the active index puts it;
    /// false, and nothing moves, when no record has it.
    bool moveToRecord(std::uint64_t recordId);

    // --- index ---
    /// Orders the records by the index at this position of the definition, or with kRecordOrder in the
    /// order they were added, which for records loaded from the file is the file's order.
    void setIndex(int position);
    int indexPosition() const { return m_indexPosition; }

    // --- fields of the current record ---
    int fieldCount() const { return static_cast<int>(m_def.fields.size()); }
    const FieldDef &field(int position) const;
    /// Position of a named field; a name the table lacks is an error.
    int fieldIndex(std::string_view fieldName) const;

    Value value(int field) const;
    std::string text(int field) const;
    std::int32_t number(int field) const;
    Value value(std::string_view field) const { return value(fieldIndex(field)); }
    std::string text(std::string_view field) const { return text(fieldIndex(field)); }
    std::int32_t number(std::string_view field) const { return number(fieldIndex(field)); }

    void setValue(int field, Value value);
    void setText(int field, std::string_view text);
    void setNumber(int field, std::int32_t number);
    void setValue(std::string_view field, Value value) { setValue(fieldIndex(field), std::move(value)); }
    void setText(std::string_view field, std::string_view text) { setText(fieldIndex(field), text); }
    void setNumber(std::string_view field, std::int32_t number) { setNumber(fieldIndex(field), number); }

    /// A field of the current record read in place, for passes that read many fields of many records;
    /// valid until the table next changes. Absent when there is no current record.
    const Value &valueRef(int field) const;

    /// A field of any row, without moving the current record (for grids and reports).
    Value valueAt(int row, int field) const;
    std::string textAt(int row, int field) const;
    /// Identity of the record at a row, which stays with the record while it moves in the index and is
    /// never reused; 0 for a record being added and for rows past the end.
    std::uint64_t recordIdAt(int row) const;

    // --- bound views ---
    void addObserver(TableObserver *observer);
    void removeObserver(TableObserver *observer);
    /// Stops telling views of changes until the matching enableControls(), which then resets them once.
    void disableControls();
    void enableControls();

private:
    struct Record;
    friend class TableSnapshot;

    void requireOpen() const;
    void requireEditing() const;
    void checkBrowseMode();
    void flushBoundControls();
    void beginInsert();
    void storePending();
    void leaveEditState();
    /// Ends the pending edit or insert without telling the views.
    void dropPending();
    void setCurrent(int row, bool eof);
    void loadRows(std::vector<FileRow> rows);
    void writeFile();
    void clearRecords();
    /// A field of the pending record: set during the edit, or else the edited record's own.
    const Value &pendingValue(int field) const;
    const Value *currentValue(int field) const;
    /// The fields set during the edit to something other than the record holds.
    std::vector<int> changedFields() const;
    /// Where the edited record belongs in the active index once its changed fields are stored.
    int editedPosition(const std::vector<int> &changed) const;
    bool lessInIndex(const std::vector<Value> &a, std::uint64_t serialA, const std::vector<Value> &b,
                     std::uint64_t serialB) const;
    void sortRecords();
    int sortedPosition(const std::vector<Value> &values, std::uint64_t serial) const;
    static void markChangedFields(Record &record, const std::vector<int> &changed);

    template <typename Call> void notify(Call call);

    const TableDef &m_def;
    std::string m_fileName;
    TableState m_state = TableState::Inactive;
    bool m_readOnly = false;
    bool m_logChanges = true;

    std::vector<std::unique_ptr<Record>> m_records; ///< in the order they were added
    std::vector<Record *> m_order;                  ///< by the active index
    std::vector<std::int64_t> m_deletedRowIds;      ///< rows to remove from the file at the next write
    std::uint64_t m_nextSerial = 1;
    int m_indexPosition = -1;

    int m_row = -1;
    bool m_eof = true;

    /// Values of the pending record: every field of a record being added, the fields set so far of one
    /// being edited (those marked in m_touched).
    std::vector<Value> m_buffer;
    std::vector<bool> m_touched;
    Record *m_editing = nullptr; ///< record being edited; null while inserting
    bool m_modified = false;

    bool m_changedSinceWrite = false;
    FileStamp m_stamp;
    tablefile::Connection m_file; ///< the file, kept open from open() to close()

    std::vector<TableObserver *> m_observers;
    int m_controlsDisabled = 0;
    int m_silent = 0; ///< while the new-record handler fills a record
};

/// Holds back the views of a table while it lives and refreshes them once when it ends, however it ends.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Table &table)
        : m_table(table)
    {
        m_table.disableControls();
    }
    ~ControlsDisabled() { m_table.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    Table &m_table;
};

} // namespace pool
