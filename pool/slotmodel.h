#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The bracket's vocabulary: regions B1..B4, seeds 01..16, rounds 1..7 and the names of slots, board
/// cells and game-score fields. Everything here is a pure function of names.
namespace pool {

constexpr int kRegionCount = 4;
constexpr int kSeedsPerRegion = 16;
constexpr int kSlotCount = 63;
constexpr int kChampionRound = 7;

/// Seed shown at board position 1..16 (1, 16, 8, 9, ...); 0 outside that range.
int seedAtPosition(int position);
/// Board position 1..16 of a seed 1..16; 0 outside that range.
int positionOfSeed(int seed);

/// "07" for 7: seeds, slot indexes and board positions are always written with two digits.
std::string twoDigits(int number);

/// The slot that the winner of the clicked cell's game moves to, as a cell name ("B1_R2_01", "R6_01",
/// "R7_01"); none for the champion's cell "R7_01".
std::optional<std::string> nextSlot(std::string_view cell);

/// The two cells whose next slot is the given cell (the inverse of nextSlot); the upper/left one first.
/// The slot may be named as a cell ("R7_01") or as a field ("Champion").
std::optional<std::array<std::string, 2>> feeders(std::string_view slot);

/// True for the fields of the players table that hold picks: their names begin with B, R or C.
bool isSlotField(std::string_view field);

/// Round 2..7 of a slot field (7 is the champion), found as the first of "R2".."R6", "Champion" that
/// occurs in the name; 0 when none occurs.
int roundOfSlotField(std::string_view field);

/// Name of the points-table field holding the value of a round 2..7 ("R2".."R6", "Champion").
std::string_view pointsFieldOfRound(int round);

/// A round as people read it, numbered as the points per round are: "Round 2" .. "Round 6" for the slots
/// of rounds 2..6 (the winners of the games of the round before), "Champion" for round 7; empty otherwise.
std::string roundLabel(int round);

/// The game that fills a slot, named as people name it: its round label and its two teams, upper (left)
/// team first: "Round 4: Northgate v Birch Hollow". Field codes stay for files that scripts read.
std::string gameLabel(std::string_view slotField, std::string_view upperTeam, std::string_view lowerTeam);

/// Round 1..7 of a board cell name (first round "B1_R1_05", champion "R7_01"); 0 for other names.
int roundOfCell(std::string_view cell);

/// Region 1..4 of a regional cell or field name ("B3_R2_01" -> 3); 0 for R6, R7 and Champion names.
int regionOf(std::string_view name);

enum class CellSource {
    Teams,   ///< first-round cells and their scores: always the teams table
    Bracket, ///< rounds 2..7 and the tie-breaker: the master table or the shown player's record
    Master,  ///< game scores of rounds 2..6: always the master table
};

struct CellField {
    CellSource source;
    std::string field;
};

/// The table and field a board cell shows; none for a name that is no board cell.
std::optional<CellField> cellToField(std::string_view cell);

/// Board cell name of a slot field: "B1_R2_01" for itself, "R7_01" for "Champion", "B1_R1_02" for
/// the first-round team field "B1_16".
std::string cellOfField(std::string_view field);

/// "<cell>_Points" for every bracket cell except the champion's.
std::optional<std::string> scoreCell(std::string_view cell);

/// The 63 slots of the master and players tables in canonical order: every slot after its feeders,
/// the four regions before the final rounds.
const std::vector<std::string> &canonicalSlots();

/// The 64 first-round team fields "B1_01".."B4_16".
const std::vector<std::string> &firstRoundFields();

/// The 127 team cells of the board: first round by position, then rounds 2..5, R6_01, R6_02, R7_01.
const std::vector<std::string> &teamCells();

} // namespace pool
