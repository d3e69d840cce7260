/*
 * Copies a pool's tables into plain values and derives from them what scoring and the odds need. A
 * folder is opened read-only and then takes the same path as a pool already in memory:
 * snapshotFrom reads the tables, and snapshotOf adds the rule and prizes from the settings file.
 * The later functions work from the snapshot alone, so the pool need not stay open for them.
 */
#include "publish/poolsnapshot.h"

#include "pool/pool.h"
#include "pool/table.h"
#include "pool/tabledefs.h"

#include <algorithm>

namespace publish {

namespace {

/// Reads one field of one record of a table, by row and field position.
struct TableReader {
    // Held by reference, so the table must outlive the reader; the readers built in snapshotOf
    // last just for that one call.
    const pool::Table &table;

    const pool::TableDef &def() const { return table.definition(); }
    int recordCount() const { return table.recordCount(); }
    pool::Value read(int row, int field) const { return table.valueAt(row, field); }
    /// A field of the single record of a one-record table; absent while it has none.
    pool::Value single(std::string_view field) const { return at(0, field); }
    pool::Value at(int row, std::string_view field) const
    {
        // With no record the result is a default value, which textOf turns into the empty text and
        // numberOf into 0, so an empty table leaves blanks instead of failing.
        return row < recordCount() ? read(row, def().fieldIndex(field)) : pool::Value();
    }
};

std::string textOf(const pool::Value &value)
{
    // A value of another type is treated like an absent one: it becomes the empty text here, and 0
    // in numberOf.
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

PoolSnapshot snapshotFrom(const Readers &tables)
{
    PoolSnapshot snapshot;
    snapshot.tournamentYear = textOf(tables.setup.single(pool::fields::kTournamentYear));
    snapshot.showScores = textOf(tables.setup.single(pool::fields::kShowScores));
    const auto &firstRound = pool::firstRoundFields();
    for (std::size_t i = 0; i < firstRound.size(); ++i) {
        snapshot.teams[i] = textOf(tables.teams.single(firstRound[i]));
        // A score's field is named after the field it belongs to, with "_Points" appended; the
        // master's scores below follow the same pattern.
        snapshot.teamScores[i] = numberOf(tables.teams.single(firstRound[i] + "_Points"));
    }
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        snapshot.master[i] = textOf(tables.master.single(slots[i]));
    // The champion, last in canonical order, plays no game and has no score.
    for (std::size_t i = 0; i < snapshot.masterScores.size(); ++i)
        snapshot.masterScores[i] = numberOf(tables.master.single(slots[i] + "_Points"));
    snapshot.masterTieBreaker = numberOf(tables.master.single(pool::fields::kTieBreaker));
    // Round 2 is stored at index 0 and the champion, round 7, at index 5; pointsRule and oddsState
    // pass the array on in this order.
    for (int round = 2; round <= pool::kChampionRound; ++round)
        snapshot.roundValues[std::size_t(round - 2)] =
            numberOf(tables.points.single(pool::pointsFieldOfRound(round)));

    const TableReader &players = tables.players;
    // Field positions are looked up by name once, before the rows, so that the loop over the
    // players reads by number. pickFields[i] belongs to canonical slot i, which puts picks[i]
    // beside master[i].
    std::vector<int> pickFields;
    for (const std::string &slot : slots)
        pickFields.push_back(players.def().fieldIndex(slot));
    const int lastName = players.def().fieldIndex(pool::fields::kLastName);
    const int firstName = players.def().fieldIndex(pool::fields::kFirstName);
    const int tieBreaker = players.def().fieldIndex(pool::fields::kTieBreaker);
    snapshot.players.resize(std::size_t(players.recordCount()));
    for (int row = 0; row < players.recordCount(); ++row) {
        PlayerEntry &player = snapshot.players[std::size_t(row)];
        player.lastName = textOf(players.read(row, lastName));
        player.firstName = textOf(players.read(row, firstName));
        player.tieBreaker = numberOf(players.read(row, tieBreaker));
        for (std::size_t i = 0; i < pickFields.size(); ++i)
            player.picks[i] = textOf(players.read(row, pickFields[i]));
    }
    return snapshot;
}

} // namespace

PoolSnapshot readPoolFolder(const std::string &folder)
{
    // The pool lives just for this call. That is enough because the snapshot holds its own copies
    // of all texts and numbers.
    pool::Pool pool;
    pool.open(folder, pool::Access::ReadOnly);
    return snapshotOf(pool);
}

PoolSnapshot snapshotOf(const pool::Pool &pool)
{
    PoolSnapshot snapshot = snapshotFrom(
        Readers{{pool.master()}, {pool.points()}, {pool.teams()}, {pool.players()}, {pool.setup()}});
    // A pool without a folder has no settings file to load, so it keeps the snapshot's defaults:
    // the Round rule and no prize table.
    if (!pool.folder().empty()) {
        const pool::PoolSettings settings = pool::loadPoolSettings(pool.folder());
        snapshot.rule = settings.scoringRule;
        snapshot.prizes = settings.prizes;
    }
    return snapshot;
}

scoring::PointsRule pointsRule(const PoolSnapshot &snapshot)
{
    scoring::PointsRule::RoundValues values{};
    // Both arrays run from round 2 to the champion, so a plain copy keeps each value with its
    // round.
    std::copy(snapshot.roundValues.begin(), snapshot.roundValues.end(), values.begin());
    return scoring::PointsRule(values, snapshot.rule);
}

std::optional<std::string> ruleProblem(const PoolSnapshot &snapshot)
{
    // Builds the same rule that standings() scores with, so the check covers the very values and
    // rule kind in use.
    if (const auto problem = pointsRule(snapshot).overflowProblem())
        return "the pool page cannot show its points: " + *problem;
    return std::nullopt;
}

analysis::PoolState oddsState(const PoolSnapshot &snapshot)
{
    analysis::PoolState state;
    // Game scores, tie-breakers and the prize table are not carried over; a caller that needs the
    // prizes takes them from the snapshot. Players keep their order, so an index means the same
    // player in both.
    state.teams = snapshot.teams;
    state.master = snapshot.master;
    state.roundValues = snapshot.roundValues;
    state.rule = snapshot.rule;
    state.players.reserve(snapshot.players.size());
    for (const PlayerEntry &entry : snapshot.players)
        state.players.push_back({entry.lastName, entry.firstName, entry.picks});
    return state;
}

} // namespace publish
