#include "calcpoints.h"

#include "teamlist.h"

#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/value.h"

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

/// A team list field of the record being scored, kept here while the record is scored and stored once at
/// the end. Each append is cut to the field's size at once, exactly as storing it in the field would cut
/// it, so later appends work on the cut text.
class StoredList {
public:
    StoredList(const pool::Table &players, int field)
        : m_field(field), m_size(static_cast<std::size_t>(players.field(field).size))
    {
    }

    bool holds(const std::string &key) const { return m_text.find(key) != std::string::npos; }

    void append(const std::string &key, std::string_view name)
    {
        if (holds(key))
            return;
        m_text += name;
        m_text += ',';
        m_characters += pool::characterCount(name) + 1;
        if (m_characters > m_size) {
            m_text.resize(pool::cutToCharacters(m_text, m_size).size());
            m_characters = m_size;
        }
    }

    void store(pool::Table &players) const { players.setText(m_field, m_text); }

private:
    int m_field;
    std::size_t m_size;
    std::string m_text{kEmptyTeamList};
    std::size_t m_characters = kEmptyTeamList.size();
};

void scoreCurrentRecord(pool::Table &players, const std::vector<std::string> &masterPicks,
                        const std::vector<SlotInfo> &slots, const PlayerFields &fields)
{
    players.edit();
    StoredList teamsLeft(players, fields.teamsLeft);
    std::array<StoredList, 3> finalLists{StoredList(players, fields.teamsLeft4),
                                         StoredList(players, fields.teamsLeft2),
                                         StoredList(players, fields.teamsLeft1)};
    std::string out(kEmptyTeamList);
    std::int64_t points = 0;
    std::int64_t possible = 0;

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotInfo &slot = slots[i];
        const std::string pick = players.text(slot.playerField);
        const std::string &master = masterPicks[i];
        const std::string_view name = trimmedPick(pick);
        const std::string key = pickKey(pick);
        StoredList *finalList = slot.round >= 5 ? &finalLists[static_cast<std::size_t>(slot.round - 5)] : nullptr;
        const bool isOut = out.find(key) != std::string::npos;
        if (isDecided(master)) {
            if (pick == master) {
                if (finalList)
                    finalList->append(key, name);
                points += slot.value;
                possible += slot.value;
            } else if (!isOut) {
                out += name;
                out += ',';
            }
        } else if (!isOut) {
            teamsLeft.append(key, name);
            if (finalList)
                finalList->append(key, name);
            possible += slot.value;
        }
    }
    teamsLeft.store(players);
    for (const StoredList &list : finalLists)
        list.store(players);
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
