/*
 * Changes a SQLite database held in a byte buffer by running generated SQL on an in-memory copy.
 * mutateTableFile loads the bytes, picks one table, reads its columns and row count, and runs one
 * to three statements made by change, which hands the larger ones to rebuild, trigger and
 * schemaObject. These helpers return SQL text and touch no database themselves.
 * MemoryDatabase::run undoes a statement that fails, so the generators may produce SQL that SQLite
 * refuses. The result is written back over the input buffer.
 */
#include "tests/fuzz/tablemutator.h"

#include <array>
#include <cstring>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace fuzzsupport {

namespace {

using Random = std::mt19937;

struct Column {
    std::string name;
    std::string type;
};

/// An in-memory copy of the input's database that closes itself.
class MemoryDatabase {
public:
    MemoryDatabase(const std::uint8_t *data, std::size_t size)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            return;
        // sqlite3_malloc64 returns null for a size of 0, so an empty input still asks for one
        // byte. The memory has to come from SQLite's allocator because SQLite frees and grows it.
        auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(size > 0 ? size : 1));
        if (!copy)
            return;
        std::memcpy(copy, data, size);
        // FREEONCLOSE hands the copy to SQLite, which also frees it when deserializing fails, so
        // there is no free here. RESIZEABLE lets the changes grow the database past its first
        // size.
        const unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE;
        m_valid = sqlite3_deserialize(m_db, "main", copy, static_cast<sqlite3_int64>(size),
                                      static_cast<sqlite3_int64>(size), flags) == SQLITE_OK;
    }
    ~MemoryDatabase() { sqlite3_close(m_db); }
    MemoryDatabase(const MemoryDatabase &) = delete;
    MemoryDatabase &operator=(const MemoryDatabase &) = delete;

    bool valid() const { return m_valid; }

    /// Runs SQL; a statement that fails leaves the database as it was.
    void run(const std::string &sql)
    {
        if (sql == "VACUUM") { // not allowed inside a savepoint
            sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
            return;
        }
        // sqlite3_exec stops at the first error, so when one statement of a longer text fails,
        // such as the four of rebuild, the rollback takes back those before it as well.
        if (sqlite3_exec(m_db, ("SAVEPOINT change; " + sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(m_db, "ROLLBACK TO change", nullptr, nullptr, nullptr);
        // ROLLBACK TO leaves the savepoint open. Without the release, a later VACUUM would be
        // refused and the savepoints would pile up.
        sqlite3_exec(m_db, "RELEASE change", nullptr, nullptr, nullptr);
    }

    std::vector<std::vector<std::string>> query(const std::string &sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt *statement = nullptr;
        // SQL that cannot be prepared gives no rows, the same as an empty result; callers check
        // for empty before they index.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return rows;
        // An error in the middle ends the loop like the last row does, and the rows read so far
        // are returned.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto *text = sqlite3_column_text(statement, column);
                // The text belongs to SQLite and is gone after the next step, so it is copied.
                // NULL becomes an empty string, and a value with a zero byte ends there.
                row.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

    /// The database's bytes, when they fit.
    std::size_t serializeInto(std::uint8_t *data, std::size_t maxSize)
    {
        sqlite3_int64 size = 0;
        unsigned char *bytes = sqlite3_serialize(m_db, "main", &size, 0);
        // When the result is missing or too large, the caller's buffer is left untouched and the
        // size returned is 0.
        const bool fits = bytes && size > 0 && static_cast<std::size_t>(size) <= maxSize;
        if (fits)
            std::memcpy(data, bytes, static_cast<std::size_t>(size));
        sqlite3_free(bytes);
        return fits ? static_cast<std::size_t>(size) : 0;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_valid = false;
};

template <std::size_t N> const char *pickFrom(Random &random, const std::array<const char *, N> &choices)
{
    return choices[random() % N];
}

// Makes any name usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
std::string quoted(const std::string &identifier)
{
    std::string text = "\"";
    for (char c : identifier)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// Returns an SQL expression, not a value, for use on the right of SET. The 30 listed expressions
// and the two built ones have the same chance, 1 in 32.
std::string randomValue(Random &random)
{
    // Several entries sit on both sides of a limit: 2147483647 and 2147483648 around 32 bits, and
    // a two-byte character with 39 more after it, which is 40 characters but 41 bytes. Texts carry
    // their own SQL quotes.
    static const std::array<const char *, 30> values{"NULL",
                                                     "0",
                                                     "1",
                                                     "-1",
                                                     "2147483647",
                                                     "2147483648",
                                                     "-2147483648",
                                                     "-2147483649",
                                                     "9223372036854775807",
                                                     "1.5",
                                                     "1e300",
                                                     "'12'",
                                                     "' 12 '",
                                                     "'+7'",
                                                     "'abc'",
                                                     "''",
                                                     "' '",
                                                     "'Duke'",
                                                     "x'00ff'",
                                                     "CAST(x'c328' AS TEXT)",
                                                     "CAST(x'61006200' AS TEXT)",
                                                     "char(0xD800)",
                                                     "char(0x10FFFF)",
                                                     "',Alpha,Beta,'",
                                                     "'Y'",
                                                     "'N'",
                                                     "'2026'",
                                                     "printf('%.*c', 40, 'w')",
                                                     "'\xC3\xA9' || printf('%.*c', 39, 'x')",
                                                     "upper(hex(randomblob(30)))"};
    const std::size_t choice = random() % (values.size() + 2);
    // A run of 0 to 4999 letters, built by SQLite so that the statement itself stays short.
    if (choice == values.size())
        return "printf('%.*c', " + std::to_string(random() % 5000) + ", 'z')";
    // The generator gives 0 to 4294967295; taking away 2147483648 moves that to the whole signed
    // 32-bit range.
    if (choice == values.size() + 1)
        return std::to_string(static_cast<std::int64_t>(random()) - 0x80000000LL);
    return values[choice];
}

// The text goes after a column name in a declaration. ADD COLUMN refuses some of these, such as a
// primary key or UNIQUE, while a rebuilt table accepts them.
std::string randomType(Random &random)
{
    static const std::array<const char *, 16> types{"INTEGER",
                                                    "TEXT(40)",
                                                    "TEXT(1)",
                                                    "TEXT(4)",
                                                    "TEXT(1500)",
                                                    "TEXT",
                                                    "REAL",
                                                    "BLOB",
                                                    "",
                                                    "integer",
                                                    "INTEGER PRIMARY KEY",
                                                    "TEXT(40) NOT NULL",
                                                    "INTEGER CHECK (1 = 0)",
                                                    "TEXT(40) UNIQUE",
                                                    "INTEGER GENERATED ALWAYS AS (7) VIRTUAL",
                                                    "TEXT(40) DEFAULT 'x' COLLATE NOCASE"};
    return pickFrom(random, types);
}

std::string someRow(Random &random, const std::string &table, std::int64_t rows)
{
    // A table without rows gets offset 0, which avoids a division by zero. The subquery then finds
    // nothing, and a comparison with NULL matches no row.
    const auto offset = rows > 0 ? static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(rows)) : 0;
    return "rowid = (SELECT rowid FROM " + table + " LIMIT 1 OFFSET " + std::to_string(offset) + ")";
}

/// Builds the table anew with its columns changed; its rows come along where they fit.
std::string rebuild(Random &random, const std::string &table, std::vector<Column> columns)
{
    // The empty text makes run open and release a savepoint around nothing, so the database stays
    // as it is.
    if (columns.empty())
        return {};
    const std::size_t i = random() % columns.size();
    const std::size_t j = random() % columns.size();
    std::string suffix;
    switch (random() % 4) {
    case 0:
        columns[i].type = randomType(random);
        break;
    case 1:
        // The names change places but the types do not. Rows are copied by name, so a value ends
        // up under the other column's type; when i equals j nothing moves.
        std::swap(columns[i].name, columns[j].name);
        break;
    case 2:
        // A table without rowid needs a primary key that is not NULL, so rows with a NULL or
        // repeated key are lost in the copy.
        columns[i].type += " PRIMARY KEY";
        suffix = " WITHOUT ROWID";
        break;
    default:
        // This constraint belongs inside the parentheses of the declaration, unlike WITHOUT ROWID,
        // which follows them. The leading comma marks the difference for the test below.
        suffix = ", CHECK (" + quoted(columns[i].name) + " IS NOT NULL)";
    }
    std::string declared;
    std::string names;
    for (const Column &column : columns) {
        declared += (declared.empty() ? "" : ", ") + quoted(column.name) + " " + column.type;
        names += (names.empty() ? "" : ", ") + quoted(column.name);
    }
    if (suffix.starts_with(","))
        declared += suffix, suffix.clear();
    // OR IGNORE skips the rows that the new constraints refuse instead of failing the whole copy.
    // The old table has to go before the new one can take its name, and its indexes and triggers
    // go with it.
    return "CREATE TABLE fuzz_new (" + declared + ")" + suffix + "; INSERT OR IGNORE INTO fuzz_new (" +
           names + ") SELECT " + names + " FROM " + table + "; DROP TABLE " + table +
           "; ALTER TABLE fuzz_new RENAME TO " + table + ";";
}

// A trigger acts when a later statement touches the table, so it can also alter the effect of the
// changes after it in the same run. With four possible names, a repeated one is refused and
// undone.
std::string trigger(Random &random, const std::string &table, const std::string &column)
{
    const std::string name = "fuzz_trigger_" + std::to_string(random() % 4);
    const std::string head = "CREATE TRIGGER " + name;
    // In order: an update stores another value, an inserted row vanishes, a delete fails, an
    // update is skipped without an error, and an insert brings a second row along.
    switch (random() % 5) {
    case 0:
        return head + " AFTER UPDATE ON " + table + " BEGIN UPDATE " + table + " SET " + column +
               " = 'changed' WHERE rowid = new.rowid; END";
    case 1:
        return head + " AFTER INSERT ON " + table + " BEGIN DELETE FROM " + table +
               " WHERE rowid = new.rowid; END";
    case 2:
        return head + " BEFORE DELETE ON " + table + " BEGIN SELECT RAISE(ABORT, 'kept'); END";
    case 3:
        return head + " BEFORE UPDATE ON " + table + " BEGIN SELECT RAISE(IGNORE); END";
    default:
        return head + " AFTER INSERT ON " + table + " BEGIN INSERT INTO " + table + " DEFAULT VALUES; END";
    }
}

std::string schemaObject(Random &random, const std::string &table, const std::string &column)
{
    switch (random() % 6) {
    case 0:
        return "CREATE VIEW fuzz_view AS SELECT * FROM " + table;
    case 1:
        return "CREATE TABLE fuzz_other (x)";
    case 2:
        // This fails, and is undone, when the column already holds a value twice.
        return "CREATE UNIQUE INDEX fuzz_unique ON " + table + " (" + column + ")";
    case 3:
        return "CREATE INDEX fuzz_index ON " + table + " (" + column + " DESC, rowid)";
    case 4: {
        const auto name = random() % 2 ? std::string("fuzz_renamed") : std::string("playerstbl");
        // The caller goes on using the old name, so after a rename to a different name the
        // remaining changes of the run that address the table fail and are undone.
        return "ALTER TABLE " + table + " RENAME TO " + name;
    }
    default:
        return "DROP INDEX IF EXISTS " + quoted(random() % 2 ? "PlayersTblIndex1" : "PlayersTblIndex2");
    }
}

std::string change(Random &random, const std::string &table, const std::vector<Column> &columns,
                   std::int64_t rows)
{
    // Without columns the rowid stands in, unquoted, so that the statements still have something
    // to name.
    const std::string column = columns.empty() ? "rowid" : quoted(columns[random() % columns.size()].name);
    // Changing a value takes three of the twelve cases and is the most likely change. VACUUM,
    // behind a further 1 in 4, comes up once in 48.
    switch (random() % 12) {
    case 0:
    case 1:
    case 2:
        return "UPDATE " + table + " SET " + column + " = " + randomValue(random) + " WHERE " +
               someRow(random, table, rows);
    case 3:
        // Copying a row fails when a unique column repeats its value, which leaves the table
        // unchanged.
        return random() % 2 ? "INSERT INTO " + table + " DEFAULT VALUES"
                            : "INSERT INTO " + table + " SELECT * FROM " + table + " LIMIT 1";
    case 4:
        return "DELETE FROM " + table + " WHERE " + someRow(random, table, rows);
    case 5: {
        static const std::array<const char *, 6> versions{"0", "1", "2", "-1", "2147483647", "1919251317"};
        return std::string(random() % 2 ? "PRAGMA user_version = " : "PRAGMA application_id = ") +
               pickFrom(random, versions);
    }
    case 6:
        return "ALTER TABLE " + table + " ADD COLUMN " + quoted("Fuzz" + std::to_string(random() % 8)) + " " +
               randomType(random);
    case 7:
        return "ALTER TABLE " + table + " DROP COLUMN " + column;
    case 8:
        // The new name comes from a second random draw, so a column may be given another column's
        // name with an x added.
        return "ALTER TABLE " + table + " RENAME COLUMN " + column + " TO " +
               quoted(columns.empty() ? "x" : columns[random() % columns.size()].name + "x");
    case 9:
        return rebuild(random, table, columns);
    case 10:
        return trigger(random, table, column);
    default:
        return random() % 4 ? schemaObject(random, table, column) : "VACUUM";
    }
}

} // namespace

std::size_t mutateTableFile(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    MemoryDatabase db(data, size);
    if (!db.valid())
        return 0;
    const auto tables = db.query("SELECT name FROM sqlite_master WHERE type = 'table'");
    // Bytes that SQLite cannot read as a database end here too, since the query then gives no
    // rows.
    if (tables.empty())
        return 0;
    Random random(seed);
    // The name comes from the input and is pasted into SQL text, so it is quoted once here and
    // passed on in that form.
    const std::string table = quoted(tables[random() % tables.size()][0]);
    std::vector<Column> columns;
    for (const auto &row : db.query("PRAGMA table_xinfo(" + table + ")")) {
        // Index 6 of table_xinfo is its hidden flag. Generated and hidden columns have another
        // value than 0 and are left out because they cannot be written; indexes 1 and 2 are name
        // and declared type.
        if (row.size() > 6 && row[6] == "0")
            columns.push_back(Column{row[1], row[2]});
    }
    const auto counted = db.query("SELECT count(*) FROM " + table);
    // A table that cannot be read gives no count and is taken as empty.
    const std::int64_t rows = counted.empty() ? 0 : std::stoll(counted[0][0]);
    // The columns and the row count are read once, before the first change, so a second or third
    // change may name a dropped column or a row that is gone. It then fails or matches nothing.
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i)
        db.run(change(random, table, columns, rows));
    return db.serializeInto(data, maxSize);
}

} // namespace fuzzsupport
