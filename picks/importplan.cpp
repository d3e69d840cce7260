/*
 * Turns a sheet of picks into a plan that can be shown before anything changes, then carries the
 * plan out on the players table. Planning matches the header's columns, checks each row below it,
 * marks names that occur twice and gives each row a status. Applying reads those statuses:
 * replacements are written first, then new players, after which points are calculated and the
 * table saved once. Names are compared through nameKey on both sides. A failure while applying
 * restores the players table from a snapshot.
 */
#include "picks/importplan.h"

#include "picks/bracket.h"
#include "picks/columns.h"
#include "picks/text.h"
#include "pool/table.h"
#include "pool/tableerror.h"

#include <map>

namespace picks {

namespace {

// An entry without a first name shows its last name alone, so no stray leading space gets into a
// message.
std::string displayName(const PlayerEntry &entry)
{
    return entry.firstName.empty() ? entry.lastName : entry.firstName + " " + entry.lastName;
}

// One row gives "row 4"; 4, 9 and 12 give "rows 4, 9 and 12". The list must not be empty; the
// caller passes the other rows of a group of at least two.
std::string rowList(const std::vector<int> &rows)
{
    std::string text = rows.size() == 1 ? "row " : "rows ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += i + 1 == rows.size() ? " and " : ", ";
        text += std::to_string(rows[i]);
    }
    return text;
}

/// Marks each row whose names another row has too.
void markDuplicateNames(std::vector<PlanRow> &rows, const ColumnLayout &columns)
{
    // Grouping by key catches spellings that differ only in what nameKey ignores. Rows with no
    // last name are left out, or they could be reported as duplicates of one another.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> rowsByName;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].entry.lastName.empty())
            rowsByName[nameKey(rows[i].entry.lastName, rows[i].entry.firstName)].push_back(i);
    }
    for (const auto &[name, indexes] : rowsByName) {
        if (indexes.size() < 2)
            continue;
        // Every row of the group gets the problem, not just the later ones, so none of them is
        // imported. With a name on rows 3, 7 and 9, row 3 is told of "rows 7 and 9".
        for (std::size_t index : indexes) {
            std::vector<int> others;
            for (std::size_t other : indexes) {
                if (other != index)
                    others.push_back(rows[other].row);
            }
            PlanRow &row = rows[index];
            row.problems.push_back(Problem{row.row, columns.headers[std::size_t(columns.lastName)],
                                           quoted(displayName(row.entry)) +
                                               " is in the file more than once: on " + rowList(others) +
                                               " too"});
        }
    }
}

/// Writes an entry's names, tie-breaker and picks into the players table's pending record.
class EntryWriter {
public:
    // Looks up the field positions once, so that one writer serves all rows of an import.
    explicit EntryWriter(const pool::Table &players)
        : m_lastName(players.fieldIndex("LastName"))
        , m_firstName(players.fieldIndex("FirstName"))
        , m_tieBreaker(players.fieldIndex("TieBreaker"))
    {
        for (const BracketSlot &slot : bracketSlots())
            m_picks.push_back(players.fieldIndex(slot.field));
    }

    /// Names too for a new player; a replaced one keeps the names as the pool spells them.
    void write(pool::Table &players, const PlayerEntry &entry, bool names) const
    {
        // The caller must have opened the record with edit or append, and must post it afterwards;
        // nothing is stored for good here.
        if (names) {
            players.setText(m_lastName, entry.lastName);
            players.setText(m_firstName, entry.firstName);
        }
        players.setNumber(m_tieBreaker, entry.tieBreaker);
        for (std::size_t i = 0; i < m_picks.size(); ++i)
            players.setText(m_picks[i], entry.picks[i]);
    }

    int lastName() const { return m_lastName; }
    int firstName() const { return m_firstName; }

private:
    int m_lastName;
    int m_firstName;
    int m_tieBreaker;
    // In the order of bracketSlots, so that element i takes the entry's pick i.
    std::vector<int> m_picks;
};

/// The row of the first player added with each pair of names.
std::map<std::pair<std::string, std::string>, int> firstRowByName(const pool::Table &players,
                                                                  const EntryWriter &fields)
{
    // Maps each name to the lowest record id seen and its row. The table's current order may
    // differ from the order of adding, so the id decides: with id 12 on row 0 and id 5 on row 3,
    // row 3 wins.
    std::map<std::pair<std::string, std::string>, std::pair<std::uint64_t, int>> found;
    for (int row = 0; row < players.recordCount(); ++row) {
        const auto name =
            nameKey(players.textAt(row, fields.lastName()), players.textAt(row, fields.firstName()));
        const std::uint64_t id = players.recordIdAt(row);
        const auto [place, added] = found.emplace(name, std::pair{id, row});
        if (!added && id < place->second.first)
            place->second = {id, row};
    }
    std::map<std::pair<std::string, std::string>, int> rows;
    for (const auto &[name, idAndRow] : found)
        rows.emplace(name, idAndRow.second);
    return rows;
}

// Rows with status Skipped or Error are passed over by both loops. The plan holds no positions in
// the table, so the players to replace are looked up by name afresh.
void writeRows(const ImportPlan &plan, pool::Table &players, ImportResult &result)
{
    const EntryWriter writer(players);
    // Replacing first: editing picks moves no record, so the rows found stay right until players are added.
    const auto rowByName = firstRowByName(players, writer);
    for (const PlanRow &row : plan.rows()) {
        if (row.status != RowStatus::Replaces)
            continue;
        const auto found = rowByName.find(nameKey(row.entry.lastName, row.entry.firstName));
        if (found == rowByName.end())
            continue; // gone since the plan was made: added below instead
        // Moves to the record before editing, since edit and the writes after it work on the
        // current record.
        players.moveTo(found->second);
        players.edit();
        writer.write(players, row.entry, false);
        players.post();
        ++result.replaced;
    }
    // rowByName still describes the table as it was before the first loop, so each Replaces row is
    // handled by exactly one loop: there if its name was found, here if not.
    for (const PlanRow &row : plan.rows()) {
        if (row.status == RowStatus::NewPlayer ||
            (row.status == RowStatus::Replaces &&
             !rowByName.count(nameKey(row.entry.lastName, row.entry.firstName)))) {
            players.append();
            writer.write(players, row.entry, true);
            players.post();
            ++result.added;
        }
    }
}

} // namespace

// Problems come out in row order, and within a row the duplicate-name problem follows those from
// checking its cells.
std::vector<Problem> ImportPlan::problems() const
{
    std::vector<Problem> problems;
    for (const PlanRow &row : m_rows)
        problems.insert(problems.end(), row.problems.begin(), row.problems.end());
    return problems;
}

// Can be called again to switch the choice: statuses are worked out from what each row already
// holds, without reading the sheet again.
void ImportPlan::setReplaceExisting(bool replace)
{
    m_replace = replace;
    settleStatuses();
}

void ImportPlan::settleStatuses()
{
    // Counts start from zero each time, or a second call would add to the first.
    m_counts = PlanCounts{};
    m_counts.rows = static_cast<int>(m_rows.size());
    for (PlanRow &row : m_rows) {
        // Problems outrank everything else: a faulty row is an Error even if its player is in the
        // pool and replacing is on.
        if (!row.problems.empty())
            row.status = RowStatus::Error;
        else if (row.inPool)
            row.status = m_replace ? RowStatus::Replaces : RowStatus::Skipped;
        else
            row.status = RowStatus::NewPlayer;
        // Each comparison adds 0 or 1. A row has one status, so these four counts sum to the
        // number of rows; incomplete is counted apart from that sum.
        m_counts.newPlayers += row.status == RowStatus::NewPlayer;
        m_counts.replacing += row.status == RowStatus::Replaces;
        m_counts.skipped += row.status == RowStatus::Skipped;
        m_counts.errors += row.status == RowStatus::Error;
        m_counts.incomplete += row.incomplete();
    }
}

std::pair<std::string, std::string> nameKey(std::string_view lastName, std::string_view firstName)
{
    return {looseKey(lastName), looseKey(firstName)};
}

ImportPlan planImport(const Sheet &sheet, const PoolTeams &teams, const PlayerNames &players,
                      bool replaceExisting)
{
    if (!teams.hasTeams())
        throw PicksError("The pool has no teams yet, so no pick can be checked. Enter the 64 teams first "
                         "(Options, Teams), then import the picks.");
    const ColumnLayout columns = matchColumns(sheet, &teams);
    // The given names are spelled as in the pool and become keys here, to match the lookup made
    // for each row below.
    PlayerNames inPool;
    for (const auto &[lastName, firstName] : players)
        inPool.insert(nameKey(lastName, firstName));
    ImportPlan plan;
    plan.m_ignored = columns.ignored;
    plan.m_missing = columns.missing;
    plan.m_unrecognised = columns.unrecognised;
    plan.m_notes = sheet.notes;
    plan.m_notes.insert(plan.m_notes.end(), columns.notes.begin(), columns.notes.end());
    plan.m_headerIndex = columns.headerIndex;
    // Only rows below the header are planned: 10 sheet rows with the header at index 2 leave 10 -
    // 2 - 1 = 7.
    plan.m_rows.reserve(sheet.rows.size() - columns.headerIndex - 1);
    for (auto row = sheet.rows.begin() + std::ptrdiff_t(columns.headerIndex) + 1; row != sheet.rows.end();
         ++row) {
        PlanRow &planned = plan.m_rows.emplace_back();
        planned.row = row->number;
        checkRow(*row, columns, teams, planned.entry, planned.problems);
        // The blank count and the pool lookup read the entry, so they must follow checkRow, which
        // fills it.
        planned.blankPicks = planned.entry.blankPicks();
        planned.inPool = inPool.count(nameKey(planned.entry.lastName, planned.entry.firstName)) > 0;
    }
    // Duplicates show only once all rows are read, and must be marked before the statuses are
    // settled, because a row's problems decide its status.
    markDuplicateNames(plan.m_rows, columns);
    plan.setReplaceExisting(replaceExisting);
    return plan;
}

ImportPlan planImport(const Sheet &sheet, const pool::Table &teams, const pool::Table &players,
                      bool replaceExisting)
{
    return planImport(sheet, PoolTeams(teams), playerNames(players), replaceExisting);
}

PlayerNames playerNames(const pool::Table &players)
{
    const int lastName = players.fieldIndex("LastName");
    const int firstName = players.fieldIndex("FirstName");
    PlayerNames names;
    for (int row = 0; row < players.recordCount(); ++row)
        names.emplace(players.textAt(row, lastName), players.textAt(row, firstName));
    return names;
}

ImportResult applyImport(const ImportPlan &plan, const scoring::ScoringTables &tables)
{
    pool::Table &players = tables.players;
    // A pending edit is posted first, so that the snapshot includes it and a failed import does
    // not undo it.
    players.PostIfEditing();
    const pool::TableSnapshot before = players.snapshot();
    // Lives until the function ends, so it also covers the restore after a failure.
    const pool::ControlsDisabled quiet(players);
    ImportResult result;
    try {
        writeRows(plan, players, result);
        // The pass scores every player, the imported ones too, and the one save after it writes them: the
        // file never holds imported players without their points.
        scoring::calcPoints(tables, scoring::Scope::All);
        players.SaveTable();
    } catch (...) {
        // Reached when writing, scoring or saving throws. The error goes on to the caller, and the
        // counts gathered so far are dropped.
        players.restore(before);
        throw;
    }
    return result;
}

std::string describeStatus(const PlanRow &row)
{
    std::string status;
    switch (row.status) {
    case RowStatus::NewPlayer:
        status = "New player";
        break;
    case RowStatus::Replaces:
        status = "Replaces the player with the same name";
        break;
    // Skipped and Error return at once, since blank picks matter only for rows that will be
    // written.
    case RowStatus::Skipped:
        return "Skipped: a player with the same name is in the pool";
    case RowStatus::Error:
        return row.problems.size() == 1 ? "Error" : std::to_string(row.problems.size()) + " errors";
    }
    if (row.blankPicks > 0)
        status += ", incomplete: " + std::to_string(row.blankPicks) +
                  (row.blankPicks == 1 ? " pick" : " picks") + " blank";
    return status;
}

std::string describeResult(const ImportResult &result)
{
    const int imported = result.added + result.replaced;
    // Five added and two replaced give "Imported 7 players (2 replacing players with the same
    // name)".
    std::string text = "Imported " + std::to_string(imported) + (imported == 1 ? " player" : " players");
    if (result.replaced > 0)
        text += " (" + std::to_string(result.replaced) +
                (result.replaced == 1 ? " replacing a player" : " replacing players") +
                " with the same name)";
    return text;
}

std::string describeCounts(const PlanCounts &counts)
{
    // Zero takes the plural, as in "0 new players".
    const auto count = [](int number, const char *one, const char *many) {
        return std::to_string(number) + " " + (number == 1 ? one : many);
    };
    std::string text = count(counts.newPlayers, "new player", "new players") + ", " +
                       count(counts.replacing, "replacing a player with the same name",
                             "replacing players with the same name") +
                       ", " + std::to_string(counts.skipped) + " skipped, " + std::to_string(counts.errors) +
                       " with errors";
    if (counts.incomplete > 0)
        text += "; " + std::to_string(counts.incomplete) + " incomplete";
    return text;
}

} // namespace picks
