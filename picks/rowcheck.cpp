/*
 * Checks one sheet row into a PlayerEntry, collecting problems instead of stopping at the first.
 * Names and the tie-breaker come first, then the picks in slot order, because a game is judged by
 * the picks already stored for the games that feed it. Slots with a wrong pick are marked in m_bad
 * so that the next game is not blamed for the same mistake. Wrong names and picks stay in the
 * entry as well, so only the list of problems tells whether a row is valid.
 */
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
    // Holds references only, so the arguments must outlive the checker. The entry should come with
    // blank picks, since a blank cell leaves its pick untouched.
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
        // Feeders refer to earlier slots, so the order matters: each check reads the picks and
        // marks that earlier ones left.
        for (std::size_t i = 0; i < slots.size(); ++i)
            checkPick(i, slots[i]);
    }

private:
    // A column below 0 is one the sheet lacks, and reads as blank. The view points into the row's
    // own text.
    std::string_view cell(int column) const
    {
        return column < 0 ? std::string_view() : trimBlanks(m_row.cell(column));
    }

    // Needs a column of 0 or more, as it indexes the headers. A missing first-name or tie-breaker
    // column reads as blank and never gets here, but a missing last-name column would, so it has
    // to be ruled out before a row is checked.
    void problem(int column, std::string reason)
    {
        m_problems.push_back(
            Problem{m_row.number, m_columns.headers[std::size_t(column)], std::move(reason)});
    }

    void pickProblem(std::size_t slot, std::string reason)
    {
        m_problems.push_back(Problem{m_row.number, pickColumn(slot), std::move(reason)});
    }

    // Reports one problem at most, and returns the trimmed name even then, so the entry shows what
    // the cell held. A blank first name is accepted.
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

    // A blank cell gives 0 without a problem, and every rejected text gives 0 with one, so the
    // number alone does not tell them apart.
    std::int32_t checkTieBreaker()
    {
        const int column = m_columns.tieBreaker;
        const std::string_view text = cell(column);
        if (text.empty())
            return 0;
        const std::string kWhat = "; the tie-breaker is the points scored in the final";
        // Tested before the digits, so that a number the spreadsheet turned into a date gets
        // advice on the cell's format rather than the general message.
        if (column >= 0 && m_row.isDate(column)) {
            problem(column, "the cell holds a date (" + singleLine(text) +
                                "), not a number: format the cell as a number and enter the points scored in "
                                "the final");
            return 0;
        }
        // A minus sign is let through to get its own message below. A lone "-" fails the size
        // test, and "+12", "12.5" and "1 2" fail on their characters.
        const bool negative = text.front() == '-';
        const bool digits =
            text.size() > (negative ? 1u : 0u) && std::all_of(text.begin() + (negative ? 1 : 0), text.end(),
                                                              [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) {
            problem(column, quoted(text) + " is not a whole number" + kWhat);
            return 0;
        }
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The sign is judged from the text, because value stays 0 when the number does not fit 64
        // bits. So "-99999999999999999999" is reported as below 0, while "-0" passes as 0.
        const bool allZero =
            std::all_of(text.begin() + (negative ? 1 : 0), text.end(), [](char c) { return c == '0'; });
        if (negative && !allZero) {
            problem(column, quoted(text) + " is below 0: the tie-breaker must be 0 or more");
            return 0;
        }
        // A number beyond 64 bits shows up as an error, a smaller excess in the comparison:
        // 2147483647 passes and 2147483648 does not.
        if (error != std::errc() || end != text.data() + text.size() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            problem(column, quoted(text) + " is too large for a tie-breaker (at most " +
                                std::to_string(std::numeric_limits<std::int32_t>::max()) + ")");
            return 0;
        }
        return static_cast<std::int32_t>(value);
    }

    /// The team a feeder brings to a game: a first-round team, or the player's pick of an earlier slot.
    const std::string &feederTeam(const Feeder &feeder) const
    {
        return feeder.firstRound ? m_teams.atPlace(feeder.index) : m_entry.picks[std::size_t(feeder.index)];
    }

    /// How a message names the game a feeder's team comes from: a first-round team by its place ("Top Left
    /// seed 16"), a pick by the game as the player's own picks have it.
    std::string feederLabel(const Feeder &feeder) const
    {
        // Regions count from 1: with 16 seeds to a region, place 15 gives region 1 and place 16
        // gives region 2.
        if (feeder.firstRound)
            return std::string(regionName(feeder.index / pool::kSeedsPerRegion + 1)) + " seed " +
                   std::to_string(PoolTeams::seedAtPlace(feeder.index));
        return gameName(std::size_t(feeder.index));
    }

    /// A game named as people name it, by its round and its two teams in the player's bracket ("?" for a
    /// team the player's earlier picks leave open).
    std::string gameName(std::size_t slot) const
    {
        // Looks one round back only. A wrong earlier pick appears as the player typed it, since
        // checkPick() stores that text.
        const BracketSlot &game = bracketSlots()[slot];
        const auto team = [this](const Feeder &feeder) {
            const std::string &name = feederTeam(feeder);
            return name.empty() ? std::string("?") : singleLine(name);
        };
        return pool::gameLabel(game.field, team(game.feeders[0]), team(game.feeders[1]));
    }

    /// How a problem names a pick's column: where it is and the game it is for.
    std::string pickColumn(std::size_t slot) const
    {
        return "column " + columnName(m_columns.picks[slot]) + " (" + gameName(slot) + ")";
    }

    // Words the reason by how many of the game's two teams are known: both, one, or neither. A gap
    // in the first round comes from the teams table, a later one from a blank pick. The first
    // feeder decides which wording is used, so both feeders of a game have to be of the same kind.
    std::string didNotPlay(const std::string &team, const BracketSlot &slot) const
    {
        const std::string &first = feederTeam(slot.feeders[0]);
        const std::string &second = feederTeam(slot.feeders[1]);
        const bool firstRound = slot.feeders[0].firstRound;
        const auto blank = [&](const Feeder &feeder) {
            return firstRound ? "the teams table has no team at " + feederLabel(feeder)
                              : "no team is picked in " + feederLabel(feeder);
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
            return reason + "the teams table has no teams at " + feederLabel(slot.feeders[0]) + " and " +
                   feederLabel(slot.feeders[1]);
        return reason + "no teams are picked in " + feederLabel(slot.feeders[0]) + " and " +
               feederLabel(slot.feeders[1]);
    }

    /// "'Ashfrod' is not a team of this pool; did you mean 'Ashford'?", the suggestion a team of the game
    /// close in spelling, or of the teams that can reach it when the player's earlier picks leave it open.
    /// A game whose teams the player got wrong earlier gets no suggestion: that mistake is blamed already.
    std::string notATeam(std::string_view text, const BracketSlot &slot) const
    {
        const auto isBad = [this](const Feeder &feeder) {
            return !feeder.firstRound && m_bad[std::size_t(feeder.index)];
        };
        std::vector<std::string_view> candidates;
        // A feeder marked bad may hold text that names no team, so it must not be offered as a
        // suggestion.
        for (const Feeder &feeder : slot.feeders) {
            if (!feederTeam(feeder).empty() && !isBad(feeder))
                candidates.push_back(feederTeam(feeder));
        }
        const bool open = std::none_of(slot.feeders.begin(), slot.feeders.end(), isBad);
        // Fewer than two candidates without a bad feeder means that a side is still blank, so
        // every team in the slot's range of places is offered. A known team may be listed twice
        // and empty places may be added; closest() copes with both.
        if (candidates.size() < 2 && open) {
            for (int place = slot.firstPlace; place < slot.firstPlace + slot.placeCount; ++place)
                candidates.push_back(m_teams.atPlace(place));
        }
        const std::string suggestion = PoolTeams::closest(text, candidates);
        const std::string reason = quoted(text) + " is not a team of this pool";
        return suggestion.empty() ? reason : reason + "; did you mean " + quoted(suggestion) + "?";
    }

    // Stores the teams table's spelling for a team it finds, and the typed text otherwise. A blank
    // pick is neither a problem nor marked bad, so a later pick of a team that had to come through
    // that game is reported by didNotPlay().
    void checkPick(std::size_t index, const BracketSlot &slot)
    {
        const int column = m_columns.picks[index];
        const std::string_view text = cell(column);
        if (text.empty())
            return;
        const PoolTeams::Match match = m_teams.find(text);
        if (match.kind == PoolTeams::Match::Kind::Unknown) {
            pickProblem(index, notATeam(text, slot));
            // Keeping the typed text lets later messages show it, and keeps blankPicks() from
            // counting the slot as blank.
            m_entry.picks[index] = std::string(text);
            m_bad[index] = true;
            return;
        }
        if (match.kind == PoolTeams::Match::Kind::Ambiguous)
            m_entry.picks[index] = std::string(text);
        if (match.kind == PoolTeams::Match::Kind::Ambiguous) {
            std::string names;
            for (const std::string &name : match.candidates)
                names += (names.empty() ? "" : ", ") + quoted(name);
            pickProblem(index, quoted(text) + " matches several teams when case is ignored (" + names +
                                   "); write it as the teams table does");
            m_bad[index] = true;
            return;
        }
        m_entry.picks[index] = match.name;
        // A wrong earlier pick has its own problem; its later slots are not blamed for it as well.
        const auto isBad = [this](const Feeder &feeder) {
            return !feeder.firstRound && m_bad[std::size_t(feeder.index)];
        };
        // With a wrong feeder the game's teams are not known, so the pick is accepted unchecked.
        // It is not marked bad itself, so the game it feeds is checked against it again.
        if (isBad(slot.feeders[0]) || isBad(slot.feeders[1]))
            return;
        // Both sides are in the teams table's spelling here, so a plain comparison is enough.
        if (match.name != feederTeam(slot.feeders[0]) && match.name != feederTeam(slot.feeders[1])) {
            pickProblem(index, didNotPlay(match.name, slot));
            m_bad[index] = true;
        }
    }

    const SheetRow &m_row;
    const ColumnLayout &m_columns;
    const PoolTeams &m_teams;
    PlayerEntry &m_entry;
    std::vector<Problem> &m_problems;
    // For each slot, whether its own pick was found wrong; set by checkPick() and read when later
    // slots are checked.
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

// Wrong picks keep their text, so they do not count as blank.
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

// Adds to the problems already in the list without clearing it, so one list can gather several
// rows.
void checkRow(const SheetRow &row, const ColumnLayout &columns, const PoolTeams &teams, PlayerEntry &entry,
              std::vector<Problem> &problems)
{
    RowChecker(row, columns, teams, entry, problems).check();
}

// Counts characters, not bytes: 60 are shown whole, and the 61st brings the cut and the ellipsis.
// Line breaks are taken out after the cut.
std::string quoted(std::string_view text)
{
    if (pool::characterCount(text) <= kQuotedCharacters)
        return "'" + singleLine(text) + "'";
    return "'" + singleLine(pool::cutToCharacters(text, kQuotedCharacters)) + "…'";
}

} // namespace picks
