#include "calcpoints.h"

#include "teamlist.h"

#include "pool/slotmodel.h"
#include "pool/table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace scoring {

namespace {

/// What the pass needs to know of one slot, worked out once per pass.
struct SlotInfo {
    int playerField;
    int masterField;
    int round;
    std::int64_t value;
};

/// Field positions in the players table, looked up once per pass.
struct PlayerFields {
    int points;
    int possiblePoints;
    int teamsLeft;
    int teamsLeft4;
    int teamsLeft2;
    int teamsLeft1;

    explicit PlayerFields(const pool::Table &players)
        : points(players.fieldIndex("Points"))
        , possiblePoints(players.fieldIndex("PossiblePoints"))
        , teamsLeft(players.fieldIndex("TeamsLeft"))
        , teamsLeft4(players.fieldIndex("TeamsLeft4"))
        , teamsLeft2(players.fieldIndex("TeamsLeft2"))
        , teamsLeft1(players.fieldIndex("TeamsLeft1"))
    {
    }

    /// The list that keeps the player's teams alive in a round 5, 6 or champion slot; -1 for others.
    int finalRoundList(int round) const
    {
        switch (round) {
        case 5:
            return teamsLeft4;
        case 6:
            return teamsLeft2;
        case pool::kChampionRound:
            return teamsLeft1;
        default:
            return -1;
        }
    }
};

std::vector<SlotInfo> slotInfos(const ScoringTables &tables)
{
    std::vector<SlotInfo> infos;
    infos.reserve(pool::kSlotCount);
    for (const std::string &slot : pool::canonicalSlots()) {
        const int round = pool::roundOfSlotField(slot);
        const std::int64_t value = tables.points.number(pool::pointsFieldOfRound(round));
        infos.push_back(SlotInfo{tables.players.fieldIndex(slot), tables.master.fieldIndex(slot), round, value});
    }
    return infos;
}

/// A slot is decided once the master's text is greater than a single blank.
bool isDecided(const std::string &master)
{
    return master.compare(" ") > 0;
}

std::int32_t clampedToField(std::int64_t sum)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

/// Appends a name to a stored list unless it holds it already; the field cuts what does not fit, and
/// later appends work on the cut text.
void appendToStoredList(pool::Table &players, int field, std::string_view name)
{
    std::string list = players.text(field);
    if (listHolds(list, name))
        return;
    list += name;
    list += ',';
    players.setText(field, list);
}

void scoreCurrentRecord(pool::Table &players, const std::vector<std::string> &masterPicks,
                        const std::vector<SlotInfo> &slots, const PlayerFields &fields)
{
    players.edit();
    for (int list : {fields.teamsLeft, fields.teamsLeft4, fields.teamsLeft2, fields.teamsLeft1})
        players.setText(list, kEmptyTeamList);
    std::string out(kEmptyTeamList);
    std::int64_t points = 0;
    std::int64_t possible = 0;

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotInfo &slot = slots[i];
        const std::string pick = players.text(slot.playerField);
        const std::string &master = masterPicks[i];
        const std::string_view name = trimmedPick(pick);
        const int finalList = fields.finalRoundList(slot.round);
        if (isDecided(master)) {
            if (pick == master) {
                if (finalList >= 0)
                    appendToStoredList(players, finalList, name);
                points += slot.value;
                possible += slot.value;
            } else if (!listHolds(out, name)) {
                out += name;
                out += ',';
            }
        } else if (!listHolds(out, name)) {
            appendToStoredList(players, fields.teamsLeft, name);
            if (finalList >= 0)
                appendToStoredList(players, finalList, name);
            possible += slot.value;
        }
    }
    players.setNumber(fields.points, clampedToField(points));
    players.setNumber(fields.possiblePoints, clampedToField(possible));
}

/// Stops refreshing the players' views for the pass and refreshes them once when it ends, however it ends.
class ControlsDisabled {
public:
    explicit ControlsDisabled(pool::Table &table) : m_table(table) { m_table.disableControls(); }
    ~ControlsDisabled() { m_table.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    pool::Table &m_table;
};

/// The players index that orders by last and first name.
constexpr int kNamesIndex = 0;

/// Gives the table back the order it was shown in, past its last record as a pass over all leaves it.
void restoreIndexAtEnd(pool::Table &players, int index)
{
    players.setIndex(index);
    players.moveTo(players.recordCount() - 1);
    players.next();
}

} // namespace

void calcPoints(const ScoringTables &tables, std::string_view scope)
{
    pool::Table &players = tables.players;
    const bool all = scope == "All";
    const std::vector<SlotInfo> slots = slotInfos(tables);
    std::vector<std::string> masterPicks;
    masterPicks.reserve(slots.size());
    for (const SlotInfo &slot : slots)
        masterPicks.push_back(tables.master.text(slot.masterField));
    const PlayerFields fields(players);

    ControlsDisabled quiet(players);
    // A posted record moves to its place in the active index. In the points order that place changes as
    // the scores do, and a walk through it would skip players or score them twice; the names order, which
    // scoring leaves alone, meets each player once.
    const int shownIndex = players.indexPosition();
    const bool reorder = all && shownIndex != kNamesIndex && shownIndex >= 0;
    if (reorder)
        players.setIndex(kNamesIndex);
    if (all)
        players.first();
    while (!players.eof()) {
        scoreCurrentRecord(players, masterPicks, slots, fields);
        if (!all)
            break;
        players.post();
        players.next();
    }
    players.PostIfEditing();
    if (reorder)
        restoreIndexAtEnd(players, shownIndex);
    players.SaveTable();
}

} // namespace scoring
