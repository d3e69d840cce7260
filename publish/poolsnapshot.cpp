#include "publish/poolsnapshot.h"

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"

#include <functional>

namespace publish {

namespace {

/// Reads one field of one record of a table, by row and field position: the file's rows or a table's.
struct TableReader {
    const pool::TableDef &def;
    int recordCount = 0;
    std::function<pool::Value(int row, int field)> read;

    /// A field of the single record of a one-record table; absent while it has none.
    pool::Value single(std::string_view field) const { return at(0, field); }
    pool::Value at(int row, std::string_view field) const
    {
        return row < recordCount ? read(row, def.fieldIndex(field)) : pool::Value();
    }
};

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

struct Readers {
    TableReader master;
    TableReader points;
    TableReader teams;
    TableReader players;
    TableReader setup;
};

PoolSnapshot snapshotOf(const Readers &tables)
{
    PoolSnapshot snapshot;
    snapshot.tournamentYear = textOf(tables.setup.single(pool::fields::kTournamentYear));
    snapshot.showScores = textOf(tables.setup.single(pool::fields::kShowScores));
    const auto &firstRound = pool::firstRoundFields();
    for (std::size_t i = 0; i < firstRound.size(); ++i) {
        snapshot.teams[i] = textOf(tables.teams.single(firstRound[i]));
        snapshot.teamScores[i] = numberOf(tables.teams.single(firstRound[i] + "_Points"));
    }
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        snapshot.master[i] = textOf(tables.master.single(slots[i]));
    // The champion, last in canonical order, plays no game and has no score.
    for (std::size_t i = 0; i < snapshot.masterScores.size(); ++i)
        snapshot.masterScores[i] = numberOf(tables.master.single(slots[i] + "_Points"));
    snapshot.masterTieBreaker = numberOf(tables.master.single(pool::fields::kTieBreaker));
    for (int round = 2; round <= pool::kChampionRound; ++round)
        snapshot.roundValues[std::size_t(round - 2)] =
            numberOf(tables.points.single(pool::pointsFieldOfRound(round)));

    const TableReader &players = tables.players;
    std::vector<int> pickFields;
    for (const std::string &slot : slots)
        pickFields.push_back(players.def.fieldIndex(slot));
    const int lastName = players.def.fieldIndex(pool::fields::kLastName);
    const int firstName = players.def.fieldIndex(pool::fields::kFirstName);
    const int tieBreaker = players.def.fieldIndex(pool::fields::kTieBreaker);
    snapshot.players.resize(std::size_t(players.recordCount));
    for (int row = 0; row < players.recordCount; ++row) {
        PlayerEntry &player = snapshot.players[std::size_t(row)];
        player.lastName = textOf(players.read(row, lastName));
        player.firstName = textOf(players.read(row, firstName));
        player.tieBreaker = numberOf(players.read(row, tieBreaker));
        for (std::size_t i = 0; i < pickFields.size(); ++i)
            player.picks[i] = textOf(players.read(row, pickFields[i]));
    }
    return snapshot;
}

/// The rows of a table file, read without changing anything on disk.
struct FileTable {
    std::vector<pool::FileRow> rows;

    TableReader reader(const pool::TableDef &def) const
    {
        return {def, int(rows.size()),
                [this](int row, int field) { return rows[std::size_t(row)].values[std::size_t(field)]; }};
    }
};

TableReader readerOf(const pool::Table &table)
{
    return {table.definition(), table.recordCount(),
            [&table](int row, int field) { return table.valueAt(row, field); }};
}

} // namespace

PoolSnapshot readPoolFolder(const std::string &folder)
{
    // Every file is read before any is used, so a missing or damaged one fails the whole read.
    const auto load = [&folder](const pool::TableDef &def) {
        return FileTable{pool::tablefile::loadReadOnly(def, pool::poolFilePath(folder, def.fileName)).rows};
    };
    const FileTable master = load(pool::masterTableDef());
    const FileTable points = load(pool::pointsTableDef());
    const FileTable teams = load(pool::teamsTableDef());
    const FileTable players = load(pool::playersTableDef());
    const FileTable setup = load(pool::setupTableDef());
    return snapshotOf({master.reader(pool::masterTableDef()), points.reader(pool::pointsTableDef()),
                       teams.reader(pool::teamsTableDef()), players.reader(pool::playersTableDef()),
                       setup.reader(pool::setupTableDef())});
}

PoolSnapshot snapshotOfTables(const PoolTables &tables)
{
    return snapshotOf({readerOf(tables.master), readerOf(tables.points), readerOf(tables.teams),
                       readerOf(tables.players), readerOf(tables.setup)});
}

analysis::PoolState oddsState(const PoolSnapshot &snapshot)
{
    analysis::PoolState state;
    state.teams = snapshot.teams;
    state.master = snapshot.master;
    state.roundValues = snapshot.roundValues;
    state.players.reserve(snapshot.players.size());
    for (const PlayerEntry &entry : snapshot.players)
        state.players.push_back({entry.lastName, entry.firstName, entry.picks});
    return state;
}

} // namespace publish
