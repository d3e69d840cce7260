/*
 * Builds the fixed descriptions of the pool's tables: their fields, indexes, file names and
 * handlers for new records. Each accessor makes its definition on the first call and then returns
 * the same object, whose address the table files compare before saving in place. Field order is
 * also column order in the file, and loading checks names, order and declared types one by one, so
 * a change here makes existing files unreadable. The new-record handlers fill records by the same
 * slot names and field types that the definitions use.
 */
#include "pool/tabledefs.h"

#include "pool/slotmodel.h"
#include "pool/table.h"

namespace pool {

namespace {

// Counted in characters and part of the declared column type, TEXT(40), which must match the file
// exactly.
constexpr int kNameSize = 40;

FieldDef textField(std::string name, int size, bool rightAligned = false, std::string heading = {})
{
    // Must come before the return, which moves the name away.
    if (heading.empty())
        heading = name;
    return FieldDef{std::move(name), FieldType::Text, size, rightAligned, std::move(heading)};
}

FieldDef integerField(std::string name, std::string heading = {})
{
    if (heading.empty())
        heading = name;
    return FieldDef{std::move(name), FieldType::Integer, 0, false, std::move(heading)};
}

/// Team names of regions B3 and B4 and the right half's finalist stand right-aligned.
bool isRightHalf(std::string_view field)
{
    const int region = regionOf(field);
    return region == 3 || region == 4 || field == "R6_02";
}

TableDef makeTeams()
{
    TableDef def{"TeamsTbl", "teams.cds", {}, {}, true, nullptr};
    // The i-th team, counted from 0, has its name at position 2i and its points at 2i + 1; the
    // third team takes positions 4 and 5.
    for (const std::string &team : firstRoundFields()) {
        def.fields.push_back(textField(team, kNameSize, isRightHalf(team)));
        def.fields.push_back(integerField(team + "_Points"));
    }
    return def;
}

TableDef makePoints()
{
    TableDef def{"PointsTbl", "points.cds", {}, {}, true, nullptr};
    // Round r lands at position r - 2, as the first field is for round 2.
    for (int round = 2; round <= kChampionRound; ++round)
        def.fields.push_back(integerField(std::string(pointsFieldOfRound(round))));
    return def;
}

TableDef makeMaster()
{
    TableDef def{"MasterTbl", "master.cds", {}, {}, true, MasterTblNewRecord};
    for (const std::string &slot : canonicalSlots()) {
        def.fields.push_back(textField(slot, kNameSize, isRightHalf(slot)));
        // MasterTblNewRecord sets these fields by name and makes the same exception; the two must
        // stay in step.
        if (slot != "Champion")
            def.fields.push_back(integerField(slot + "_Points"));
    }
    def.fields.push_back(integerField(std::string(fields::kTieBreaker)));
    return def;
}

/// Resolves the indexes' field names to positions, so ordering records never searches fields by name.
void resolveIndexFields(TableDef &def)
{
    // Appends positions, so it may run only once for a definition, and only when its fields are
    // complete: a name not found is stored as -1.
    for (IndexDef &index : def.indexes) {
        for (const std::string &name : index.fields)
            index.fieldPositions.push_back(def.fieldIndex(name));
        for (const std::string &name : index.tieFields)
            index.tieFieldPositions.push_back(def.fieldIndex(name));
    }
}

TableDef makePlayers()
{
    TableDef def{"PlayersTbl", "players.cds", {}, {}, false, PlayersTblNewRecord};
    def.fields = {textField(std::string(fields::kLastName), kNameSize, false, "Last Name"),
                  textField(std::string(fields::kFirstName), kNameSize, false, "First Name"),
                  integerField(std::string(fields::kPoints), "Points"),
                  integerField(std::string(fields::kTieBreaker), "Tie Breaker")};
    // The four fields above put the first slot at position 4.
    for (const std::string &slot : canonicalSlots())
        def.fields.push_back(textField(slot, kNameSize, isRightHalf(slot)));
    def.fields.push_back(integerField(std::string(fields::kPossiblePoints)));
    // Loading cuts longer text to the size given here.
    def.fields.push_back(textField(std::string(fields::kTeamsLeft), 1500));
    def.fields.push_back(textField(std::string(fields::kTeamsLeft4), 100));
    def.fields.push_back(textField(std::string(fields::kTeamsLeft2), 50));
    def.fields.push_back(textField(std::string(fields::kTeamsLeft1), 25));
    const std::vector<std::string> names{std::string(fields::kLastName), std::string(fields::kFirstName)};
    // The index constants are used as subscripts below, so the entries must exist first.
    def.indexes.resize(2);
    def.indexes[kPlayersByName] = IndexDef{"PlayersTblIndex1", names, false, {}, {}, {}};
    // The index created in the file covers only Points; the tie fields are not part of it.
    def.indexes[kPlayersByPoints] =
        IndexDef{"PlayersTblIndex2", {std::string(fields::kPoints)}, true, names, {}, {}};
    // PlayersTblIndex2 gets field position 2 and tie positions 0 and 1.
    resolveIndexFields(def);
    return def;
}

TableDef makeSetup()
{
    TableDef def{"SetupTbl", "setup.cds", {}, {}, true, nullptr};
    def.fields = {textField(std::string(fields::kTournamentYear), 4),
                  textField(std::string(fields::kShowScores), 1)};
    return def;
}

} // namespace

int TableDef::fieldIndex(std::string_view fieldName) const
{
    // The match is exact, including case.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName)
            return static_cast<int>(i);
    }
    return -1;
}

const TableDef &teamsTableDef()
{
    static const TableDef def = makeTeams();
    return def;
}

const TableDef &pointsTableDef()
{
    static const TableDef def = makePoints();
    return def;
}

const TableDef &masterTableDef()
{
    static const TableDef def = makeMaster();
    return def;
}

const TableDef &playersTableDef()
{
    static const TableDef def = makePlayers();
    return def;
}

const TableDef &setupTableDef()
{
    static const TableDef def = makeSetup();
    return def;
}

const std::vector<const TableDef *> &poolTableDefs()
{
    // The pointers stay valid because they refer to the accessors' static objects.
    static const std::vector<const TableDef *> defs{&masterTableDef(), &pointsTableDef(), &teamsTableDef(),
                                                    &playersTableDef(), &setupTableDef()};
    return defs;
}

void MasterTblNewRecord(Table &table)
{
    for (const std::string &slot : canonicalSlots()) {
        table.setText(slot, "");
        if (slot != "Champion")
            table.setNumber(slot + "_Points", 0);
    }
    table.setNumber(fields::kTieBreaker, 0);
}

void PlayersTblNewRecord(Table &table)
{
    // Names, picks and team lists empty; points, tie-breaker and possible points 0: every text and every
    // number of the table. By position, as an import adds thousands of players through here.
    for (int field = 0; field < table.fieldCount(); ++field) {
        // Any type other than Integer would be treated as text.
        if (table.field(field).type == FieldType::Integer)
            table.setNumber(field, 0);
        else
            table.setText(field, "");
    }
}

} // namespace pool
