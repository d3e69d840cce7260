/*
 * Makes pool states for comparing ways of analysing a pool, from ordinary late rounds to odd and
 * extreme ones. played() draws a fully decided pool from a seed; the open functions then clear
 * master slots, an empty slot being a game not yet decided, and leave the players' picks alone.
 * The named states are recipes in one table, run afresh on each call of named(), so a caller may
 * change what it gets.
 */
#include "tests/support/poolstates.h"

#include "pool/slotmodel.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>

namespace poolstates {

namespace {

using analysis::PoolState;
using Bracket = std::array<std::string, pool::kSlotCount>;

// Finds who stands in a cell of the bracket. A first-round cell is looked up among the teams, at
// the position its field has in firstRoundFields(); a later cell holds the winner already put in
// the bracket for its field. The cell must be a known one, as the result of cellToField() is used
// unchecked.
std::string teamInCell(const PoolState &state, const Bracket &bracket, const std::string &cell)
{
    const std::string field = pool::cellToField(cell)->field;
    if (pool::roundOfCell(cell) == 1) {
        const auto &fields = pool::firstRoundFields();
        return state.teams[std::size_t(std::find(fields.begin(), fields.end(), field) - fields.begin())];
    }
    return bracket[slotIndex(field)];
}

Bracket randomBracket(const PoolState &state, std::mt19937 &random, double upper)
{
    Bracket bracket;
    std::bernoulli_distribution takeUpper(upper);
    // Slots are filled in canonical order, which has to put both feeders of a slot before the slot
    // itself; otherwise teamInCell() would return a winner not drawn yet. Each winner is one of
    // the two teams that reached the game, so the bracket is consistent.
    for (const std::string &slot : pool::canonicalSlots()) {
        const auto feeders = *pool::feeders(slot);
        // feeders[0] is taken with the probability given: at 0.65 it wins about 65 games in 100.
        bracket[slotIndex(slot)] = teamInCell(state, bracket, feeders[takeUpper(random) ? 0 : 1]);
    }
    return bracket;
}

void setPick(PoolState &state, std::size_t player, const std::string &slot, const std::string &pick)
{
    state.players[player].picks[slotIndex(slot)] = pick;
}

/// Picks that never score and picks that score only as typed: blank, padded, wrong case, a team's name with
/// a trailing blank where the team's name has none, and a first-round team with a blank name.
PoolState blanksAndCase()
{
    PoolState state = played(6, 11);
    openRounds(state, 5);
    const std::string champion = state.master[slotIndex("R6_01")];
    state.players[1] = state.players[0];
    state.players[1].firstName = "Padded";
    setPick(state, 1, "Champion", champion + " ");
    state.players[2] = state.players[0];
    state.players[2].firstName = "Lower";
    std::string lower = champion;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    setPick(state, 2, "Champion", lower);
    state.players[3] = state.players[0];
    state.players[3].firstName = "Blank";
    // Champion becomes an empty text and the other three a single blank, so both forms of a blank
    // pick occur.
    for (const char *slot : {"Champion", "R6_01", "R6_02", "B1_R5_01"})
        setPick(state, 3, slot, slot[0] == 'C' ? "" : " ");
    // A team with a blank name that is still in the running: its wins score for nobody.
    state.teams[16] = " ";
    // This team was "B2 s01" when played() drew the results, so these slots could still hold the
    // old name. Clearing them keeps the master from naming a team that is no longer in the list.
    openSlots(state, {"B2_R2_01", "B2_R3_01", "B2_R4_01"});
    setPick(state, 4, "B2_R2_01", " ");
    return state;
}

/// Decided slots above open ones, as a hand-edited file may hold: first- and second-round games open under
/// a decided round 3.
PoolState inconsistentMaster()
{
    PoolState state = played(5, 5);
    openSlots(state, {"B1_R2_01", "B1_R2_02", "B1_R3_01", "B2_R2_05", "B3_R2_08", "B4_R3_02", "Champion"});
    // No team has this name, so the slot counts as filled but its winner matches nobody in the
    // pool.
    state.master[slotIndex("B4_R4_01")] = "Nobody's Team";
    return state;
}

/// Players who always tie: copies of one bracket, and a bracket that differs only where nothing can score.
PoolState forcedTies()
{
    PoolState state = played(5, 3);
    openRounds(state, 5);
    state.players[1] = state.players[0];
    state.players[1].firstName = "Copy";
    state.players[2] = state.players[0];
    state.players[2].firstName = "Almost";
    setPick(state, 2, "B1_R2_01", "Not A Team");
    state.players[2].picks[slotIndex("Champion")] = state.players[0].picks[slotIndex("Champion")];
    return state;
}

PoolState equalNames()
{
    // Only the names are made equal. Each player keeps the bracket drawn for him, so results must
    // be told apart by position and not by name.
    PoolState state = played(4, 9);
    openRounds(state, 5);
    for (auto &player : state.players) {
        player.lastName = "Same";
        player.firstName = "Name";
    }
    return state;
}

// The state is taken by value, so a fresh one can be passed straight in. The round values play no
// part in the draw: the same seed gives the same brackets whatever they are.
PoolState withValues(PoolState state, std::array<std::int32_t, 6> values)
{
    state.roundValues = values;
    return state;
}

const std::map<std::string, std::function<PoolState()>> &table()
{
    static const std::map<std::string, std::function<PoolState()>> states{
        {"all decided", [] { return played(5); }},
        {"final open",
         [] {
             PoolState state = played(5);
             openRounds(state, 7);
             return state;
         }},
        {"final four",
         [] {
             PoolState state = played(8, 21);
             openRounds(state, 6);
             return state;
         }},
        {"elite eight",
         [] {
             PoolState state = played(10, 4);
             openRounds(state, 5);
             return state;
         }},
        {"sweet sixteen, one game played",
         [] {
             PoolState state = played(7, 8);
             openRounds(state, 4);
             // openRounds() has just cleared this slot but left B3_R3_03 decided, so there is a
             // name to copy as the winner.
             state.master[slotIndex("B3_R4_02")] = state.master[slotIndex("B3_R3_03")];
             return state;
         }},
        {"one region from round 3",
         [] {
             PoolState state = played(6, 12);
             // Champion is cleared along with the region's games, since it cannot be decided while
             // a region is still being played.
             openSlots(state, {"B2_R3_01", "B2_R3_02", "B2_R3_03", "B2_R3_04", "B2_R4_01", "B2_R4_02",
                               "B2_R5_01", "R6_01", "Champion"});
             return state;
         }},
        {"inconsistent master", inconsistentMaster},
        {"forced ties", forcedTies},
        {"blanks, padding and case", blanksAndCase},
        {"one player",
         [] {
             PoolState state = played(1, 2);
             openRounds(state, 5);
             return state;
         }},
        {"no players",
         [] {
             // The master is drawn before any player, so it is complete here too, and only the
             // player list is empty.
             PoolState state = played(0);
             openRounds(state, 6);
             return state;
         }},
        {"equal names", equalNames},
        {"negative and zero values",
         [] {
             // More right picks can mean fewer points: the values add up to 3, 3, -2, 7, -13 and
             // 27 as a team is followed round by round.
             PoolState state = withValues(played(6, 13), {3, 0, -5, 9, -20, 40});
             openRounds(state, 5);
             return state;
         }},
        {"values of about a million",
         [] {
             // Sums of these pass the range the outcome tally adds in floats in some subtrees and not in
             // others, so that both of its ways of adding are compared with the reference.
             PoolState state = withValues(played(7, 23), {1, 3, 1 << 19, 2, 1 << 20, 5});
             openRounds(state, 4);
             return state;
         }},
        {"values at the 32-bit limits",
         [] {
             // Two right picks worth INT32_MAX already make 4294967294, which a 32-bit integer
             // cannot hold, so totals have to be added in a wider type.
             PoolState state =
                 withValues(played(6, 17), {INT32_MAX, INT32_MIN, INT32_MAX, 1, INT32_MIN, INT32_MAX});
             openRounds(state, 5);
             openSlots(state, {"B1_R4_01", "B1_R4_02", "B4_R3_01"});
             return state;
         }},
    };
    return states;
}

} // namespace

// The position found here indexes the master and every player's picks alike. A misspelt slot name
// throws instead of changing some other slot.
std::size_t slotIndex(const std::string &slot)
{
    const auto &slots = pool::canonicalSlots();
    const auto found = std::find(slots.begin(), slots.end(), slot);
    if (found == slots.end())
        throw std::invalid_argument("no slot " + slot);
    return std::size_t(found - slots.begin());
}

PoolState played(int players, std::uint32_t seed)
{
    PoolState state;
    for (std::size_t i = 0; i < state.teams.size(); ++i) {
        // Teams come in blocks of 16, one for each region: i = 0 gives "B1 s01" and i = 25 gives
        // "B2 s10". The zero keeps all names the same length.
        const std::size_t seedOfTeam = i % 16 + 1;
        state.teams[i] =
            "B" + std::to_string(i / 16 + 1) + (seedOfTeam < 10 ? " s0" : " s") + std::to_string(seedOfTeam);
    }
    state.roundValues = {1, 2, 4, 8, 16, 32};
    // One generator draws the master first and then the players in turn, so a seed always gives
    // the same state, and a larger number of players leaves the earlier ones as they were. Another
    // draw put in between would change every state built on a seed. The teams must be named before
    // this point, because the draw reads them.
    std::mt19937 random(seed);
    state.master = randomBracket(state, random, 0.65);
    for (int p = 0; p < players; ++p) {
        analysis::PlayerBracket player;
        player.lastName = "Player" + std::to_string(p);
        player.firstName = "P";
        player.picks = randomBracket(state, random, 0.6);
        state.players.push_back(player);
    }
    return state;
}

void openRounds(PoolState &state, int fromRound, int toRound)
{
    for (const std::string &slot : pool::canonicalSlots()) {
        const int round = pool::roundOfSlotField(slot);
        // Both ends are included, and a range whose start is after its end opens nothing.
        if (round >= fromRound && round <= toRound)
            state.master[slotIndex(slot)].clear();
    }
}

void openSlots(PoolState &state, const std::vector<std::string> &slots)
{
    for (const std::string &slot : slots)
        state.master[slotIndex(slot)].clear();
}

// The sort puts later rounds last and, being stable, keeps canonical order within a round. The
// slots cleared are thus those of the highest rounds: 1 opens the final alone, 3 the final and the
// two games before it. The number must lie between 0 and the number of slots, or the range would
// start before the list.
void openLastGames(PoolState &state, int games)
{
    std::vector<std::string> byRound = pool::canonicalSlots();
    std::stable_sort(byRound.begin(), byRound.end(), [](const std::string &a, const std::string &b) {
        return pool::roundOfSlotField(a) < pool::roundOfSlotField(b);
    });
    openSlots(state, std::vector<std::string>(byRound.end() - games, byRound.end()));
}

PoolState named(const std::string &name)
{
    // at() throws std::out_of_range for a name the table does not hold.
    return table().at(name)();
}

std::vector<std::string> names()
{
    std::vector<std::string> list;
    // The map is sorted by key, so the names come alphabetically and not in the order the table is
    // written.
    for (const auto &[name, make] : table())
        list.push_back(name);
    return list;
}

} // namespace poolstates
