/*
 * Reads and writes whole files as bytes and runs SQL on database files, throwing
 * std::runtime_error with the path when a step fails. Each SQL call opens its own connection
 * through connect() and closes it before returning, so no connection is carried from one call to
 * the next. queryValue() is querySql() cut down to one value.
 */
#include "tests/support/sqlitefile.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Connection connect(const std::string &path)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite may hand back a handle even when opening fails; owned before the check, it is closed
    // on the throw as well.
    Connection connection(db, &sqlite3_close);
    if (rc != SQLITE_OK)
        throw std::runtime_error(path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    return connection;
}

} // namespace

std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void execSql(const std::string &path, const std::string &sql)
{
    const Connection db = connect(path);
    char *message = nullptr;
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, because sqlite3_free() releases the buffer the text lives in.
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(path + ": " + text);
    }
}

std::vector<std::vector<std::string>> querySql(const std::string &path, const std::string &sql)
{
    const Connection db = connect(path);
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(path + ": " + sqlite3_errmsg(db.get()));
    // Declared after db and so finalized before the connection closes; sqlite3_close() refuses
    // while a statement is open.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    std::vector<std::vector<std::string>> rows;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, column));
            // The length is asked for after the text, so a text holding a zero byte is kept whole.
            row.emplace_back(
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, column)))
                     : std::string());
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error; only SQLITE_DONE means that the rows are complete.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(path + ": " + sqlite3_errmsg(db.get()));
    return rows;
}

std::string queryValue(const std::string &path, const std::string &sql)
{
    const auto rows = querySql(path, sql);
    // No row, a NULL and an empty text all give an empty string.
    return rows.empty() || rows.front().empty() ? std::string() : rows.front().front();
}

} // namespace testsupport
