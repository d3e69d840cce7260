#pragma once

#include "picks/poolteams.h"
#include "picks/rowcheck.h"
#include "picks/sheet.h"
#include "scoring/calcpoints.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pool {
class Table;
}

namespace picks {

enum class RowStatus {
    NewPlayer, ///< added as a new player
    Replaces,  ///< replaces the pool's player with the same last and first name
    Skipped,   ///< a player with the same names is in the pool, and players are not being replaced
    Error,     ///< never imported: see the row's problems
};

/// One row of the file and what importing it does.
struct PlanRow {
    int row = 0; ///< as the spreadsheet numbers it
    PlayerEntry entry;
    std::vector<Problem> problems;
    bool inPool = false; ///< the pool has a player with the same last and first name
    RowStatus status = RowStatus::NewPlayer;
    int blankPicks = 0;

    bool imported() const { return status == RowStatus::NewPlayer || status == RowStatus::Replaces; }
    /// An imported row with blank picks.
    bool incomplete() const { return imported() && blankPicks > 0; }
};

struct PlanCounts {
    int rows = 0;
    int newPlayers = 0;
    int replacing = 0;
    int skipped = 0;
    int errors = 0;
    int incomplete = 0; ///< of the new and replacing rows

    int imported() const { return newPlayers + replacing; }
};

/// Last and first names of the players in a pool.
using PlayerNames = std::set<std::pair<std::string, std::string>>;

/// The key under which two players' names are the same: each name trimmed, its blanks made single, in
/// Unicode's composed form and case-folded, so that "smith, mary" and "Smith, Mary" are one player.
std::pair<std::string, std::string> nameKey(std::string_view lastName, std::string_view firstName);

/// What importing a sheet into a pool would do, row by row, worked out before anything is written.
class ImportPlan {
public:
    const std::vector<PlanRow> &rows() const { return m_rows; }
    const PlanCounts &counts() const { return m_counts; }
    bool hasErrors() const { return m_counts.errors > 0; }
    /// Every problem of every row, in row order.
    std::vector<Problem> problems() const;

    /// Headers of the columns that are not read, and fields that no column holds (left blank).
    const std::vector<std::string> &ignoredColumns() const { return m_ignored; }
    const std::vector<std::string> &missingColumns() const { return m_missing; }
    /// Columns not read either, whose headers look meant for a name, the tie-breaker or a pick.
    const std::vector<std::string> &unrecognisedColumns() const { return m_unrecognised; }
    /// How the file was read: its sheet, its character set when not UTF-8, title rows skipped.
    const std::vector<std::string> &notes() const { return m_notes; }
    /// The place of the header row among the sheet's rows; each row after it is a row of the plan.
    std::size_t headerIndex() const { return m_headerIndex; }

    /// Whether rows naming a player already in the pool replace that player or are skipped.
    bool replacesExisting() const { return m_replace; }
    void setReplaceExisting(bool replace);

private:
    friend ImportPlan planImport(const Sheet &, const PoolTeams &, const PlayerNames &, bool);
    void settleStatuses();

    std::vector<PlanRow> m_rows;
    PlanCounts m_counts;
    std::vector<std::string> m_ignored;
    std::vector<std::string> m_missing;
    std::vector<std::string> m_unrecognised;
    std::vector<std::string> m_notes;
    std::size_t m_headerIndex = 0;
    bool m_replace = false;
};

/// Checks every row of a sheet against the pool's teams and players. A sheet that cannot be imported at
/// all (no header, no last-name or pick column, no players), or a pool without teams, fails with a
/// PicksError; problems of single rows are in the plan. Names are compared by nameKey(): a name that
/// appears on two rows is an error on both, and one the pool holds names that player.
ImportPlan planImport(const Sheet &sheet, const PoolTeams &teams, const PlayerNames &players,
                      bool replaceExisting = false);
/// As above, with the teams and player names read from the open teams and players tables.
ImportPlan planImport(const Sheet &sheet, const pool::Table &teams, const pool::Table &players,
                      bool replaceExisting = false);

/// The names of the players in an open players table.
PlayerNames playerNames(const pool::Table &players);

struct ImportResult {
    int added = 0;
    int replaced = 0;
};

/// Imports the plan's new and replacing rows into the open players table, runs the scoring pass over all
/// players and saves them all: one save of the players table. Rows with errors and skipped rows are left
/// out. A row replaces the tie-breaker and picks of the pool's player with its names (by nameKey()) that was
/// added first; that player keeps the names as the pool spells them. When
/// anything fails, the save included, the table is put back as it was, the file is left as it was, and the
/// error (the table store's TableError for a save) is thrown.
ImportResult applyImport(const ImportPlan &plan, const scoring::ScoringTables &tables);

/// "New player", "Replaces the player with the same name", "Skipped: ...", "Error", with "incomplete"
/// and the count of blank picks where some are blank: a row's status in words.
std::string describeStatus(const PlanRow &row);

/// "3 new players, 1 replacing a player, 2 skipped, 1 with errors; 1 incomplete" in words.
std::string describeCounts(const PlanCounts &counts);

/// "Imported 3 players (1 replacing a player with the same name)" in words.
std::string describeResult(const ImportResult &result);

} // namespace picks
