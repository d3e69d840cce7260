#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pool {

class Table;

enum class FieldType { Text, Integer };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;              ///< characters of a text field; 0 for integers
    bool rightAligned = false; ///< team names of the bracket's right half
    std::string heading;       ///< the column heading of grids and lists
};

/// A sort order of a table; the record's serial number breaks ties so that equal keys keep the order in
/// which records were added.
struct IndexDef {
    std::string name;
    std::vector<std::string> fields;
    bool descending = false;
    /// Fields that order records whose key fields are equal (the points index falls back on names).
    std::vector<std::string> tieFields;
    /// Positions of `fields` and `tieFields` in the table, worked out once with the table's definition.
    std::vector<int> fieldPositions;
    std::vector<int> tieFieldPositions;
};

using NewRecordHandler = void (*)(Table &);

struct TableDef {
    std::string name;     ///< "PlayersTbl"
    std::string fileName; ///< "players.cds"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    bool singleRecord = false;
    NewRecordHandler newRecord = nullptr;

    /// Position of a field, or -1.
    int fieldIndex(std::string_view fieldName) const;
};

/// Names of the fields the program reads and writes by name, so that a misspelt name fails to compile;
/// slot fields and game scores are named by the slot model.
namespace fields {
inline constexpr std::string_view kLastName = "LastName";
inline constexpr std::string_view kFirstName = "FirstName";
inline constexpr std::string_view kPoints = "Points";
inline constexpr std::string_view kTieBreaker = "TieBreaker";
inline constexpr std::string_view kPossiblePoints = "PossiblePoints";
inline constexpr std::string_view kTeamsLeft = "TeamsLeft";
inline constexpr std::string_view kTeamsLeft4 = "TeamsLeft4";
inline constexpr std::string_view kTeamsLeft2 = "TeamsLeft2";
inline constexpr std::string_view kTeamsLeft1 = "TeamsLeft1";
inline constexpr std::string_view kTournamentYear = "TournamentYear";
inline constexpr std::string_view kShowScores = "ShowScores";
/// A player's key for Table::locate(): last name, then first name.
inline constexpr std::string_view kPlayerKey = "LastName;FirstName";
} // namespace fields

/// Positions of the players table's indexes; the table definition places each index at its constant.
inline constexpr int kPlayersByName = 0;   ///< PlayersTblIndex1: last name, then first name
inline constexpr int kPlayersByPoints = 1; ///< PlayersTblIndex2: points, highest first, then names

const TableDef &teamsTableDef();
const TableDef &pointsTableDef();
const TableDef &masterTableDef();
const TableDef &playersTableDef();
const TableDef &setupTableDef();

/// The five tables in the order the program opens them: master, points, teams, players, setup.
const std::vector<const TableDef *> &poolTableDefs();

/// Gives a new master record empty slots, game scores of 0, no champion and a tie-breaker of 0.
void MasterTblNewRecord(Table &table);
/// Gives a new player empty names and picks, 0 points and tie-breaker, and empty team lists.
void PlayersTblNewRecord(Table &table);

} // namespace pool
