#include "pool/tablefile.h"

#include "pool/tableerror.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pool::tablefile {

namespace {

constexpr int kBusyTimeoutMs = 1000;

std::string quoted(const std::string &identifier)
{
    return "\"" + identifier + "\"";
}

std::string declaredType(const FieldDef &field)
{
    return field.type == FieldType::Integer ? "INTEGER" : "TEXT(" + std::to_string(field.size) + ")";
}

std::string fileLabel(const std::string &path)
{
    return "\"" + path + "\"";
}

/// Process-wide settings, made before SQLite first starts: it keeps no count of the memory it uses, which
/// would otherwise take a global lock on every allocation of a save.
void configureSqlite()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

/// An open SQLite connection that closes itself.
class Database {
public:
    Database(const std::string &path, int flags)
    {
        configureSqlite();
        const int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw TableError(message);
        }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return m_db; }
    std::string error() const { return sqlite3_errmsg(m_db); }

    void exec(const std::string &sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw TableError(error());
    }

private:
    sqlite3 *m_db = nullptr;
};

/// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(Database &db, const std::string &sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw TableError(db.error());
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *handle() const { return m_stmt; }

    /// True while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw TableError(m_db.error());
    }

    void run()
    {
        step();
        sqlite3_reset(m_stmt);
    }

    void bind(int position, const Value &value)
    {
        int rc = SQLITE_OK;
        if (const auto *number = std::get_if<std::int32_t>(&value))
            rc = sqlite3_bind_int(m_stmt, position, *number);
        else if (const auto *text = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(m_stmt, position, text->data(), static_cast<int>(text->size()),
                                   SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(m_stmt, position);
        if (rc != SQLITE_OK)
            throw TableError(m_db.error());
    }

    void bindInt64(int position, std::int64_t value)
    {
        if (sqlite3_bind_int64(m_stmt, position, value) != SQLITE_OK)
            throw TableError(m_db.error());
    }

    std::int64_t int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const
    {
        const auto *chars = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return chars ? std::string(chars, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                     : "";
    }

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

std::int64_t pragmaNumber(Database &db, const std::string &pragma)
{
    Statement statement(db, "PRAGMA " + pragma);
    return statement.step() ? statement.int64(0) : 0;
}

/// The database header's file change counter, which every committed write transaction increments.
std::uint32_t readChangeCounter(int fd)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (pread(fd, bytes, sizeof bytes, 24) != static_cast<ssize_t>(sizeof bytes))
        return 0;
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

/// True when the database header says the file is in write-ahead-log mode (read and write versions 2).
bool isInWalMode(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char versions[2] = {0, 0};
    const bool read = pread(fd, versions, sizeof versions, 18) == static_cast<ssize_t>(sizeof versions);
    ::close(fd);
    return read && (versions[0] == 2 || versions[1] == 2);
}

FileStamp stampOf(const std::string &path)
{
    FileStamp stamp;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return stamp;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        stamp.valid = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.changeCounter = readChangeCounter(fd);
    }
    ::close(fd);
    return stamp;
}

std::string createTableSql(const TableDef &def)
{
    std::string sql = "CREATE TABLE " + quoted(def.name) + " (";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += quoted(def.fields[i].name) + " " + declaredType(def.fields[i]);
    }
    return sql + ")";
}

std::string createIndexSql(const TableDef &def, const IndexDef &index)
{
    std::string sql = "CREATE INDEX IF NOT EXISTS " + quoted(index.name) + " ON " + quoted(def.name) + " (";
    for (std::size_t i = 0; i < index.fields.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += quoted(index.fields[i]) + (index.descending ? " DESC" : "");
    }
    return sql + ")";
}

void createSchema(Database &db, const TableDef &def)
{
    db.exec("PRAGMA user_version = " + std::to_string(kFormatVersion));
    db.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
    db.exec(createTableSql(def));
    for (const IndexDef &index : def.indexes)
        db.exec(createIndexSql(def, index));
}

/// Fails with a description when the database is not this table in our format.
void checkSchema(Database &db, const TableDef &def)
{
    const auto version = pragmaNumber(db, "user_version");
    if (pragmaNumber(db, "application_id") != kApplicationId)
        throw TableError("it is not a Tarvesta table file");
    if (version > kFormatVersion)
        throw TableError("it was written by a newer version of Tarvesta (file format " +
                         std::to_string(version) + ", this version reads format " +
                         std::to_string(kFormatVersion) + "); it is left untouched");
    if (version < 1)
        throw TableError("its file format version " + std::to_string(version) + " is unknown");

    // Indexes only order rows, but a trigger or view could change what a save writes or reads.
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type <> 'index' ORDER BY name");
    std::vector<std::string> names;
    while (tables.step())
        names.push_back(tables.text(0));
    if (names.size() != 1 || names.front() != def.name) {
        std::string found;
        for (const std::string &name : names)
            found += (found.empty() ? "" : ", ") + name;
        throw TableError("it should hold the table " + def.name + " alone but holds " +
                         (found.empty() ? std::string("no table") : found));
    }

    // table_xinfo lists the generated columns too, which table_info and "SELECT *" leave out or put
    // elsewhere.
    Statement columns(db, "PRAGMA table_xinfo(" + quoted(def.name) + ")");
    std::size_t position = 0;
    while (columns.step()) {
        const std::string name = columns.text(1);
        const std::string type = columns.text(2);
        if (position >= def.fields.size())
            throw TableError("it has an unexpected column " + name);
        const FieldDef &field = def.fields[position];
        if (name != field.name)
            throw TableError("column " + std::to_string(position + 1) + " is " + name + " where " +
                             field.name + " was expected");
        if (type != declaredType(field))
            throw TableError("column " + name + " is declared " + type + " instead of " +
                             declaredType(field));
        // A key column is the row id under another name: it cannot be empty and saves would renumber rows.
        if (columns.int64(5) != 0)
            throw TableError("column " + name + " is a key");
        if (columns.int64(6) != 0)
            throw TableError("column " + name + " is computed by the file");
        ++position;
    }
    if (position < def.fields.size())
        throw TableError("the column " + def.fields[position].name + " is missing");
}

/// Fails when the file's pages are damaged. SQLite reads a damaged page as best it can, so a load could
/// pass, or not, depending on what lies in memory beyond the page, and a save into such a file can spread
/// the damage.
void checkIntact(Database &db)
{
    Statement check(db, "PRAGMA quick_check(1)");
    std::string verdict = check.step() ? check.text(0) : std::string();
    if (verdict == "ok")
        return;
    const std::string heading = "*** in database main ***\n";
    if (verdict.starts_with(heading))
        verdict.erase(0, heading.size());
    throw TableError("it is damaged (" + verdict + ")");
}

Value readValue(const Statement &statement, int column, const FieldDef &field, std::int64_t rowId)
{
    sqlite3_stmt *stmt = statement.handle();
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return std::monostate{};
    const auto where = [&] { return "row " + std::to_string(rowId) + ", field " + field.name + ": "; };
    if (field.type == FieldType::Integer) {
        const std::int64_t number = sqlite3_column_int64(stmt, column);
        if (type != SQLITE_INTEGER || number < INT32_MIN || number > INT32_MAX)
            throw TableError(where() + "'" + statement.text(column) + "' is not a whole number");
        return static_cast<std::int32_t>(number);
    }
    if (type == SQLITE_BLOB)
        throw TableError(where() + "binary data where text was expected");
    std::string text = statement.text(column);
    if (!isValidUtf8(text))
        throw TableError(where() + "the text is not valid UTF-8");
    if (text.empty())
        return std::monostate{};
    if (characterCount(text) > static_cast<std::size_t>(field.size))
        text = std::string(cutToCharacters(text, static_cast<std::size_t>(field.size)));
    return text;
}

std::vector<FileRow> readRows(Database &db, const TableDef &def)
{
    Statement select(db, "SELECT rowid, * FROM " + quoted(def.name) + " ORDER BY rowid");
    std::vector<FileRow> rows;
    const int fieldCount = static_cast<int>(def.fields.size());
    while (select.step()) {
        FileRow row;
        row.rowId = select.int64(0);
        row.values.reserve(def.fields.size());
        for (int i = 0; i < fieldCount; ++i)
            row.values.push_back(
                readValue(select, i + 1, def.fields[static_cast<std::size_t>(i)], row.rowId));
        rows.push_back(std::move(row));
        if (def.singleRecord && rows.size() > 1)
            throw TableError("it holds more than one record; the " + def.name + " table holds one");
    }
    return rows;
}

std::string insertSql(const TableDef &def)
{
    std::string sql = "INSERT INTO " + quoted(def.name) + " (rowid";
    std::string values = "?";
    for (const FieldDef &field : def.fields) {
        sql += ", " + quoted(field.name);
        values += ", ?";
    }
    return sql + ") VALUES (" + values + ")";
}

/// Positions of the columns an update writes.
using Columns = std::vector<int>;

std::string assignments(const TableDef &def, const Columns &columns, const std::string &(*value)(int))
{
    std::string sql;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + quoted(def.fields[static_cast<std::size_t>(columns[i])].name) + " = " +
               value(static_cast<int>(i));
    }
    return sql;
}

const std::string &parameter(int)
{
    static const std::string kParameter = "?";
    return kParameter;
}

/// The value of the i-th written column among a VALUES list's columns, which are named column1, column2,
/// ...; column1 holds the row id.
const std::string &valuesColumn(int i)
{
    static std::vector<std::string> names;
    while (names.size() <= static_cast<std::size_t>(i))
        names.push_back("v.column" + std::to_string(names.size() + 2));
    return names[static_cast<std::size_t>(i)];
}

std::string updateSql(const TableDef &def, const Columns &columns)
{
    return "UPDATE " + quoted(def.name) + " SET " + assignments(def, columns, parameter) + " WHERE rowid = ?";
}

/// One statement updating `rows` rows, each given as its row id and then its values of the columns.
std::string batchUpdateSql(const TableDef &def, const Columns &columns, int rows)
{
    std::string row = "(?";
    for (std::size_t i = 0; i < columns.size(); ++i)
        row += ", ?";
    row += ")";
    std::string values;
    for (int i = 0; i < rows; ++i)
        values += (i == 0 ? "" : ", ") + row;
    return "UPDATE " + quoted(def.name) + " SET " + assignments(def, columns, valuesColumn) +
           " FROM (VALUES " + values + ") AS v WHERE " + quoted(def.name) + ".rowid = v.column1";
}

void bindValues(Statement &statement, const std::vector<Value> &values, int firstPosition)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        statement.bind(firstPosition + static_cast<int>(i), values[i]);
}

/// The prepared statements that write rows of one table: updates by the columns they write, the insert and
/// the delete. Kept with an open file, so that later saves prepare nothing.
///
/// A save usually changes the same few columns of many rows (a scoring pass), and those are updated many
/// rows to a statement: SQLite then keeps the buffers it reads each row's other columns into from one row
/// to the next instead of allocating and freeing them for every row, which costs more than the update.
class RowWriter {
public:
    static constexpr int kBatchRows = 64;

    RowWriter(Database &db, const TableDef &def)
        : m_db(db)
        , m_def(def)
    {
    }

    /// Updates the changed columns of rows the file holds.
    void update(const std::vector<const RowToWrite *> &rows)
    {
        std::map<Columns, std::vector<const RowToWrite *>> byColumns;
        for (const RowToWrite *row : rows)
            byColumns[columnsOf(*row)].push_back(row);
        for (const auto &[columns, group] : byColumns) {
            std::size_t done = 0;
            for (; group.size() - done >= kBatchRows; done += kBatchRows)
                updateBatch(columns, group.data() + done);
            for (; done < group.size(); ++done)
                updateOne(columns, *group[done]);
        }
    }

    /// Adds a row under a new row id and returns it.
    std::int64_t insert(const std::vector<Value> &values)
    {
        if (!m_insert)
            m_insert = std::make_unique<Statement>(m_db, insertSql(m_def));
        m_insert->bind(1, std::monostate{});
        bindValues(*m_insert, values, 2);
        m_insert->run();
        return sqlite3_last_insert_rowid(m_db.handle());
    }

    void remove(std::int64_t rowId)
    {
        if (!m_remove)
            m_remove =
                std::make_unique<Statement>(m_db, "DELETE FROM " + quoted(m_def.name) + " WHERE rowid = ?");
        m_remove->bindInt64(1, rowId);
        m_remove->run();
        if (sqlite3_changes(m_db.handle()) != 1)
            throw TableError("row " + std::to_string(rowId) + " has gone from the file");
    }

    const TableDef &definition() const { return m_def; }

private:
    struct Updates {
        std::unique_ptr<Statement> one;
        std::unique_ptr<Statement> batch;
    };

    Columns columnsOf(const RowToWrite &row) const
    {
        Columns columns;
        for (std::size_t i = 0; i < m_def.fields.size(); ++i) {
            if (!row.changedFields || (*row.changedFields)[i])
                columns.push_back(static_cast<int>(i));
        }
        return columns;
    }

    /// Binds a row's id and its values of the columns from a position on; returns the next position.
    static int bindRow(Statement &statement, int position, const Columns &columns, const RowToWrite &row,
                       bool idFirst)
    {
        if (idFirst)
            statement.bindInt64(position++, *row.rowId);
        for (int column : columns)
            statement.bind(position++, (*row.values)[static_cast<std::size_t>(column)]);
        if (!idFirst)
            statement.bindInt64(position++, *row.rowId);
        return position;
    }

    void updateOne(const Columns &columns, const RowToWrite &row)
    {
        auto &statement = m_updates[columns].one;
        if (!statement)
            statement = std::make_unique<Statement>(m_db, updateSql(m_def, columns));
        bindRow(*statement, 1, columns, row, false);
        statement->run();
        if (sqlite3_changes(m_db.handle()) != 1)
            throw TableError("row " + std::to_string(*row.rowId) + " has gone from the file");
    }

    void updateBatch(const Columns &columns, const RowToWrite *const *rows)
    {
        auto &statement = m_updates[columns].batch;
        if (!statement)
            statement = std::make_unique<Statement>(m_db, batchUpdateSql(m_def, columns, kBatchRows));
        int position = 1;
        for (int i = 0; i < kBatchRows; ++i)
            position = bindRow(*statement, position, columns, *rows[i], true);
        statement->run();
        if (sqlite3_changes(m_db.handle()) != kBatchRows)
            throw TableError("row " + std::to_string(missingRow(rows)) + " has gone from the file");
    }

    /// The first of a batch's rows that the file lacks.
    std::int64_t missingRow(const RowToWrite *const *rows)
    {
        Statement find(m_db, "SELECT count(*) FROM " + quoted(m_def.name) + " WHERE rowid = ?");
        for (int i = 0; i < kBatchRows; ++i) {
            find.bindInt64(1, *rows[i]->rowId);
            const bool found = find.step() && find.int64(0) > 0;
            sqlite3_reset(find.handle());
            if (!found)
                return *rows[i]->rowId;
        }
        return 0;
    }

    Database &m_db;
    const TableDef &m_def;
    std::map<Columns, Updates> m_updates;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_remove;
};

/// Replaces every row; row ids restart at 1.
std::vector<std::int64_t> rewriteRows(Database &db, const TableDef &def, const std::vector<RowToWrite> &rows)
{
    db.exec("DELETE FROM " + quoted(def.name));
    Statement insert(db, insertSql(def));
    std::vector<std::int64_t> rowIds;
    rowIds.reserve(rows.size());
    std::int64_t rowId = 0;
    for (const RowToWrite &row : rows) {
        insert.bindInt64(1, ++rowId);
        bindValues(insert, *row.values, 2);
        insert.run();
        rowIds.push_back(rowId);
    }
    return rowIds;
}

/// Writes the changed and new rows and removes the deleted ones.
std::vector<std::int64_t> updateRows(RowWriter &writer, const std::vector<RowToWrite> &rows,
                                     const std::vector<std::int64_t> &deletedRowIds)
{
    for (std::int64_t rowId : deletedRowIds)
        writer.remove(rowId);
    std::vector<const RowToWrite *> changed;
    std::vector<std::int64_t> rowIds;
    rowIds.reserve(rows.size());
    for (const RowToWrite &row : rows) {
        if (!row.rowId) {
            rowIds.push_back(writer.insert(*row.values));
            continue;
        }
        if (row.changed)
            changed.push_back(&row);
        rowIds.push_back(*row.rowId);
    }
    writer.update(changed);
    return rowIds;
}

void configureForWriting(Database &db)
{
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = FULL");
    // A save that changes every row must not spill its pages to disk before the commit.
    db.exec("PRAGMA cache_size = -131072");
}

void syncFolderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

/// Gives the finished temporary file its final name unless a file of that name exists.
void publishWithoutReplacing(const std::string &temporary, const std::string &path)
{
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return;
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        throw TableError("it already exists");
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        throw TableError("it already exists");
    throw TableError(std::strerror(linkError));
}

/// Writes a complete new file under a temporary name beside `path` and then gives it that name, so no
/// half-written file ever carries the table's name.
std::vector<std::int64_t> createFile(const TableDef &def, const std::string &path,
                                     const std::vector<RowToWrite> &rows)
{
    std::string temporary = path + ".new-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        throw TableError(std::strerror(errno));
    // mkstemp makes the file private; a pool file gets the permissions any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        std::vector<std::int64_t> rowIds;
        {
            Database db(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
            configureForWriting(db);
            db.exec("BEGIN IMMEDIATE");
            createSchema(db, def);
            rowIds = rewriteRows(db, def, rows);
            db.exec("COMMIT");
        }
        publishWithoutReplacing(temporary, path);
        syncFolderOf(path);
        return rowIds;
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

std::vector<std::int64_t> writeExisting(Database &db, RowWriter &writer, const std::string &path,
                                        const FileStamp &known, const std::vector<RowToWrite> &rows,
                                        const std::vector<std::int64_t> &deletedRowIds)
{
    const TableDef &def = writer.definition();
    // Setting the journal mode can itself write to the file (it takes a file out of WAL mode), so a file
    // we would refuse is checked before that.
    db.exec("BEGIN");
    try {
        checkSchema(db, def);
        db.exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    configureForWriting(db);
    db.exec("BEGIN IMMEDIATE");
    try {
        // Again under the write lock: the file may have changed since.
        checkSchema(db, def);
        // Only while the file is exactly as we left it do its rows match ours row for row.
        const bool unchanged = known.valid && stampOf(path) == known;
        std::vector<std::int64_t> rowIds =
            unchanged ? updateRows(writer, rows, deletedRowIds) : rewriteRows(db, def, rows);
        if (!unchanged) {
            for (const IndexDef &index : def.indexes)
                db.exec(createIndexSql(def, index));
        }
        db.exec("COMMIT");
        return rowIds;
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

/// Sets a file that is already in rollback journal mode up for writing, which changes nothing in the file;
/// false for a file in another mode, which only a full save, after its checks, may change.
bool configureIfInRollbackMode(Database &db)
{
    Statement mode(db, "PRAGMA journal_mode");
    if (!mode.step() || mode.text(0) != "delete")
        return false;
    configureForWriting(db);
    return true;
}

void checkIsFile(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw TableError("Cannot open " + fileLabel(path) + ": " + std::strerror(errno) + ".");
    if (!S_ISREG(info.st_mode))
        throw TableError("Cannot open " + fileLabel(path) + ": it is not a file.");
}

std::string writeFailure(const std::string &path, const TableError &error)
{
    return "Cannot write " + fileLabel(path) + ": " + error.what() + ". The file keeps its previous content.";
}

std::vector<RowToWrite> rowsFrom(const std::vector<std::vector<Value>> &values)
{
    std::vector<RowToWrite> rows;
    rows.reserve(values.size());
    for (const auto &row : values)
        rows.push_back(RowToWrite{std::nullopt, &row, true});
    return rows;
}

} // namespace

bool exists(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

LoadedTable load(const TableDef &def, const std::string &path)
{
    Connection connection;
    return connection.load(def, path);
}

WrittenTable save(const TableDef &def, const std::string &path, const FileStamp &known,
                  const std::vector<RowToWrite> &rows, const std::vector<std::int64_t> &deletedRowIds)
{
    Connection connection;
    return connection.save(def, path, known, rows, deletedRowIds);
}

LoadedTable loadReadOnly(const TableDef &def, const std::string &path)
{
    checkIsFile(path);
    try {
        if (isInWalMode(path))
            throw TableError("it is in write-ahead-log mode, which cannot be read without writing beside it");
        Database db(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
        LoadedTable loaded;
        try {
            db.exec("BEGIN");
            checkSchema(db, def);
            checkIntact(db);
            loaded.rows = readRows(db, def);
            db.exec("COMMIT");
        } catch (const TableError &) {
            if (sqlite3_extended_errcode(db.handle()) == SQLITE_READONLY_ROLLBACK)
                throw TableError("a save of it was cut short, and only the program may repair it");
            throw;
        }
        loaded.stamp = stampOf(path);
        return loaded;
    } catch (const TableError &error) {
        throw TableError("Cannot read " + fileLabel(path) + " as the " + def.name +
                         " table: " + error.what() + ".");
    }
}

void create(const TableDef &def, const std::string &path, const std::vector<std::vector<Value>> &rows)
{
    try {
        if (exists(path))
            throw TableError("it already exists");
        createFile(def, path, rowsFrom(rows));
    } catch (const TableError &error) {
        throw TableError("Cannot create " + fileLabel(path) + ": " + error.what() + ".");
    }
}

// --- a file kept open ---

struct Connection::Open {
    Open(const TableDef &def, const std::string &filePath)
        : path(filePath)
        , db(filePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX)
        , writer(db, def)
    {
    }

    /// Writes the changes through this connection while the file is exactly as we last read or wrote it;
    /// none when it is not (or the connection is not set up for writing), for a full save to deal with.
    std::optional<WrittenTable> saveInPlace(const TableDef &def, const std::string &filePath,
                                            const FileStamp &known, const std::vector<RowToWrite> &rows,
                                            const std::vector<std::int64_t> &deletedRowIds)
    {
        if (!writable || filePath != path || &def != &writer.definition() || !known.valid ||
            !(known == stamp))
            return std::nullopt;
        db.exec("BEGIN IMMEDIATE");
        try {
            // Under the write lock: a file replaced or written by anyone else since goes the whole way.
            if (!(stampOf(path) == known)) {
                db.exec("ROLLBACK");
                return std::nullopt;
            }
            WrittenTable written;
            written.rowIds = updateRows(writer, rows, deletedRowIds);
            db.exec("COMMIT");
            written.stamp = stampOf(path);
            stamp = written.stamp;
            return written;
        } catch (...) {
            sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::string path;
    Database db;
    RowWriter writer; ///< after the database, so its statements are finalized before the database closes
    FileStamp stamp;  ///< the file as this connection last read or wrote it
    bool writable = false;
};

Connection::Connection() = default;

Connection::~Connection() = default;

void Connection::close()
{
    m_open.reset();
}

bool Connection::isOpen() const
{
    return m_open != nullptr;
}

LoadedTable Connection::load(const TableDef &def, const std::string &path)
{
    close();
    checkIsFile(path);
    try {
        auto open = std::make_unique<Open>(def, path);
        LoadedTable loaded;
        open->db.exec("BEGIN");
        checkSchema(open->db, def);
        checkIntact(open->db);
        loaded.rows = readRows(open->db, def);
        open->db.exec("COMMIT");
        // A rolled-back journal changes the file as it opens; stamp what we actually read.
        loaded.stamp = stampOf(path);
        open->stamp = loaded.stamp;
        open->writable = configureIfInRollbackMode(open->db);
        m_open = std::move(open);
        return loaded;
    } catch (const TableError &error) {
        throw TableError("Cannot open " + fileLabel(path) + " as the " + def.name +
                         " table: " + error.what() + ".");
    }
}

WrittenTable Connection::save(const TableDef &def, const std::string &path, const FileStamp &known,
                              const std::vector<RowToWrite> &rows,
                              const std::vector<std::int64_t> &deletedRowIds)
{
    try {
        if (m_open) {
            if (auto written = m_open->saveInPlace(def, path, known, rows, deletedRowIds))
                return *written;
            close();
        }
        WrittenTable written;
        if (!exists(path)) {
            // A new file is written under another name first; it is opened by its own name at the next save.
            written.rowIds = createFile(def, path, rows);
            written.stamp = stampOf(path);
            return written;
        }
        auto open = std::make_unique<Open>(def, path);
        written.rowIds = writeExisting(open->db, open->writer, path, known, rows, deletedRowIds);
        written.stamp = stampOf(path);
        open->stamp = written.stamp;
        open->writable = true;
        m_open = std::move(open);
        return written;
    } catch (const TableError &error) {
        close();
        throw TableError(writeFailure(path, error));
    }
}

} // namespace pool::tablefile
