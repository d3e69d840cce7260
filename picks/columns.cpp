/*
 * Finds out from a sheet's header row which column holds which field. Header texts are reduced to
 * keys and looked up in two maps: a fixed one of name, tie-breaker and slot headers, built once,
 * and one of first-round games made from the pool's teams for each matcher. matchColumns picks the
 * header row, assigns the columns one by one, and sorts the rest into ignored and unrecognised.
 * Layouts that cannot be imported end in a PicksError, while absent optional fields are only
 * listed as missing.
 */
#include "picks/columns.h"

#include "picks/bracket.h"
#include "picks/poolteams.h"
#include "picks/text.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace picks {

namespace {

// The fields that are not picks are negative, so one int can stand for either a slot index or a
// field.
enum Target { kLastName = -1, kFirstName = -2, kTieBreaker = -3 }; // slots are 0..62
/// A game label that two first-round games share (teams named alike): it names neither.
constexpr int kTwoGames = -100;

using TargetMap = std::unordered_map<std::string, int>;

/// Headers a person writes for the names and the tie-breaker, as header keys.
const std::vector<std::pair<const char *, int>> kNameHeaders{
    {"lastname", kLastName},      {"lastnames", kLastName},         {"surname", kLastName},
    {"familyname", kLastName},    {"firstname", kFirstName},        {"firstnames", kFirstName},
    {"givenname", kFirstName},    {"givennames", kFirstName},       {"forename", kFirstName},
    {"forenames", kFirstName},    {"tiebreaker", kTieBreaker},      {"tiebreak", kTieBreaker},
    {"tiebreakers", kTieBreaker}, {"tiebreakerpoints", kTieBreaker}};

/// Words in a header that say it is meant for a name, the tie-breaker or a pick.
const std::vector<const char *> kTellingWords{"name",  "tie",    "break", "round", "game", "pick",
                                              "champ", "winner", "final", "seed",  "match"};

// Adding a key again for the same target is harmless and does happen: the Champion slot has the
// same text as its field and its header key. The same key for two targets would make matching
// depend on insertion order, so it throws.
void addTarget(TargetMap &map, const std::string &key, int target)
{
    const auto [place, added] = map.emplace(key, target);
    if (!added && place->second != target)
        throw std::logic_error("two fields share the header key " + key);
}

const TargetMap &fixedTargets()
{
    static const TargetMap targets = [] {
        TargetMap map;
        for (const auto &[key, target] : kNameHeaders)
            addTarget(map, key, target);
        const std::vector<BracketSlot> &slots = bracketSlots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Each slot is known both by its table field, such as "B1_R2_01", and by the start of
            // its entry form header, such as "Top Left Round 2 #1".
            addTarget(map, headerKey(slots[i].field), static_cast<int>(i));
            addTarget(map, headerKey(slots[i].headerKey), static_cast<int>(i));
        }
        return map;
    }();
    return targets;
}

std::string teamWithSeed(const PoolTeams &teams, int place)
{
    return "(" + std::to_string(PoolTeams::seedAtPlace(place)) + ") " + teams.atPlace(place);
}

/// The first-round games named by their teams, with and without seeds, as the pool's teams have them.
TargetMap gameTargets(const PoolTeams &teams)
{
    TargetMap map;
    const std::vector<BracketSlot> &slots = bracketSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const BracketSlot &slot = slots[i];
        // Only first-round games have teams fixed by the draw; in later slots they depend on
        // results, so a label by teams would not identify the slot.
        if (!slot.feeders[0].firstRound)
            continue;
        const int upper = slot.feeders[0].index;
        const int lower = slot.feeders[1].index;
        // With a team still blank the label would be incomplete, so the game can be matched only
        // by its fixed headers.
        if (teams.atPlace(upper).empty() || teams.atPlace(lower).empty())
            continue;
        for (const auto &[first, second] :
             {std::pair{teams.atPlace(upper), teams.atPlace(lower)},
              std::pair{teamWithSeed(teams, upper), teamWithSeed(teams, lower)}}) {
            // Teams named alike in two games make their labels alike: such a label names neither.
            const std::string key = headerKey(pool::gameLabel(slot.field, first, second));
            // emplace leaves an existing entry alone. If that entry is this same slot, nothing is
            // wrong; if it is another one, the key is marked as ambiguous. A third game with the
            // same key finds the mark, which differs from any slot index, and leaves it marked.
            const auto [place, added] = map.emplace(key, static_cast<int>(i));
            if (!added && place->second != static_cast<int>(i))
                place->second = kTwoGames;
        }
    }
    return map;
}

/// The header, and its text before a colon or an opening parenthesis, where headers go on to describe
/// the column ("Tie Breaker: points scored in the final", "Tiebreaker (total points)").
std::vector<std::string_view> headerForms(std::string_view header)
{
    // The whole text comes first, so that the fullest match wins. "Tie Breaker: points (total)"
    // gives itself, "Tie Breaker" and "Tie Breaker: points". The forms are views into the caller's
    // header, which must outlive them.
    const std::string_view trimmed = trimBlanks(header);
    std::vector<std::string_view> forms{trimmed};
    for (const char stop : {':', '('}) {
        const std::size_t at = trimmed.find(stop);
        if (at != std::string_view::npos && at > 0)
            forms.push_back(trimBlanks(trimmed.substr(0, at)));
    }
    return forms;
}

/// The header as problems name it: up to a colon, where the entry form's headers begin describing the game.
std::string_view headerLabel(std::string_view header)
{
    const std::string_view trimmed = trimBlanks(header);
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos)
        return trimmed;
    const std::string_view label = trimBlanks(trimmed.substr(0, colon));
    // A header that starts with a colon has nothing before it, so it keeps its whole text rather
    // than be named by an empty one.
    return label.empty() ? trimmed : label;
}

// Turns a header cell into a target. The teams are read only while constructing, so no pointer to
// them is kept; without teams the map of games stays empty and only the fixed headers match.
class HeaderMatcher {
public:
    explicit HeaderMatcher(const PoolTeams *teams)
    {
        if (teams)
            m_games = gameTargets(*teams);
    }

    std::optional<int> targetOf(std::string_view header) const
    {
        // Each form is tried against the fixed headers and then the games before the next, shorter
        // form. "Round 2: Ashford v Pinecrest" therefore matches as a whole, before it is cut down
        // to "Round 2".
        for (const std::string_view form : headerForms(header)) {
            const std::string key = headerKey(form);
            if (key.empty())
                continue;
            if (const auto found = fixedTargets().find(key); found != fixedTargets().end())
                return found->second;
            // A label shared by two games counts as no match here, so the column ends up reported
            // instead of being given to one of them by chance.
            if (const auto found = m_games.find(key); found != m_games.end() && found->second != kTwoGames)
                return found->second;
        }
        return std::nullopt;
    }

    /// A header that matches no field but looks meant for one: it holds a telling word, is a misspelt
    /// name or tie-breaker header, or begins as a slot's field name does.
    static bool looksMeant(std::string_view header)
    {
        const std::string key = headerKey(header);
        for (const char *word : kTellingWords) {
            if (key.find(word) != std::string::npos)
                return true;
        }
        // Catches misspellings that hold no telling word: "Surnam" is one edit from "surname". The
        // names are long enough that an empty or very short key is more than two edits from them.
        for (const auto &[name, target] : kNameHeaders) {
            if (editDistance(key, name) <= 2)
                return true;
        }
        // The length is tested first because the three characters are then read by index. A key
        // such as "b2r9" passes although no such slot exists, since the header was evidently meant
        // as a pick.
        const bool regional =
            key.size() >= 3 && key[0] == 'b' && key[1] >= '1' && key[1] <= '4' && key[2] == 'r';
        return regional || key.rfind("r6", 0) == 0 || key.rfind("r7", 0) == 0;
    }

private:
    TargetMap m_games;
};

// Names a target for messages. The default branch indexes the slots directly, so the target must
// be one of the three named fields or a valid slot index.
std::string fieldName(int target)
{
    switch (target) {
    case kLastName:
        return "LastName";
    case kFirstName:
        return "FirstName";
    case kTieBreaker:
        return "TieBreaker";
    default:
        return "the pick of " + bracketSlots()[std::size_t(target)].headerKey;
    }
}

// Returns a reference so that the caller can both test whether the field already has a column and
// assign one. The ambiguity mark never gets here, because targetOf does not return it.
int &columnOf(ColumnLayout &layout, int target)
{
    switch (target) {
    case kLastName:
        return layout.lastName;
    case kFirstName:
        return layout.firstName;
    case kTieBreaker:
        return layout.tieBreaker;
    default:
        return layout.picks[std::size_t(target)];
    }
}

/// Which of the header's columns hold text below the header, found in one pass over the cells.
std::vector<bool> columnsHoldingText(const Sheet &sheet, std::size_t headerIndex)
{
    std::vector<bool> holding(sheet.rows[headerIndex].cells.size());
    for (auto row = sheet.rows.begin() + std::ptrdiff_t(headerIndex) + 1; row != sheet.rows.end(); ++row) {
        // Rows may be shorter or longer than the header row; cells beyond the header's width have
        // no header to report and are left out.
        const std::size_t width = std::min(row->cells.size(), holding.size());
        for (std::size_t column = 0; column < width; ++column) {
            if (!holding[column] && !isBlankText(row->cells[column]))
                holding[column] = true;
        }
    }
    return holding;
}

/// The first of the top rows with a last-name column; the first row when none has one.
std::size_t findHeaderRow(const Sheet &sheet, const HeaderMatcher &matcher)
{
    constexpr std::size_t kRowsSearched = 5;
    // The last-name column identifies the header because it is the one field every import needs.
    // With none in the searched rows, index 0 is returned and matchColumns then reports the
    // missing column for that row.
    for (std::size_t index = 0; index < std::min(kRowsSearched, sheet.rows.size()); ++index) {
        for (const std::string &cell : sheet.rows[index].cells) {
            if (matcher.targetOf(cell) == kLastName)
                return index;
        }
    }
    return 0;
}

std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &item : texts)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Stops an import in which no pick could be read, which would otherwise look like a list of
// players with blank brackets. The message quotes the headers found, so that the user can see what
// to rename.
void requirePickColumn(const ColumnLayout &layout)
{
    if (std::any_of(layout.picks.begin(), layout.picks.end(), [](int column) { return column >= 0; }))
        return;
    std::vector<std::string> found;
    for (const std::string &header : layout.headers) {
        if (!isBlankText(header))
            found.push_back("'" + singleLine(header) + "'");
    }
    throw PicksError(
        "No column of picks was recognised in the header row (row " + std::to_string(layout.headerRow) +
        "), so no pick could be read. The columns found are " + joined(found) +
        ". Name each pick's column as an export does (B1_R2_01 .. R6_02, Champion), as the entry "
        "form does (\"Top Left Round 2 #1\"), or, for a first-round game, by its round and "
        "teams (\"Round 2: Ashford v Pinecrest\").");
}

} // namespace

// The slot must be a valid index, 0..62. Both teams must be named for the label by teams; with
// either blank, or without a pool, the header key is used.
std::string slotName(std::size_t slot, const PoolTeams *teams)
{
    const BracketSlot &game = bracketSlots()[slot];
    if (teams && game.feeders[0].firstRound) {
        const std::string &upper = teams->atPlace(game.feeders[0].index);
        const std::string &lower = teams->atPlace(game.feeders[1].index);
        if (!upper.empty() && !lower.empty())
            return pool::gameLabel(game.field, upper, lower);
    }
    return game.headerKey;
}

ColumnLayout matchColumns(const Sheet &sheet, const PoolTeams *teams)
{
    if (sheet.rows.empty())
        throw PicksError("The file is empty: it has no header row and no players.");
    const HeaderMatcher matcher(teams);
    ColumnLayout layout;
    layout.headerIndex = findHeaderRow(sheet, matcher);
    const SheetRow &header = sheet.rows[layout.headerIndex];
    layout.headerRow = header.number;
    // The array starts out as zeros, which would mean that every pick is in column 0; -1 has to be
    // in place before the columns are assigned.
    layout.picks.fill(-1);
    if (layout.headerIndex > 0) {
        const int first = sheet.rows.front().number;
        // Row numbers are the spreadsheet's own and can have gaps. With rows numbered 1 and 3 the
        // header has index 1, yet the note says "Rows 1 to 2", because the skipped span is wider
        // than one row.
        layout.notes.push_back(layout.headerIndex == 1 && first + 1 == header.number
                                   ? "Row " + std::to_string(first) + ", above the header row, was skipped."
                                   : "Rows " + std::to_string(first) + " to " +
                                         std::to_string(header.number - 1) +
                                         ", above the header row, were skipped.");
    }
    const std::vector<bool> holdingText = columnsHoldingText(sheet, layout.headerIndex);
    for (int column = 0; column < static_cast<int>(header.cells.size()); ++column) {
        const std::string &text = header.cells[std::size_t(column)];
        // Done for every column before any branch leaves the loop body, so that an index into
        // headers is also a column number.
        layout.headers.push_back(singleLine(headerLabel(text)));
        const auto target = matcher.targetOf(text);
        if (!target) {
            // A column with a header goes to one of the two lists by whether it looks meant for a
            // field. One with a blank header is reported only if text stands below it, so that
            // empty columns cause no noise.
            if (!isBlankText(text)) {
                (HeaderMatcher::looksMeant(text) ? layout.unrecognised : layout.ignored)
                    .push_back(singleLine(trimBlanks(text)));
            } else if (holdingText[std::size_t(column)]) {
                layout.ignored.push_back("column " + columnName(column));
            }
            continue;
        }
        int &slot = columnOf(layout, *target);
        // A column already assigned means the field is named twice, perhaps in two spellings such
        // as "Surname" and "Last Name". Choosing one silently could read the wrong data, so the
        // import stops and names both columns.
        if (slot >= 0)
            throw PicksError("The header row (row " + std::to_string(header.number) + ") names " +
                             fieldName(*target) + " twice: in columns " + columnName(slot) + " and " +
                             columnName(column) + ".");
        slot = column;
    }
    // The checks run from the most basic to the least: first a last-name column, then some pick
    // column, then at least one row below the header. The user thus hears first about the header,
    // the likelier reason that nothing fits.
    if (layout.lastName < 0)
        throw PicksError("The header row (row " + std::to_string(header.number) +
                         ") has no LastName column. The first row that holds anything must name the columns: "
                         "LastName (or Last Name, Surname), FirstName, TieBreaker and the picks B1_R2_01 .. "
                         "R6_02, Champion (or the headers of the entry form), in any order.");
    requirePickColumn(layout);
    if (sheet.rows.size() == layout.headerIndex + 1)
        throw PicksError("The file has a header row but no players.");
    // These fields may be absent. LastName is not in the list because its absence has already
    // thrown.
    for (const int target : {kFirstName, kTieBreaker}) {
        if (columnOf(layout, target) < 0)
            layout.missing.push_back(fieldName(target));
    }
    for (std::size_t i = 0; i < layout.picks.size(); ++i) {
        if (layout.picks[i] < 0)
            layout.missing.push_back("the pick of " + slotName(i, teams));
    }
    return layout;
}

} // namespace picks
