/*
 * Builds a made-up pool from a recipe and writes it out as table files. generatePool draws a
 * master bracket for the games played so far, adds scores to those games, then gives each player a
 * complete bracket of their own. Brackets grow from the first-round teams slot by slot, so slots
 * must be handed over with feeders first. One random generator runs through all of it, which makes
 * the order of the draws part of the result: an added or moved draw changes everything after it
 * for the same seed.
 */
#include "poolgen/poolgenerator.h"

#include "pool/pool.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"

#include <algorithm>
#include <map>
#include <random>

namespace poolgen {

namespace {

using pool::Value;

// playerRecord wraps around both name lists by their sizes, so a change of length shifts which
// player gets which name and where the numbered last names begin.
const std::vector<std::string> kFirstNames{"Mary",  "John",  "Aiko",   "Bruno", "Chiara", "Dmitri", "Esther",
                                           "Farid", "Greta", "Hamish", "Ines",  "Jonas",  "Kalani", "Lena",
                                           "Mateo", "Noor",  "Otto",   "Priya", "Quinn",  "Rosa"};
const std::vector<std::string> kLastNames{
    "Smith",    "Okafor",   "Lindqvist", "Moreau", "Brzęczyszczykiewicz",
    "Tanaka",   "Haddad",   "O'Neill",   "Novak",  "Alvarez",
    "Kowalski", "Ferreira", "Nakamura",  "Schulz", "Dubois",
    "Eriksen",  "Costa",    "Yilmaz",    "Park",   "Rossi"};

/// A bracket being filled: slot or first-round field name to team name.
using Bracket = std::map<std::string, std::string, std::less<>>;

/// The team name a cell holds: first-round cells read the teams, other cells the bracket.
std::string teamIn(const Bracket &bracket, const std::string &cell)
{
    // A bracket is keyed by field name, so a cell is translated first; a cell without a field is
    // looked up as it stands. A slot not yet filled gives an empty name.
    const auto field = pool::cellToField(cell);
    const auto found = bracket.find(field ? field->field : cell);
    return found == bracket.end() ? std::string() : found->second;
}

// Pairs fields and sample names by index, so there must be at least as many names as first-round
// fields.
Bracket firstRound()
{
    Bracket bracket;
    const auto &fields = pool::firstRoundFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        bracket[fields[i]] = sampleTeamNames()[i];
    return bracket;
}

/// Fills the slots in canonical order, each with one of its two feeders' teams.
Bracket randomBracket(std::mt19937 &random, const std::vector<std::string> &slots, Bracket bracket)
{
    // The first feeder wins about 60 percent of the games, the second the rest.
    std::bernoulli_distribution upper(0.6);
    for (const std::string &slot : slots) {
        const auto feeders = *pool::feeders(slot);
        // Reads teams stored by earlier turns of this loop; a slot placed before its feeders would
        // get an empty name.
        bracket[slot] = teamIn(bracket, feeders[upper(random) ? 0 : 1]);
    }
    return bracket;
}

/// Slots of one round ordered game by game across the regions, so a partly played round is spread out.
std::vector<std::string> slotsOfRoundAcrossRegions(int round)
{
    std::vector<std::string> slots;
    for (const std::string &slot : pool::canonicalSlots()) {
        if (pool::roundOfSlotField(slot) == round)
            slots.push_back(slot);
    }
    // Only the last two characters are compared, and the stable sort keeps canonical order among
    // slots with equal endings.
    std::stable_sort(slots.begin(), slots.end(), [](const std::string &a, const std::string &b) {
        return a.substr(a.size() > 2 ? a.size() - 2 : 0) < b.substr(b.size() > 2 ? b.size() - 2 : 0);
    });
    return slots;
}

// A slot of round r is filled by a game of round r - 1, hence the offsets below. With fullRounds 2
// and extraGames 4, rounds 2 and 3 are taken whole, round 4 gives its first four slots and later
// rounds none.
std::vector<std::string> playedMasterSlots(const PoolRecipe &recipe)
{
    std::vector<std::string> played;
    for (int round = 2; round <= pool::kChampionRound; ++round) {
        std::vector<std::string> slots = slotsOfRoundAcrossRegions(round);
        if (round <= recipe.fullRounds + 1) {
            played.insert(played.end(), slots.begin(), slots.end());
        } else if (round == recipe.fullRounds + 2) {
            // A negative extraGames counts as 0, and one larger than the round takes the whole
            // round.
            const auto count =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(recipe.extraGames, 0)), slots.size());
            played.insert(played.end(), slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    // Canonical order keeps every slot after its feeders.
    std::vector<std::string> ordered;
    for (const std::string &slot : pool::canonicalSlots()) {
        if (std::find(played.begin(), played.end(), slot) != played.end())
            ordered.push_back(slot);
    }
    return ordered;
}

// A default Value is the absent one, so fields that are not put later stay NULL.
std::vector<Value> emptyRecord(const pool::TableDef &def)
{
    return std::vector<Value>(def.fields.size());
}

// The field must belong to the table, since the index is used without a check.
void put(std::vector<Value> &record, const pool::TableDef &def, std::string_view field, Value value)
{
    record[static_cast<std::size_t>(def.fieldIndex(field))] = std::move(value);
}

/// Stores each played game's score on the field of the slot each team played from.
void addGameScores(std::mt19937 &random, const Bracket &master, const std::vector<std::string> &played,
                   PoolRecords &records)
{
    // The winner scores 62 to 98 and the loser 1 to 18 less, so no game ends in a tie and the
    // lowest score is 44.
    std::uniform_int_distribution<int> winnerScore(62, 98);
    std::uniform_int_distribution<int> margin(1, 18);
    for (const std::string &slot : played) {
        const int winning = winnerScore(random);
        const auto feeders = *pool::feeders(slot);
        for (const std::string &cell : feeders) {
            const auto field = *pool::cellToField(cell);
            // Teams are told apart by name alone, so exactly one feeder wins only while the sample
            // names are distinct.
            const bool won = teamIn(master, cell) == master.at(slot);
            const Value score = won ? winning : winning - margin(random);
            // First-round teams have their score in the teams table under the field's name; later
            // ones have it in the master record under the slot's name.
            if (field.source == pool::CellSource::Teams)
                put(records.teams, pool::teamsTableDef(), field.field + "_Points", score);
            else
                put(records.master, pool::masterTableDef(), cell + "_Points", score);
        }
    }
}

// The picks must cover every canonical slot, as at() throws for a missing one.
std::vector<Value> playerRecord(std::mt19937 &random, int number, const Bracket &picks)
{
    const pool::TableDef &def = pool::playersTableDef();
    std::vector<Value> record = emptyRecord(def);
    const auto first = static_cast<std::size_t>(number) % kFirstNames.size();
    // Players sharing a first name are 20 apart, and the quotient moves each to another last name:
    // number 3 is Bruno Smith's neighbour in the list, (0 + 21) % 20 = 1, Okafor, and number 23
    // gets (1 + 161) % 20 = 2, Lindqvist.
    const auto last =
        (static_cast<std::size_t>(number) / kFirstNames.size() + static_cast<std::size_t>(number) * 7) %
        kLastNames.size();
    std::string lastName = kLastNames[last];
    // With 20 names in each list, numbers from 100 on carry their number in the last name.
    if (number >= static_cast<int>(kFirstNames.size() * kLastNames.size()) / 4)
        lastName += " " + std::to_string(number);
    put(record, def, pool::fields::kLastName, lastName);
    put(record, def, pool::fields::kFirstName, kFirstNames[first]);
    put(record, def, pool::fields::kPoints, 0);
    put(record, def, pool::fields::kTieBreaker, std::uniform_int_distribution<int>(110, 175)(random));
    for (const std::string &slot : pool::canonicalSlots())
        put(record, def, slot, picks.at(slot));
    put(record, def, pool::fields::kPossiblePoints, 0);
    return record;
}

} // namespace

// The position decides the first-round field, so the order matters. Names must stay distinct, and
// free of commas, which separate the names in the published team lists.
const std::vector<std::string> &sampleTeamNames()
{
    static const std::vector<std::string> names{
        // B1
        "Ashford", "Birch Hollow", "Calder Tech", "Dunmore", "Elm Ridge", "Fairhaven", "Glenrock",
        "Harlow State", "Ironvale", "Juniper Bay", "Kestrel Point", "Larkspur", "Millbrook", "Northgate",
        "Oakmere", "Pinecrest",
        // B2
        "Quarry Falls", "Redwater", "Silverton", "Thornbury", "Umber Valley", "Vantage", "Willowdale",
        "Yarrow", "Zephyr Hills", "Amberley", "Brightwater", "Coldspring", "Deepdale", "Eastwick", "Foxmoor",
        "Granite City",
        // B3
        "Hawthorne", "Islington", "Jasper Lake", "Kingsbridge", "Łódź Tech", "Marigold", "Newhaven", "Oriel",
        "Port Alder", "Quillon", "Ravenscar", "Stonehill", "Tidewater", "Upland", "Verity", "Westmarch",
        // B4
        "Wexford", "Yellowpine", "Zurich Poly", "Alder Creek", "Blackmoor", "Cedar Rapids Tech", "Driftwood",
        "Emberly", "Frostburg", "Goldcrest", "Highmoor", "Indigo Bay", "Jadeport", "Kilmarnock", "Lochside",
        "Moonvale"};
    return names;
}

PoolRecords generatePool(const PoolRecipe &recipe)
{
    std::mt19937 random(recipe.seed);
    PoolRecords records;
    records.teams = emptyRecord(pool::teamsTableDef());
    for (std::size_t i = 0; i < pool::firstRoundFields().size(); ++i)
        put(records.teams, pool::teamsTableDef(), pool::firstRoundFields()[i], sampleTeamNames()[i]);

    records.points = emptyRecord(pool::pointsTableDef());
    for (int round = 2; round <= pool::kChampionRound; ++round) {
        // Round 2 is the first with points, so it reads entry 0; rounds beyond the end of
        // roundPoints stay NULL.
        const auto index = static_cast<std::size_t>(round - 2);
        if (index < recipe.roundPoints.size())
            put(records.points, pool::pointsTableDef(), std::string(pool::pointsFieldOfRound(round)),
                recipe.roundPoints[index]);
    }

    const pool::TableDef &masterDef = pool::masterTableDef();
    records.master = emptyRecord(masterDef);
    for (const std::string &slot : pool::canonicalSlots()) {
        // Scores are stored on the slot a team played from, and the champion plays no further
        // game.
        if (slot != "Champion")
            put(records.master, masterDef, slot + "_Points", 0);
    }
    put(records.master, masterDef, pool::fields::kTieBreaker, 0);
    const std::vector<std::string> played = playedMasterSlots(recipe);
    const Bracket master = randomBracket(random, played, firstRound());
    for (const std::string &slot : played)
        put(records.master, masterDef, slot, master.at(slot));
    // Has to follow the zeros put above, which would otherwise overwrite the scores.
    addGameScores(random, master, played, records);

    records.players.reserve(static_cast<std::size_t>(std::max(recipe.players, 0)));
    // Each player's bracket starts afresh from the first round and fills every slot, independent
    // of the master results.
    for (int number = 0; number < recipe.players; ++number)
        records.players.push_back(
            playerRecord(random, number, randomBracket(random, pool::canonicalSlots(), firstRound())));

    records.setup = emptyRecord(pool::setupTableDef());
    put(records.setup, pool::setupTableDef(), pool::fields::kTournamentYear, recipe.year);
    put(records.setup, pool::setupTableDef(), pool::fields::kShowScores, recipe.showScores);
    return records;
}

void writePool(const PoolRecords &records, const std::string &folder)
{
    pool::Pool::create(folder, [&records](const pool::TableDef &def) -> pool::Pool::Rows {
        // Tables are recognised by address, not by name; a definition matching none of the four
        // gets the setup record.
        if (&def == &pool::playersTableDef())
            return records.players;
        if (&def == &pool::masterTableDef())
            return {records.master};
        if (&def == &pool::pointsTableDef())
            return {records.points};
        if (&def == &pool::teamsTableDef())
            return {records.teams};
        return {records.setup};
    });
}

} // namespace poolgen
