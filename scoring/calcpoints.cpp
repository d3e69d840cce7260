#include "scoring/calcpoints.h"

#include "pool/pool.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/value.h"
#include "scoring/rule.h"
#include "scoring/teamlist.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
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
        : points(players.fieldIndex(pool::fields::kPoints))
        , possiblePoints(players.fieldIndex(pool::fields::kPossiblePoints))
        , teamsLeft(players.fieldIndex(pool::fields::kTeamsLeft))
        , teamsLeft4(players.fieldIndex(pool::fields::kTeamsLeft4))
        , teamsLeft2(players.fieldIndex(pool::fields::kTeamsLeft2))
        , teamsLeft1(players.fieldIndex(pool::fields::kTeamsLeft1))
    {
    }
};

std::vector<SlotInfo> slotInfos(const ScoringTables &tables)
{
    const PointsRule rule = PointsRule::fromPointsTable(tables.points);
    std::vector<SlotInfo> infos;
    infos.reserve(pool::kSlotCount);
    for (const std::string &slot : pool::canonicalSlots()) {
        const int round = pool::roundOfSlotField(slot);
        infos.push_back(SlotInfo{tables.players.fieldIndex(slot), tables.master.fieldIndex(slot), round,
                                 rule.pointsOf(Game{round})});
    }
    return infos;
}

std::int32_t clampedToField(std::int64_t sum)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

/// Numbers the distinct names picked during one pass, so that a team list tells whether it holds a name
/// by its number instead of comparing it with every entry.
class NameNumbers {
public:
    std::uint32_t numberOf(std::string_view name)
    {
        auto found = m_numbers.find(name);
        if (found == m_numbers.end())
            found = m_numbers.emplace(std::string(name), static_cast<std::uint32_t>(m_numbers.size())).first;
        return found->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_numbers;
};

/// A slot's pick as the team lists see it: its trimmed name and that name's number.
struct Pick {
    std::string_view name;
    std::uint32_t number = 0;
    bool hasComma = false;
};

/// A team list being built while one record is scored: its text exactly as the field would store it,
/// each append cut at once to the field's size (0: no limit), so later appends work on the cut text.
/// A name is in the list when the text holds "," + name + ","; while no entry holds a comma and nothing
/// was cut, that is exactly "the name is a whole entry", which is answered by the name's number without
/// searching the text. One list serves every record of a pass, started afresh for each.
class TeamList {
public:
    explicit TeamList(std::size_t size = 0)
        : m_size(size)
    {
    }

    void restart()
    {
        m_text.clear();
        m_text += kEmptyTeamList;
        m_characters = kEmptyTeamList.size();
        m_searchText = false;
        ++m_record;
    }

    bool holds(const Pick &pick) const
    {
        if (m_searchText || pick.hasComma) {
            std::string key = ",";
            key += pick.name;
            key += ',';
            return m_text.find(key) != std::string::npos;
        }
        return pick.number < m_addedFor.size() && m_addedFor[pick.number] == m_record;
    }

    void append(const Pick &pick)
    {
        if (holds(pick))
            return;
        m_text += pick.name;
        m_text += ',';
        if (pick.number >= m_addedFor.size())
            m_addedFor.resize(pick.number + 1, 0);
        m_addedFor[pick.number] = m_record;
        m_searchText = m_searchText || pick.hasComma;
        m_characters += pool::characterCount(pick.name) + 1;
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
    bool m_searchText = false;
    /// For each numbered name, the record it was last added for; the current record is m_record.
    std::vector<std::uint32_t> m_addedFor;
    std::uint32_t m_record = 1;
};

std::string_view textOf(const pool::Value &value)
{
    const auto *text = std::get_if<std::string>(&value);
    return text ? std::string_view(*text) : std::string_view();
}

/// Scores one record after another, keeping what it needs between them: the master's results, the
/// numbers of the names met so far and the lists it fills.
class RecordScorer {
public:
    RecordScorer(const ScoringTables &tables)
        : m_players(tables.players)
        , m_slots(slotInfos(tables))
        , m_fields(tables.players)
        , m_teamsLeft(sizeOf(m_fields.teamsLeft))
        , m_finalLists{TeamList(sizeOf(m_fields.teamsLeft4)), TeamList(sizeOf(m_fields.teamsLeft2)),
                       TeamList(sizeOf(m_fields.teamsLeft1))}
    {
        m_masterPicks.reserve(m_slots.size());
        for (const SlotInfo &slot : m_slots)
            m_masterPicks.push_back(tables.master.text(slot.masterField));
    }

    /// Scores the players table's current record, leaving it in edit with its results set.
    void scoreCurrent()
    {
        pool::Table &players = m_players;
        players.edit();
        for (TeamList *list : {&m_teamsLeft, &m_finalLists[0], &m_finalLists[1], &m_finalLists[2], &m_out})
            list->restart();
        std::int64_t points = 0;
        std::int64_t possible = 0;

        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            const SlotInfo &slot = m_slots[i];
            // The picks are read in place: scoring changes none of them.
            const std::string_view pick = textOf(players.valueRef(slot.playerField));
            const std::string &master = m_masterPicks[i];
            const Pick entry = pickOf(pick);
            TeamList *finalList =
                slot.round >= 5 ? &m_finalLists[static_cast<std::size_t>(slot.round - 5)] : nullptr;
            const bool isOut = m_out.holds(entry);
            if (isDecided(master)) {
                if (isHit(pick, master)) {
                    if (finalList)
                        finalList->append(entry);
                    points += slot.value;
                    possible += slot.value;
                } else if (!isOut) {
                    m_out.append(entry);
                }
            } else if (!isOut) {
                m_teamsLeft.append(entry);
                if (finalList)
                    finalList->append(entry);
                possible += slot.value;
            }
        }
        players.setText(m_fields.teamsLeft, m_teamsLeft.text());
        players.setText(m_fields.teamsLeft4, m_finalLists[0].text());
        players.setText(m_fields.teamsLeft2, m_finalLists[1].text());
        players.setText(m_fields.teamsLeft1, m_finalLists[2].text());
        players.setNumber(m_fields.points, clampedToField(points));
        players.setNumber(m_fields.possiblePoints, clampedToField(possible));
    }

private:
    std::size_t sizeOf(int field) const { return static_cast<std::size_t>(m_players.field(field).size); }

    Pick pickOf(std::string_view pick)
    {
        Pick entry;
        entry.name = trimmedPick(pick);
        entry.number = m_numbers.numberOf(entry.name);
        entry.hasComma = entry.name.find(',') != std::string_view::npos;
        return entry;
    }

    pool::Table &m_players;
    const std::vector<SlotInfo> m_slots;
    const PlayerFields m_fields;
    std::vector<std::string> m_masterPicks;
    NameNumbers m_numbers;
    TeamList m_teamsLeft;
    std::array<TeamList, 3> m_finalLists;
    TeamList m_out;
};

} // namespace

void calcPoints(const ScoringTables &tables, Scope scope)
{
    pool::Table &players = tables.players;
    const bool all = scope == Scope::All;
    RecordScorer scorer(tables);

    pool::ControlsDisabled quiet(players);
    // A posted record moves to its place in the active index. In the points order that place changes as
    // the scores do, and a walk through it would skip players or score them twice; the names order, which
    // scoring leaves alone, meets each player once.
    const int shownIndex = players.indexPosition();
    // The record current before a pass over all is current after it, so that whatever shows it (the
    // board's player, its name and colours) still points at the record that every click changes.
    const std::uint64_t shownRecord = players.recordIdAt(players.currentRow());
    const bool reorder = all && shownIndex != pool::kPlayersByName && shownIndex >= 0;
    if (reorder)
        players.setIndex(pool::kPlayersByName);
    if (all)
        players.first();
    while (!players.eof()) {
        scorer.scoreCurrent();
        if (!all)
            break;
        players.post();
        players.next();
    }
    players.PostIfEditing();
    if (reorder)
        players.setIndex(shownIndex);
    if (all)
        players.moveToRecord(shownRecord);
}

void calcPoints(pool::Pool &pool, Scope scope)
{
    calcPoints({pool.players(), pool.master(), pool.points()}, scope);
}

} // namespace scoring
