#pragma once

#include "pool/folderlock.h"
#include "pool/table.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pool {

/// How a pool is opened.
enum class Access {
    /// Read as tablefile::loadReadOnly reads: nothing on disk changes and no lock is taken, so the program
    /// may have the pool open meanwhile; the tables refuse to save and closing drops their changes.
    ReadOnly,
    /// For writing: the folder's lock is held while the pool is open, so no other copy writes meanwhile.
    ReadWrite,
};

/// A pool that cannot be opened as a whole (a folder that is missing or holds no whole pool, a lock that
/// another process holds or that cannot be taken) or created (a file in the way). Its text says which
/// folder or file and why.
class PoolError : public std::runtime_error {
public:
    enum class Reason { NoFolder, MissingFiles, FilesExist, HeldElsewhere, LockFailed };

    PoolError(Reason reason, const std::string &text)
        : std::runtime_error(text)
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

/// A table whose save failed, and why.
struct SaveFailure {
    const Table *table = nullptr;
    std::string file;
    /// The error's text as it stands; the table store's own names the file it could not write.
    std::string reason;
};

/// What saving several tables did: every save is tried, so that a file that cannot be written costs only its
/// own table's changes, and each failure is kept with its file and reason.
class SaveReport {
public:
    bool ok() const { return m_failures.empty(); }
    const std::vector<SaveFailure> &failures() const { return m_failures; }
    bool failed(const Table &table) const;
    /// Runs one save of a table, keeping its failure instead of throwing it.
    void attempt(Table &table, const std::function<void(Table &)> &save);
    /// Each failure's reason, one line each.
    std::string text() const;

private:
    std::vector<SaveFailure> m_failures;
};

/// The five tables of a pool folder: opened together (for reading, or for writing under the folder's
/// lock), saved together with each failure reported, and closed together. The program, every command-line
/// tool, the benchmarks and the tests open a pool through this one type; no other code names its files.
class Pool {
public:
    Pool();
    /// Lets the lock go and writes nothing: tables left open lose their unsaved changes.
    ~Pool();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    Table &master() { return m_master; }
    Table &points() { return m_points; }
    Table &teams() { return m_teams; }
    Table &players() { return m_players; }
    Table &setup() { return m_setup; }
    const Table &master() const { return m_master; }
    const Table &points() const { return m_points; }
    const Table &teams() const { return m_teams; }
    const Table &players() const { return m_players; }
    const Table &setup() const { return m_setup; }
    /// In the order they open and close: master, points, teams, players, setup.
    std::array<Table *, 5> tables() { return {&m_master, &m_points, &m_teams, &m_players, &m_setup}; }
    std::array<const Table *, 5> tables() const
    {
        return {&m_master, &m_points, &m_teams, &m_players, &m_setup};
    }
    /// The table of a definition.
    Table &table(const TableDef &definition);

    const std::string &folder() const { return m_folder; }

    // --- opening, step by step, as the program starts ---

    /// Tries to take the folder's lock for writing, leaving the words to the caller; failure() of
    /// folderLock() says why it Failed.
    FolderLock::Outcome tryLock(const std::string &folder);
    const FolderLock &folderLock() const { return m_lock; }
    /// Closes the tables, points each at its file in the folder and opens them in order, then switches
    /// their change logging off. The first table that cannot be opened ends it with the store's error
    /// (which for a missing file names the table and says "Missing data provider or data packet"), the
    /// tables after it left closed. Takes no lock: for writing, tryLock() comes first.
    void openTables(const std::string &folder, Access access);

    // --- opening, whole, as a command does ---

    /// Opens the pool in a folder that must exist and hold all five files, taking the lock first for
    /// writing (unless this pool holds it already); a PoolError otherwise, with nothing opened or written.
    void open(const std::string &folder, Access access);
    /// Takes the folder's lock for a command that writes, or fails with a PoolError saying why: the program
    /// has the pool open, or the lock file cannot be made or locked.
    void takeLock(const std::string &folder);

    // --- saving and closing ---

    /// Saves every open table (SaveTable: a changed pending record is posted, an untouched one dropped).
    SaveReport save();
    /// Saves one table, with its failure in the report.
    SaveReport save(Table &table);
    /// Writes what closing would write, before any table closes: each open table's pending record dropped,
    /// each that changed since it was loaded or written, or whose file is missing, saved. Tables whose save
    /// already failed in the report are not tried again; new failures join it.
    void saveChangedTables(SaveReport &report);
    /// Closes the tables in order, each writing what it holds unsaved (for writing only), then lets the
    /// lock go. A failed write ends it with the error, the tables from that one on still open and the lock
    /// still held.
    void close();

    // --- files ---

    /// The path of a table's file in a folder.
    static std::string filePath(const std::string &folder, const TableDef &definition);
    /// The table files the folder lacks, by file name, in opening order.
    static std::vector<std::string> missingFiles(const std::string &folder);
    using Rows = std::vector<std::vector<Value>>;
    /// Writes a new pool into an existing folder: each table's file holding the rows `rowsOf` gives it
    /// (none: empty). Fails with a PoolError, writing nothing, when any of the five files exists.
    static void create(const std::string &folder, const std::function<Rows(const TableDef &)> &rowsOf = {});

private:
    Table m_master;
    Table m_points;
    Table m_teams;
    Table m_players;
    Table m_setup;
    FolderLock m_lock;
    std::string m_folder;
};

} // namespace pool
