#include "picks/rowcheck.h"

#include "picks/bracket.h"
#include "picks/text.h"
#include "pool/value.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace picks {

namespace {

constexpr std::size_t kQuotedCharacters = 60;

/// Checks a row's cells one by one, gathering its problems.
class RowChecker {
public:
    RowChecker(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams, PlayerEntry &entry,
               std::vector<Problem> &problems)
        : m_row(row)
        , m_columns(columns)
        , m_teams(teams)
        , m_entry(entry)
        , m_problems(problems)
    {
    }

    void check()
    {
        m_entry.lastName = checkName(m_columns.lastName, true);
        m_entry.firstName = checkName(m_columns.firstName, false);
        m_entry.tieBreaker = checkTieBreaker();
        const std::vector<BracketSlot> &slots = bracketSlots();
        for (std::size_t i = 0; i < slots.size(); ++i)
            checkPick(i, slots[i]);
    }

private:
    std::string_view cell(int column) const
    {
        return column < 0 ? std::string_view() : trimBlanks(m_row.cell(column));
    }

    void problem(int column, std::string reason)
    {
        m_problems.push_back(
            Problem{m_row.number, m_columns.headers[std::size_t(column)], std::move(reason)});
    }

    std::string checkName(int column, bool required)
    {
        const std::string_view name = cell(column);
        if (name.empty()) {
            if (required)
                problem(column, "a last name is required");
        } else if (hasControlCharacter(name)) {
            problem(column,
                    quoted(name) + " holds a line break or another control character, which a name cannot");
        } else if (pool::characterCount(name) > std::size_t(kNameCharacters)) {
            problem(column, quoted(name) + " is longer than the " + std::to_string(kNameCharacters) +
                                " characters a name can have");
        }
        return std::string(name);
    }

    std::int32_t checkTieBreaker()
    {
        const std::string_view text = cell(m_columns.tieBreaker);
        if (text.empty())
            return 0;
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < 0 || text.front() == '+') {
            problem(m_columns.tieBreaker,
                    quoted(text) +
                        " is not a whole number; the tie-breaker is the points scored in the final");
            return 0;
        }
        return value;
    }

    /// The team a feeder brings to a game: a first-round team, or the player's pick of an earlier slot.
    const std::string &feederTeam(const Feeder &feeder) const
    {
        return feeder.firstRound ? m_teams.atPlace(feeder.index) : m_entry.picks[std::size_t(feeder.index)];
    }

    /// How a message names a feeder: the header of the feeder slot's column, or the team's field.
    std::string feederLabel(const Feeder &feeder) const
    {
        if (feeder.firstRound)
            return teamFieldsInBracketOrder()[std::size_t(feeder.index)];
        const int column = m_columns.picks[std::size_t(feeder.index)];
        return column >= 0 ? m_columns.headers[std::size_t(column)]
                           : bracketSlots()[std::size_t(feeder.index)].field;
    }

    std::string didNotPlay(const std::string &team, const BracketSlot &slot) const
    {
        const std::string &first = feederTeam(slot.feeders[0]);
        const std::string &second = feederTeam(slot.feeders[1]);
        const bool firstRound = slot.feeders[0].firstRound;
        const auto blank = [&](const Feeder &feeder) {
            return firstRound ? "the teams table has no team for " + feederLabel(feeder)
                              : "the pick for " + feederLabel(feeder) + " is blank";
        };
        std::string reason = quoted(team) + " did not play in this game; ";
        if (!first.empty() && !second.empty())
            return reason + "it can only be " + quoted(first) + " or " + quoted(second);
        if (!first.empty() || !second.empty()) {
            const Feeder &empty = first.empty() ? slot.feeders[0] : slot.feeders[1];
            return reason + "it can only be " + quoted(first.empty() ? second : first) + " (" + blank(empty) +
                   ")";
        }
        if (firstRound)
            return reason + "the teams table has no teams for " + feederLabel(slot.feeders[0]) + " and " +
                   feederLabel(slot.feeders[1]);
        return reason + "the picks for " + feederLabel(slot.feeders[0]) + " and " +
               feederLabel(slot.feeders[1]) + " are blank";
    }

    void checkPick(std::size_t index, const BracketSlot &slot)
    {
        const int column = m_columns.picks[index];
        const std::string_view text = cell(column);
        if (text.empty())
            return;
        const PoolTeams::Match match = m_teams.find(text);
        if (match.kind == PoolTeams::Match::Kind::Unknown || match.kind == PoolTeams::Match::Kind::Ambiguous)
            m_entry.picks[index] = std::string(text);
        if (match.kind == PoolTeams::Match::Kind::Unknown) {
            problem(column, quoted(text) + " is not a team of this pool");
            m_bad[index] = true;
            return;
        }
        if (match.kind == PoolTeams::Match::Kind::Ambiguous) {
            std::string names;
            for (const std::string &name : match.candidates)
                names += (names.empty() ? "" : ", ") + quoted(name);
            problem(column, quoted(text) + " matches several teams when case is ignored (" + names +
                                "); write it as the teams table does");
            m_bad[index] = true;
            return;
        }
        m_entry.picks[index] = match.name;
        // A wrong earlier pick has its own problem; its later slots are not blamed for it as well.
        const auto isBad = [this](const Feeder &feeder) {
            return !feeder.firstRound && m_bad[std::size_t(feeder.index)];
        };
        if (isBad(slot.feeders[0]) || isBad(slot.feeders[1]))
            return;
        if (match.name != feederTeam(slot.feeders[0]) && match.name != feederTeam(slot.feeders[1])) {
            problem(column, didNotPlay(match.name, slot));
            m_bad[index] = true;
        }
    }

    const SheetRow &m_row;
    const ColumnLayout &m_columns;
    const PoolTeams &m_teams;
    PlayerEntry &m_entry;
    std::vector<Problem> &m_problems;
    std::array<bool, pool::kSlotCount> m_bad{};
};

} // namespace

std::string Problem::text() const
{
    std::string text = "row " + std::to_string(row);
    if (!column.empty())
        text += ", " + column;
    return text + ": " + reason;
}

int PlayerEntry::blankPicks() const
{
    return static_cast<int>(std::count(picks.begin(), picks.end(), std::string()));
}

CheckedRow checkRow(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams)
{
    CheckedRow checked;
    checked.row = row.number;
    checkRow(row, columns, teams, checked.entry, checked.problems);
    return checked;
}

void checkRow(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams, PlayerEntry &entry,
              std::vector<Problem> &problems)
{
    RowChecker(row, columns, teams, entry, problems).check();
}

std::string quoted(std::string_view text)
{
    if (pool::characterCount(text) <= kQuotedCharacters)
        return "'" + singleLine(text) + "'";
    return "'" + singleLine(pool::cutToCharacters(text, kQuotedCharacters)) + "…'";
}

} // namespace picks
