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

/// A team list being built while one record is scored: its text exactly as the field would store it,
/// each append cut at once to the field's size (0: no limit), so later appends work on the cut text.
/// A name is in the list when the text holds "," + name + ","; while no entry holds a comma and nothing
/// was cut, that is exactly "the name is a whole entry", which is checked without searching the text.
class TeamList {
public:
    explicit TeamList(std::size_t size = 0) : m_size(size) {}

    bool holds(std::string_view name, const std::string &key) const
    {
        if (m_searchText || name.find(',') != std::string_view::npos)
            return m_text.find(key) != std::string::npos;
        return std::find(m_entries.begin(), m_entries.end(), name) != m_entries.end();
    }

    void append(std::string_view name, const std::string &key)
    {
        if (holds(name, key))
            return;
        m_text += name;
        m_text += ',';
        m_entries.emplace_back(name);
        m_searchText = m_searchText || name.find(',') != std::string_view::npos;
        m_characters += pool::characterCount(name) + 1;
        if (m_size > 0 && m_characters > m_size) {
            m_text.resize(pool::cutToCharacters(m_text, m_size).size());
            m_characters = m_size;
            m_searchText = true;
        }
    }

    const std::string &text() const { return m_text; }

private:
    std::size_t m_size;
    std::string m_text{kEmptyTeamList};
    std::size_t m_characters = kEmptyTeamList.size();
    std::vector<std::string> m_entries;
    bool m_searchText = false;
};

void scoreCurrentRecord(pool::Table &players, const std::vector<std::string> &masterPicks,
                        const std::vector<SlotInfo> &slots, const PlayerFields &fields)
{
    players.edit();
    const auto sizeOf = [&players](int field) { return static_cast<std::size_t>(players.field(field).size); };
    TeamList teamsLeft(sizeOf(fields.teamsLeft));
    std::array<TeamList, 3> finalLists{TeamList(sizeOf(fields.teamsLeft4)), TeamList(sizeOf(fields.teamsLeft2)),
                                       TeamList(sizeOf(fields.teamsLeft1))};
    TeamList out;
    std::int64_t points = 0;
    std::int64_t possible = 0;

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotInfo &slot = slots[i];
        const std::string pick = players.text(slot.playerField);
        const std::string &master = masterPicks[i];
        const std::string_view name = trimmedPick(pick);
        const std::string key = pickKey(pick);
        TeamList *finalList = slot.round >= 5 ? &finalLists[static_cast<std::size_t>(slot.round - 5)] : nullptr;
        const bool isOut = out.holds(name, key);
        if (isDecided(master)) {
            if (pick == master) {
                if (finalList)
                    finalList->append(name, key);
                points += slot.value;
                possible += slot.value;
            } else if (!isOut) {
                out.append(name, key);
            }
        } else if (!isOut) {
            teamsLeft.append(name, key);
            if (finalList)
                finalList->append(name, key);
            possible += slot.value;
        }
    }
    players.setText(fields.teamsLeft, teamsLeft.text());
    players.setText(fields.teamsLeft4, finalLists[0].text());
    players.setText(fields.teamsLeft2, finalLists[1].text());
    players.setText(fields.teamsLeft1, finalLists[2].text());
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
