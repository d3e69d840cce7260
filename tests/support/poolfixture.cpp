/*
 * Gives each test its own folder of pool files, and helpers to open, fill and compare the tables
 * in it. Both factories keep originals in static storage for the life of the program and hand out
 * copies, so a test may change its files without touching another's. The originals must therefore
 * never be given to a test directly.
 */
#include "tests/support/poolfixture.h"

#include "pool/poolfiles.h"
#include "pool/tabledefs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace testsupport {

PoolFolder::PoolFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

namespace {

/// Fills a new folder with copies of the five files of another. Creating a file flushes it to disk several
/// times; copies of files made once per test program are as good to a test and much quicker.
std::unique_ptr<PoolFolder> copyOf(const PoolFolder &original, std::unique_ptr<PoolFolder> folder)
{
    pool::copyPoolFiles(original.folder(), folder->folder());
    return folder;
}

std::string recipeKey(const poolgen::PoolRecipe &recipe)
{
    // The slash keeps neighbouring numbers apart: 1 and 23 give "1/23", while 12 and 3 give
    // "12/3". A recipe field that changes the pool has to be in the key, or a test would get the
    // pool of another recipe.
    std::string key = std::to_string(recipe.players) + '/' + std::to_string(recipe.fullRounds) + '/' +
                      std::to_string(recipe.extraGames) + '/' + std::to_string(recipe.seed) + '/' +
                      recipe.year + '/' + recipe.showScores;
    for (std::int32_t value : recipe.roundPoints)
        key += '/' + std::to_string(value);
    return key;
}

} // namespace

std::unique_ptr<PoolFolder> PoolFolder::empty()
{
    static const std::unique_ptr<PoolFolder> original = [] {
        std::unique_ptr<PoolFolder> made(new PoolFolder);
        pool::createMissingPoolFiles(made->folder());
        return made;
    }();
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return copyOf(*original, std::unique_ptr<PoolFolder>(new PoolFolder));
}

std::unique_ptr<PoolFolder> PoolFolder::generated(const poolgen::PoolRecipe &recipe)
{
    static std::map<std::string, std::unique_ptr<PoolFolder>> originals;
    // This refers to the map's own entry, so the reset() below also stores the new original for
    // later calls.
    std::unique_ptr<PoolFolder> &original = originals[recipeKey(recipe)];
    if (!original) {
        original.reset(new PoolFolder);
        poolgen::writePool(poolgen::generatePool(recipe), original->folder());
    }
    return copyOf(*original, std::unique_ptr<PoolFolder>(new PoolFolder));
}

std::string PoolFolder::file(const std::string &fileName) const
{
    return pool::poolFilePath(folder(), fileName);
}

std::unique_ptr<pool::Table> PoolFolder::open(const pool::TableDef &def) const
{
    auto table = std::make_unique<pool::Table>(def);
    table->setFileName(file(def.fileName));
    table->open();
    return table;
}

std::unique_ptr<pool::Pool> PoolFolder::openPool(pool::Access access) const
{
    auto opened = std::make_unique<pool::Pool>();
    opened->openTables(folder(), access);
    return opened;
}

// The fields are set in the order given, between append() and post(); a field not named keeps what
// append() left in it.
void addRecord(pool::Table &table, const std::vector<std::pair<std::string, std::string>> &fields)
{
    table.append();
    for (const auto &[field, text] : fields)
        table.setText(field, text);
    table.post();
}

std::vector<std::string> columnTexts(const pool::Table &table, const std::string &field)
{
    const int position = table.fieldIndex(field);
    std::vector<std::string> texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts.push_back(table.textAt(row, position));
    return texts;
}

Rows sortedRecords(const pool::Table &table)
{
    Rows rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        std::vector<pool::Value> values;
        for (int field = 0; field < table.fieldCount(); ++field)
            values.push_back(table.valueAt(row, field));
        rows.push_back(std::move(values));
    }
    // Rows compare value by value from the first field. Duplicates stay, so a record held twice
    // differs from one held once.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace testsupport
