#pragma once

#include <string>
#include <vector>

/// Direct access to table files, for tests that inspect or damage them behind the table store's back.
namespace testsupport {

std::string readBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);

/// Runs SQL statements on a database file; throws std::runtime_error with SQLite's message.
void execSql(const std::string &path, const std::string &sql);

/// The rows of a query, every column as text (NULL as an empty text).
std::vector<std::vector<std::string>> querySql(const std::string &path, const std::string &sql);

/// The first column of the first row of a query.
std::string queryValue(const std::string &path, const std::string &sql);

} // namespace testsupport
