/*
 * Checks a picks import and the CSV round trip against a second, simpler reading of the same
 * rules, and aborts the process at the first difference. The import check plans a sheet for a
 * fixed pool of sample teams and three players, then recomputes each planned row's status, name,
 * tie-breaker and picks from the sheet's own cells. A first pass over the rows gathers counts and
 * names; the test for doubled names and the comparison of totals need that pass finished. A sheet
 * the planner refuses with PicksError ends the check without a finding.
 */
#include "tests/fuzz/picksverify.h"

#include "picks/exportpicks.h"
#include "picks/poolteams.h"
#include "picks/textsheet.h"
#include "pool/slotmodel.h"
#include "pool/value.h"
#include "poolgen/poolgenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace fuzzsupport {

namespace {

// Aborts instead of throwing, so the fuzzer records the input as a crash and no catch block on the
// way can swallow the finding.
[[noreturn]] void finding(const std::string &what)
{
    std::fprintf(stderr, "picks fuzzer: %s\n", what.c_str());
    std::abort();
}

// A plain function rather than assert, so the checks also run in builds with NDEBUG. The message
// is built at each call, even when the condition holds.
void require(bool holds, const std::string &what)
{
    if (!holds)
        finding(what);
}

using picks::PlayerNames;

// The players already in the pool: one has no first name and one has letters past ASCII, so both
// kinds of key take part in the in-pool test.
const PlayerNames kPoolPlayers{{"Adams", "Ann"}, {"Brown", ""}, {"Łódź", "Zoë"}};

std::string trimmed(std::string_view text)
{
    // Gives the number of bytes to cut at the front or the back, 0 when no blank stands there. It
    // refers to the view itself, so each call sees the text as already shortened.
    const auto blankAt = [&text](std::size_t i, bool back) -> std::size_t {
        const std::string_view nbsp = "\xC2\xA0";
        const char c = text[back ? text.size() - 1 : i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
            return 1;
        // A no-break space is two bytes in UTF-8. Both must go together, since cutting one would
        // leave a broken character behind.
        if (text.size() >= 2 && (back ? text.substr(text.size() - 2) : text.substr(0, 2)) == nbsp)
            return 2;
        return 0;
    };
    while (!text.empty()) {
        const std::size_t cut = blankAt(0, false);
        if (cut == 0)
            break;
        text.remove_prefix(cut);
    }
    while (!text.empty()) {
        const std::size_t cut = blankAt(0, true);
        if (cut == 0)
            break;
        text.remove_suffix(cut);
    }
    return std::string(text);
}

/// The cell without a seed written before or after the team: "(1) Ashford", "Ashford (1)", "1. Ashford",
/// "#1 Ashford"; its inner runs of blanks made one.
std::string withoutSeed(const std::string &cell)
{
    std::string text = cell;
    // Counts at most two digits from a position, and gives 0 at or past the end. A three-digit
    // number therefore never passes as a seed in brackets or before a dot.
    const auto digitsAt = [&text](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && end - at < 2 && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        return end - at;
    };
    if (!text.empty() && (text[0] == '(' || text[0] == '#') && digitsAt(1) > 0) {
        // The length of the seed with its marks: for "(1) Ashford" it is 1 + 1 + 1 = 3 and text[2]
        // must be the closing bracket; for "#1 Ashford" it is 2. The size test below keeps an
        // unclosed "(12" from being read past its end.
        const std::size_t after = 1 + digitsAt(1) + (text[0] == '(' ? 1 : 0);
        if (text[0] == '#' || (after <= text.size() && text[after - 1] == ')'))
            text = trimmed(text.substr(after));
    } else if (digitsAt(0) > 0 && digitsAt(0) < text.size() && text[digitsAt(0)] == '.') {
        text = trimmed(text.substr(digitsAt(0) + 1));
    } else if (text.size() > 3 && text.back() == ')') {
        // For "Ashford (1)" the size is 11 and the bracket opens at 8, which leaves 11 - 8 - 2 = 1
        // character inside, and it must be a digit. Empty brackets, other text in them or a
        // bracket at the very start leave the cell as it is.
        const std::size_t open = text.rfind('(');
        if (open != std::string::npos && open > 0 && text.size() - open - 2 > 0 &&
            digitsAt(open + 1) == text.size() - open - 2)
            text = trimmed(text.substr(0, open));
    }
    std::string single;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
        if (!blank || single.empty() || single.back() != ' ')
            single += blank ? ' ' : c;
    }
    return single;
}

// Folds A to Z only, whatever the locale, and leaves the bytes of multi-byte characters alone.
// Comparisons built on it are complete only for ASCII text.
std::string asciiLower(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// A name the players table takes as it is: valid, single-line text of at most 40 characters, no blanks
/// around it.
void requireGoodName(const std::string &name, const std::string &what)
{
    // An empty name passes all of these tests, as a first name may be empty; the caller tests the
    // last name for that separately.
    require(pool::isValidUtf8(name), what + " is not UTF-8");
    require(pool::characterCount(name) <= 40, what + " is longer than 40 characters");
    require(trimmed(name) == name, what + " has blanks around it");
    for (char c : name)
        require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, what + " holds a control character");
}

/// The team a board cell's feeder brings to the player's game: a first-round team or the player's pick.
std::string teamOfCell(const std::string &cell, const std::map<std::string, std::string> &picks)
{
    // A first-round field and its team share one index, in firstRoundFields() and
    // sampleTeamNames(). Other cells are looked up among the picks with at(), which throws for an
    // unknown slot instead of passing it off as blank.
    const auto field = pool::cellToField(cell);
    if (field && field->source == pool::CellSource::Teams) {
        const auto &fields = pool::firstRoundFields();
        const auto at = std::find(fields.begin(), fields.end(), field->field) - fields.begin();
        return poolgen::sampleTeamNames()[static_cast<std::size_t>(at)];
    }
    return picks.at(field ? field->field : cell);
}

void verifyBracket(const picks::PlayerEntry &entry, const std::string &row)
{
    const auto &teams = poolgen::sampleTeamNames();
    // Filled completely before any slot is checked, because a slot is compared with the picks of
    // the slots that feed it.
    std::map<std::string, std::string> picks;
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        picks[slots[i]] = entry.picks[i];
    for (const std::string &slot : slots) {
        const std::string &pick = picks[slot];
        // A blank pick is allowed anywhere, but a later pick must still come from a feeder: a team
        // picked after two blank feeder games is a finding.
        if (pick.empty())
            continue;
        require(std::find(teams.begin(), teams.end(), pick) != teams.end(),
                row + ": " + slot + " holds '" + pick + "', no team of the pool");
        const auto feeders = *pool::feeders(slot);
        require(pick == teamOfCell(feeders[0], picks) || pick == teamOfCell(feeders[1], picks),
                row + ": " + slot + " holds '" + pick + "', which played in neither game before it");
    }
}

/// The header row's column of a field, when exactly one header names it as the field's name does.
std::optional<int> columnOfField(const picks::SheetRow &header, const std::string &field)
{
    std::optional<int> found;
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        if (asciiLower(trimmed(header.cells[i])) != asciiLower(field))
            continue;
        // With two headers of the same name it is unclear which column counts, so the field is
        // treated as not found and its check is skipped.
        if (found)
            return std::nullopt;
        found = static_cast<int>(i);
    }
    return found;
}

/// The values a row would store are those of its cells.
void verifyCells(const picks::SheetRow &header, const picks::SheetRow &source,
                 const picks::PlayerEntry &entry)
{
    const std::string row = "row " + std::to_string(source.number);
    const auto &teams = poolgen::sampleTeamNames();
    if (const auto column = columnOfField(header, "LastName"))
        require(trimmed(source.cell(*column)) == entry.lastName, row + ": the last name is not the cell's");
    if (const auto column = columnOfField(header, "TieBreaker")) {
        // Digits only, leading zeros allowed; minus zero is zero.
        std::string cell = trimmed(source.cell(*column));
        // "-0" and "-00" become "0" here, while "-5" keeps its sign and so can't match a
        // tie-breaker that must not be negative.
        if (cell.size() > 1 && cell[0] == '-' && cell.find_first_not_of('0', 1) == std::string::npos)
            cell = "0";
        // "007" has its first other digit at 2 and gives "7". For "000" and for a blank cell the
        // search finds nothing, min() brings the result down to the size, and the expected text is
        // "0".
        const std::size_t significant = std::min(cell.find_first_not_of('0'), cell.size());
        const std::string digits = significant == cell.size() ? "0" : cell.substr(significant);
        require(std::to_string(entry.tieBreaker) == digits, row + ": the tie-breaker is not the cell's");
    }
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto column = columnOfField(header, slots[i]);
        if (!column)
            continue;
        const std::string cell = trimmed(source.cell(*column));
        const std::string &pick = entry.picks[i];
        require(cell.empty() == pick.empty(), row + ": " + slots[i] + " blank in one of cell and pick");
        if (cell == pick || cell.empty())
            continue;
        // Matched ignoring case: only when the cell names no team exactly.
        require(std::find(teams.begin(), teams.end(), cell) == teams.end(),
                row + ": " + slots[i] + " holds '" + pick + "' for the team '" + cell + "'");
        // Case can be compared here only for ASCII, so a pair with other letters is let through
        // unchecked. "(1) ASHFORD" matches the pick "Ashford" through its second form, without the
        // seed.
        if (isAscii(cell) && isAscii(pick))
            require(asciiLower(cell) == asciiLower(pick) || asciiLower(withoutSeed(cell)) == asciiLower(pick),
                    row + ": " + slots[i] + " holds '" + pick + "' for '" + cell + "'");
    }
}

} // namespace

void verifyPicksImport(const picks::Sheet &sheet, bool replace)
{
    static const picks::PoolTeams teams(poolgen::sampleTeamNames());
    // Holds the plan beyond the try block, so that only a PicksError from planning counts as a
    // refusal; one thrown during the checks below is not swallowed.
    std::optional<picks::ImportPlan> planned;
    try {
        planned = picks::planImport(sheet, teams, kPoolPlayers, replace);
    } catch (const picks::PicksError &) {
        return; // no header, no last-name column, a field twice or no players
    }
    const picks::ImportPlan &plan = *planned;
    const std::size_t header = plan.headerIndex();
    require(header < 5, "the header row was looked for below the top five rows");
    require(sheet.rows.size() >= header + 2, "a sheet without players was planned");
    // The loop below relies on this: plan row i belongs to sheet row i + header + 1. With the
    // header at index 1, a sheet of 4 rows must give 2 plan rows.
    require(plan.rows().size() + header + 1 == sheet.rows.size(),
            "the plan does not have one row per player row");

    // Keyed with nameKey like the rows' names below, so both sides of the lookup are put into the
    // same form.
    PlayerNames inThePool;
    for (const auto &[last, first] : kPoolPlayers)
        inThePool.insert(picks::nameKey(last, first));
    std::map<std::pair<std::string, std::string>, int> names;
    picks::PlanCounts counts;
    for (std::size_t i = 0; i < plan.rows().size(); ++i) {
        const picks::PlanRow &row = plan.rows()[i];
        const picks::SheetRow &source = sheet.rows[i + header + 1];
        const std::string where = "row " + std::to_string(row.row);
        require(row.row == source.number, where + " is not numbered as the sheet numbers it");
        for (const picks::Problem &problem : row.problems)
            require(problem.row == row.row, where + " has a problem of another row");
        require((row.status == picks::RowStatus::Error) == !row.problems.empty(),
                where + ": status and problems");
        require(row.blankPicks == row.entry.blankPicks(), where + ": the count of blank picks");
        const bool inPool = inThePool.count(picks::nameKey(row.entry.lastName, row.entry.firstName)) > 0;
        // Rows in error count too, so a row accepted beside a refused one of the same name is
        // found later. Rows without a last name are left out, and no accepted row may lack one.
        if (!row.entry.lastName.empty())
            ++names[picks::nameKey(row.entry.lastName, row.entry.firstName)];
        ++(row.status == picks::RowStatus::NewPlayer  ? counts.newPlayers
           : row.status == picks::RowStatus::Replaces ? counts.replacing
           : row.status == picks::RowStatus::Skipped  ? counts.skipped
                                                      : counts.errors);
        // Added before rows in error are skipped, so the expected total includes incomplete rows
        // that are refused.
        counts.incomplete += row.incomplete();
        if (row.status == picks::RowStatus::Error)
            continue;
        require(row.inPool == inPool, where + ": in the pool or not");
        require(row.status == (!inPool   ? picks::RowStatus::NewPlayer
                               : replace ? picks::RowStatus::Replaces
                                         : picks::RowStatus::Skipped),
                where + ": new, replacing or skipped");
        require(!row.entry.lastName.empty(), where + " has no last name");
        requireGoodName(row.entry.lastName, where + "'s last name");
        requireGoodName(row.entry.firstName, where + "'s first name");
        require(row.entry.tieBreaker >= 0, where + " has a tie-breaker below 0");
        verifyBracket(row.entry, where);
        verifyCells(sheet.rows[header], source, row.entry);
    }
    // A second loop, because a name's count is final only after the last row: the first of two
    // equal names would still show 1 during the loop above.
    for (const picks::PlanRow &row : plan.rows()) {
        if (row.status != picks::RowStatus::Error)
            require(names[picks::nameKey(row.entry.lastName, row.entry.firstName)] == 1,
                    "row " + std::to_string(row.row) + " is accepted with a name another row has too");
    }
    const picks::PlanCounts &reported = plan.counts();
    require(reported.newPlayers == counts.newPlayers && reported.replacing == counts.replacing &&
                reported.skipped == counts.skipped && reported.errors == counts.errors &&
                reported.incomplete == counts.incomplete && reported.rows == int(plan.rows().size()),
            "the counts are not those of the rows");
}

void verifyTextRoundTrip(const picks::Sheet &sheet)
{
    // Only the cells are carried over, so the rows read back are expected to be numbered from 1,
    // whatever numbers the sheet gave them.
    picks::TextRows rows;
    for (const picks::SheetRow &row : sheet.rows)
        rows.push_back(row.cells);
    const picks::Sheet again = picks::readDelimitedText(picks::delimitedText(rows, ','), ',');
    require(again.rows.size() == rows.size(), "rows written as CSV read back as another number of rows");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        require(again.rows[i].number == int(i) + 1, "rows written as CSV read back numbered otherwise");
        require(again.rows[i].cells == rows[i],
                "row " + std::to_string(i + 1) + " written as CSV reads back otherwise");
    }
}

} // namespace fuzzsupport
