/*
 * Copies what the analysis needs out of the pool's tables into a PoolState. Each read function
 * gets a table's definition, which turns field names into positions, and a reader that fetches a
 * value by row and position. One-record tables are read at row 0 through singleRecord(), so that
 * an empty one gives blanks and zeros; the players table is read row by row.
 */
#include "analysis/poolstate.h"

#include "pool/pool.h"
#include "pool/table.h"
#include "pool/tabledefs.h"

#include <functional>

namespace analysis {

namespace {

/// Reads one field of one record of a table, by row and field position.
using FieldReader = std::function<pool::Value(int row, int field)>;

// A value that is absent or of another type gives an empty string, so callers need no check of
// their own.
std::string textOf(const pool::Value &value)
{
    const auto *text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

std::int32_t numberOf(const pool::Value &value)
{
    const auto *number = std::get_if<std::int32_t>(&value);
    return number ? *number : 0;
}

/// The single record of a one-record table, or absent values when it has none yet.
FieldReader singleRecord(int recordCount, FieldReader read)
{
    if (recordCount > 0)
        return read;
    return [](int, int) { return pool::Value(); };
}

void readMaster(PoolState &state, const pool::TableDef &def, const FieldReader &read)
{
    // The master's results and the players' picks both follow canonicalSlots(), so the same index
    // means the same slot in either.
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        state.master[i] = textOf(read(0, def.fieldIndex(slots[i])));
}

void readPoints(PoolState &state, const pool::TableDef &def, const FieldReader &read)
{
    // Values start with round 2, hence the shift: round 2 goes to index 0, round 3 to index 1.
    for (int round = 2; round <= pool::kChampionRound; ++round) {
        const int field = def.fieldIndex(pool::pointsFieldOfRound(round));
        state.roundValues[static_cast<std::size_t>(round - 2)] = numberOf(read(0, field));
    }
}

void readTeams(PoolState &state, const pool::TableDef &def, const FieldReader &read)
{
    const auto &fields = pool::firstRoundFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        state.teams[i] = textOf(read(0, def.fieldIndex(fields[i])));
}

void readPlayers(PoolState &state, const pool::TableDef &def, int recordCount, const FieldReader &read)
{
    const int lastName = def.fieldIndex(pool::fields::kLastName);
    const int firstName = def.fieldIndex(pool::fields::kFirstName);
    // Field positions are looked up once here instead of again for each player.
    std::vector<int> pickFields;
    for (const std::string &slot : pool::canonicalSlots())
        pickFields.push_back(def.fieldIndex(slot));
    state.players.resize(static_cast<std::size_t>(recordCount));
    for (int row = 0; row < recordCount; ++row) {
        PlayerBracket &player = state.players[static_cast<std::size_t>(row)];
        player.lastName = textOf(read(row, lastName));
        player.firstName = textOf(read(row, firstName));
        for (std::size_t i = 0; i < pickFields.size(); ++i)
            player.picks[i] = textOf(read(row, pickFields[i]));
    }
}

FieldReader tableReader(const pool::Table &table)
{
    // Holds the table by reference, so a reader must not outlive its table.
    return [&table](int row, int field) { return table.valueAt(row, field); };
}

} // namespace

PoolState poolState(const pool::Pool &pool)
{
    return poolStateFromTables(pool.master(), pool.points(), pool.teams(), pool.players());
}

PoolState loadPoolState(const std::string &folder)
{
    pool::Pool pool;
    pool.open(folder, pool::Access::ReadOnly);
    // Set before the read, because players are stored in the order in which the rows come.
    pool.players().setIndex(pool::kRecordOrder);
    return poolState(pool);
}

PoolState poolStateFromTables(const pool::Table &master, const pool::Table &points, const pool::Table &teams,
                              const pool::Table &players)
{
    PoolState state;
    const auto single = [](const pool::Table &table) {
        return singleRecord(table.recordCount(), tableReader(table));
    };
    readMaster(state, master.definition(), single(master));
    readPoints(state, points.definition(), single(points));
    readTeams(state, teams.definition(), single(teams));
    // The players' reader needs no guard against an empty table, as its loop runs over
    // recordCount() rows.
    readPlayers(state, players.definition(), players.recordCount(), tableReader(players));
    return state;
}

} // namespace analysis
