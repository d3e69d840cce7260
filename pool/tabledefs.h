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
