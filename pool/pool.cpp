/*
 * Opens, saves and closes the five tables of a pool folder as one unit, under the folder's lock
 * when writing. open() checks the folder and its files, takes the lock unless it is already held,
 * and hands over to openTables(); a caller may instead run tryLock() and openTables() itself.
 * Saves run through SaveReport::attempt, which turns an exception into a kept failure so that the
 * remaining tables are still tried. close() lets the lock go only after the last table has closed.
 */
#include "pool/pool.h"

#include "pool/poolfiles.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"

#include <filesystem>
#include <system_error>

namespace pool {

namespace {

/// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &names)
{
    // The separator depends on the position: of three names the second gets a comma before it and
    // the third " and ". No names give an empty text.
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == names.size() ? " and " : ", ")) + names[i];
    return text;
}

bool isFolder(const std::string &folder)
{
    // The error_code overload answers false for a path that cannot be examined, where the other
    // overload would throw.
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

} // namespace

// --- the save report ---

bool SaveReport::failed(const Table &table) const
{
    // Tables are matched by address, so only the very object whose save was attempted counts as
    // failed.
    for (const SaveFailure &failure : m_failures) {
        if (failure.table == &table)
            return true;
    }
    return false;
}

void SaveReport::attempt(Table &table, const std::function<void(Table &)> &save)
{
    // Only exceptions derived from std::exception are kept; others pass through to the caller. The
    // failure holds the table's address, which is valid only as long as the table.
    try {
        save(table);
    } catch (const std::exception &error) {
        m_failures.push_back(SaveFailure{&table, table.fileName(), error.what()});
    }
}

std::string SaveReport::text() const
{
    std::string text;
    for (const SaveFailure &failure : m_failures)
        text += (text.empty() ? "" : "\n") + failure.reason;
    return text;
}

// --- the pool ---

Pool::Pool()
    : m_master(masterTableDef())
    , m_points(pointsTableDef())
    , m_teams(teamsTableDef())
    , m_players(playersTableDef())
    , m_setup(setupTableDef())
{
}

Pool::~Pool() = default;

Table &Pool::table(const TableDef &definition)
{
    // Matched by address: an equal copy of a definition is not found and ends in the TableError.
    for (Table *table : tables()) {
        if (&table->definition() == &definition)
            return *table;
    }
    throw TableError("The pool has no table " + definition.name);
}

FolderLock::Outcome Pool::tryLock(const std::string &folder)
{
    // acquire() first releases any lock this object holds, so a call for a second folder gives up
    // the first even when the new lock cannot be had.
    return m_lock.acquire(folder);
}

void Pool::openTables(const std::string &folder, Access access)
{
    m_folder = folder;
    const auto all = tables();
    // All tables close before any gets its new file name, so what a writable table still writes on
    // closing goes to its old file.
    for (Table *table : all)
        table->close();
    for (Table *table : all)
        table->setFileName(filePath(folder, table->definition()));
    const OpenMode mode = access == Access::ReadOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite;
    for (Table *table : all)
        table->open(mode);
    for (Table *table : all)
        table->setLogChanges(false);
}

void Pool::open(const std::string &folder, Access access)
{
    if (!isFolder(folder))
        throw PoolError(PoolError::Reason::NoFolder, folder + " is not a folder");
    // Checked before locking because acquire() creates a lock file, which a folder without a whole
    // pool then never gets.
    const std::vector<std::string> missing = missingFiles(folder);
    if (missing.size() == tables().size())
        throw PoolError(PoolError::Reason::MissingFiles,
                        folder + " holds no pool: " + listed(missing) + " are missing");
    if (!missing.empty())
        throw PoolError(PoolError::Reason::MissingFiles,
                        "the pool in " + folder + " is missing " + listed(missing));
    // Remembers whether this call takes the lock: a failed open gives back only its own lock and
    // leaves one taken earlier in place.
    const bool locksHere = access == Access::ReadWrite && !m_lock.held();
    if (locksHere)
        takeLock(folder);
    try {
        openTables(folder, access);
    } catch (...) {
        // Nothing was changed yet, so closing writes nothing.
        for (Table *table : tables())
            table->close();
        if (locksHere)
            m_lock.release();
        throw;
    }
}

void Pool::takeLock(const std::string &folder)
{
    switch (tryLock(folder)) {
    case FolderLock::Outcome::Taken:
        return;
    case FolderLock::Outcome::HeldElsewhere:
        throw PoolError(PoolError::Reason::HeldElsewhere,
                        "the pool in " + folder + " is open in Tarvesta (it holds " + FolderLock::kFileName +
                            "); close it there and try again");
    case FolderLock::Outcome::Failed:
        break;
    }
    throw PoolError(PoolError::Reason::LockFailed, m_lock.failure());
}

// Closed tables are skipped, but read-only ones are not, unlike in saveChangedTables().
SaveReport Pool::save()
{
    SaveReport report;
    for (Table *table : tables()) {
        if (table->isOpen())
            report.attempt(*table, [](Table &t) { t.SaveTable(); });
    }
    return report;
}

SaveReport Pool::save(Table &table)
{
    SaveReport report;
    report.attempt(table, [](Table &t) { t.SaveTable(); });
    return report;
}

void Pool::saveChangedTables(SaveReport &report)
{
    for (Table *table : tables()) {
        if (!table->isOpen() || table->isReadOnly())
            continue;
        // Dropped before the save, because SaveTable would post a changed pending record and so
        // write it.
        if (table->isEditing())
            table->cancel();
        if (report.failed(*table))
            continue;
        if (table->hasUnsavedChanges() || !tablefile::exists(table->fileName()))
            report.attempt(*table, [](Table &t) { t.SaveTable(); });
    }
}

void Pool::close()
{
    for (Table *table : tables())
        table->close();
    // Last, so that no other process can take the folder while tables are still being written.
    m_lock.release();
}

std::string Pool::filePath(const std::string &folder, const TableDef &definition)
{
    return poolFilePath(folder, definition.fileName);
}

std::vector<std::string> Pool::missingFiles(const std::string &folder)
{
    std::vector<std::string> missing;
    for (const TableDef *definition : poolTableDefs()) {
        if (!tablefile::exists(filePath(folder, *definition)))
            missing.push_back(definition->fileName);
    }
    return missing;
}

void Pool::create(const std::string &folder, const std::function<Rows(const TableDef &)> &rowsOf)
{
    // Every path is checked before the first write, so a file in the way of the fifth table still
    // leaves the folder untouched.
    for (const TableDef *definition : poolTableDefs()) {
        const std::string path = filePath(folder, *definition);
        if (tablefile::exists(path))
            throw PoolError(PoolError::Reason::FilesExist, path + " exists; nothing was written");
    }
    for (const TableDef *definition : poolTableDefs())
        tablefile::create(*definition, filePath(folder, *definition), rowsOf ? rowsOf(*definition) : Rows{});
}

} // namespace pool
