/*
 * Scores one player's picks against the master bracket: points earned, points still possible, the
 * lists of teams left and a mark for each pick. The constructor works out what each slot is worth
 * once, so that scoring many players only adds up values. Slots, picks, values and rounds share
 * one index, the canonical order. score walks it from early rounds to late ones, which lets a lost
 * team be discounted in the later picks.
 */
#include "publish/bracketscore.h"

#include "pool/tabledefs.h"
#include "pool/value.h"
#include "scoring/teamlist.h"

#include <algorithm>
#include <limits>

namespace publish {

namespace {

/// A team list as the scoring pass builds it: each append cut at once to the field's size, so later appends
/// work on the cut text, and a name is in the list when the text holds it between two commas.
class TeamList {
public:
    // Without a field the size is 0, which means no limit; the list of eliminated teams is kept
    // that way.
    explicit TeamList(std::string_view field = {})
        : m_size(field.empty() ? 0 : std::size_t(fieldSize(field)))
    {
    }

    bool holds(std::string_view name) const { return scoring::listHolds(m_text, name); }

    void append(std::string_view name)
    {
        if (holds(name))
            return;
        m_text += name;
        m_text += ',';
        // The limit counts characters, while resize needs the bytes they take. At size 10,
        // ",Ashford," plus "Oriel," is cut to ",Ashford,O"; the list then no longer holds Oriel,
        // and a repeated append is cut back to the same text.
        if (m_size > 0 && pool::characterCount(m_text) > m_size)
            m_text.resize(pool::cutToCharacters(m_text, m_size).size());
    }

    std::string &text() { return m_text; }

private:
    static int fieldSize(std::string_view field)
    {
        const pool::TableDef &players = pool::playersTableDef();
        return players.fields[std::size_t(players.fieldIndex(field))].size;
    }

    std::size_t m_size;
    std::string m_text{scoring::kEmptyTeamList};
};

// Sums are kept in 64 bits and limited only here, so 3000000000 becomes 2147483647 instead of
// wrapping.
std::int32_t clampedToField(std::int64_t sum)
{
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

/// The round of each slot in canonical order, worked out once.
const std::array<int, pool::kSlotCount> &slotRounds()
{
    static const auto rounds = [] {
        std::array<int, pool::kSlotCount> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = pool::roundOfSlotField(pool::canonicalSlots()[i]);
        return result;
    }();
    return rounds;
}

} // namespace

BracketScorer::BracketScorer(const scoring::FirstRoundTeams &teams, const SlotTexts &master,
                             const scoring::PointsRule &rule)
    : BracketScorer(master, scoring::traceBracket(teams, master), rule)
{
}

BracketScorer::BracketScorer(const SlotTexts &master, const scoring::TracedBracket &traced,
                             const scoring::PointsRule &rule)
    : m_master(master)
    , m_byOutcomes(rule.rule() != pool::ScoringRule::Round)
    , m_openBracket(traced, rule)
{
    // A slot's value depends on its round and on the seeds of its traced winner and loser, not on
    // the player.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = rule.pointsOf(scoring::Game{slotRounds()[i], traced.seed[i], traced.loserSeed[i]});
}

std::int32_t BracketScorer::points(const SlotTexts &picks) const
{
    std::int64_t points = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (scoring::isHit(picks[i], m_master[i]))
            points += m_values[i];
    }
    return clampedToField(points);
}

ScoredBracket BracketScorer::score(const SlotTexts &picks)
{
    TeamList teamsLeft(pool::fields::kTeamsLeft);
    std::array<TeamList, 3> finalLists{TeamList(pool::fields::kTeamsLeft4),
                                       TeamList(pool::fields::kTeamsLeft2),
                                       TeamList(pool::fields::kTeamsLeft1)};
    TeamList out;
    std::int64_t points = 0;
    std::int64_t possible = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const int round = slotRounds()[i];
        const std::int64_t value = m_values[i];
        const std::string_view name = scoring::trimmedPick(picks[i]);
        // Rounds 5, 6 and 7 map to the lists for 4, 2 and 1 teams; earlier rounds have none.
        TeamList *finalList = round >= 5 ? &finalLists[std::size_t(round - 5)] : nullptr;
        const bool isOut = out.holds(name);
        if (scoring::isDecided(m_master[i])) {
            // A hit counts as earned and possible. A miss puts the team out, so its later
            // undecided picks add nothing: a hit worth 1, a miss worth 2 and an open pick worth 4
            // give 1 point and 1 possible.
            if (scoring::isHit(picks[i], m_master[i])) {
                if (finalList)
                    finalList->append(name);
                points += value;
                possible += value;
            } else if (!isOut) {
                out.append(name);
            }
        } else if (!isOut) {
            // Only open picks reach this list, whereas the final lists also keep teams whose pick
            // was a hit.
            teamsLeft.append(name);
            if (finalList)
                finalList->append(name);
            possible += value;
        }
    }
    // Under rules other than Round, the sum from the loop is replaced by the points earned plus
    // the most the open games can still bring.
    if (m_byOutcomes) {
        scoring::OpenBracket::Picks stored;
        for (std::size_t i = 0; i < picks.size(); ++i)
            stored[i] = picks[i];
        possible = points + m_openBracket.mostStillToEarn(stored);
    }
    ScoredBracket scored;
    scored.points = clampedToField(points);
    scored.possiblePoints = clampedToField(possible);
    scored.teamsLeft = std::move(teamsLeft.text());
    scored.teamsLeft4 = std::move(finalLists[0].text());
    scored.teamsLeft2 = std::move(finalLists[1].text());
    scored.teamsLeft1 = std::move(finalLists[2].text());
    // The marks read the list from its final place, cut to the field's size, so this must come
    // after the moves.
    for (std::size_t i = 0; i < picks.size(); ++i)
        scored.marks[i] =
            scoring::pickMark(scoring::Played::WhenDecided, m_master[i], picks[i], scored.teamsLeft);
    return scored;
}

} // namespace publish
