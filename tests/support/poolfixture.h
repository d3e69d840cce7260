#pragma once

#include "pool/pool.h"
#include "poolgen/poolgenerator.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A temporary folder holding the five pool files; removed with the fixture.
class PoolFolder {
public:
    /// The five files, empty.
    static std::unique_ptr<PoolFolder> empty();
    /// The five files holding a generated pool.
    static std::unique_ptr<PoolFolder> generated(const poolgen::PoolRecipe &recipe = {});

    QString path() const { return m_dir.path(); }
    std::string folder() const { return m_dir.path().toStdString(); }
    std::string file(const std::string &fileName) const;
    /// The table's file in this folder, opened as the next start of the program would read it.
    std::unique_ptr<pool::Table> open(const pool::TableDef &def) const;
    /// The pool in this folder, its tables opened as the program's start-up opens them but without the
    /// lock, so that a test may start a window or a tool on the same folder.
    std::unique_ptr<pool::Pool> openPool(pool::Access access = pool::Access::ReadWrite) const;

private:
    PoolFolder();
    QTemporaryDir m_dir;
};

/// Adds a record holding the given fields' texts and posts it.
void addRecord(pool::Table &table, const std::vector<std::pair<std::string, std::string>> &fields);

using Rows = std::vector<std::vector<pool::Value>>;

/// Every record's values, sorted, to compare a table's content whatever its order.
Rows sortedRecords(const pool::Table &table);

/// The texts of one field for every row, in the active index's order.
std::vector<std::string> columnTexts(const pool::Table &table, const std::string &field);

} // namespace testsupport
