#pragma once

#include "pool/tabledefs.h"
#include "pool/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The pool's file format: each table file is an SQLite 3 database holding that one table, its columns
/// the table's fields in order, declared TEXT(n) or INTEGER, NULL for a field never given a value.
namespace pool {

/// What a file looked like when we last read or wrote it; a write changes only the rows that changed
/// when the file still looks that way, and rewrites every row otherwise.
struct FileStamp {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint32_t changeCounter = 0;

    bool operator==(const FileStamp &) const = default;
};

struct FileRow {
    std::int64_t rowId = 0; ///< any 64-bit number, 0 and negative numbers included
    std::vector<Value> values;
};

/// A row handed to a write: its values, and whether they differ from what the file holds.
struct RowToWrite {
    /// The file's row; none for a row the file does not hold yet. Every number is a possible row id.
    std::optional<std::int64_t> rowId;
    const std::vector<Value> *values = nullptr;
    bool changed = true;
    /// The fields that changed, when known; a write then touches only those columns (and no index whose
    /// columns stayed the same).
    const std::vector<bool> *changedFields = nullptr;
};

struct LoadedTable {
    std::vector<FileRow> rows;
    FileStamp stamp;
};

struct WrittenTable {
    std::vector<std::int64_t> rowIds; ///< the file's row id of each row handed over, in the same order
    FileStamp stamp;
};

namespace tablefile {

/// The format version this program writes; files of a newer version are refused and left untouched.
constexpr int kFormatVersion = 1;
/// Marks the database as a pool table file ("Tarv").
constexpr std::int32_t kApplicationId = 0x54617276;

bool exists(const std::string &path);

/// Reads a whole table; fails with a TableError naming the file and what is wrong with it.
LoadedTable load(const TableDef &def, const std::string &path);

/// Reads a whole table as load() does, changing nothing on disk, so that another process may have the pool
/// open meanwhile: the file is opened read-only, a save of it that was cut short is left for the program to
/// roll back (the read fails instead), and a file in write-ahead-log mode is refused, since reading one would
/// create its side files.
LoadedTable loadReadOnly(const TableDef &def, const std::string &path);

/// Writes the table in one transaction, so a failed write leaves the previous file whole. Rows the
/// file holds that are absent from `rows` are those in `deletedRowIds`. A missing file is created.
WrittenTable save(const TableDef &def, const std::string &path, const FileStamp &known,
                  const std::vector<RowToWrite> &rows, const std::vector<std::int64_t> &deletedRowIds);

/// Writes a new file holding the rows; fails, changing nothing, when the file exists.
void create(const TableDef &def, const std::string &path, const std::vector<std::vector<Value>> &rows = {});

/// A table's file kept open between saves, with its page cache and prepared statements, so that a save of a
/// file still exactly as we left it reads nothing back, checks nothing again and costs only the rows that
/// changed. Whenever the file is not as we left it, or a save fails, the connection is closed and the next
/// save goes the whole way: the file opened anew, checked, and rewritten if it changed.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// As tablefile::load, keeping the file open afterwards.
    LoadedTable load(const TableDef &def, const std::string &path);
    /// As tablefile::save, through the open file when it is still as `known` describes it.
    WrittenTable save(const TableDef &def, const std::string &path, const FileStamp &known,
                      const std::vector<RowToWrite> &rows, const std::vector<std::int64_t> &deletedRowIds);
    void close();
    bool isOpen() const;

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};

} // namespace tablefile

} // namespace pool
