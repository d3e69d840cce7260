/*
 * Turns a finished analysis of a pool into text on a stream, in three forms: a report for people,
 * JSON and CSV. The entry points writeTable, writeJson and writeCsv only read the analysis and
 * share no state, so they can be called in any order. Each asks rankedPlayers for a list of
 * indexes into the players and looks up odds and rooting chances by those indexes, never by
 * position in the list. Small helpers turn one value into text, and each form shows a missing
 * number its own way: a dash in the report, null in JSON, an empty cell in CSV.
 */
#include "tools/oddsoutput.h"

#include "pool/poolsettings.h"
#include "pool/slotmodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace oddsoutput {

namespace {

using analysis::Analysis;
using analysis::PlayerOdds;

/// 2147483648 as "2,147,483,648".
std::string grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so an inserted comma never shifts the places still to come: 2147483648
    // gets commas at 7, 4 and 1. The position is a signed int because it must be able to fall to
    // zero or below; 648 starts at 0 and gets no comma.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

// Takes a fraction, not a percentage: 0.125 gives "12.50%". NaN marks a figure that does not exist
// and becomes a dash.
std::string percent(double probability)
{
    if (std::isnan(probability))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", probability * 100);
    return text;
}

/// The shortest text that reads back as the same number; null for a number JSON cannot hold.
std::string jsonNumber(double number)
{
    if (!std::isfinite(number))
        return "null";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    return std::string(text, result.ptr);
}

// Quotes and escapes text for JSON. Bytes of 0x80 and above are copied as they are, so UTF-8 names
// stay readable and the output is UTF-8 when the input is.
std::string jsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Plain char may be signed, and then the bytes of an accented letter would be negative and
        // pass the test for control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: Al "Ace", Jr becomes "Al ""Ace"", Jr". Other text is passed through unchanged.
std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A number that is not finite leaves its cell empty, since the word null from jsonNumber would put
// text in a column of figures.
std::string csvNumber(double number)
{
    return std::isfinite(number) ? jsonNumber(number) : std::string();
}

// Fills text with blanks to the given width, on the left when `right` is set. Longer text is
// returned whole, never cut, so a width of 0 gives the text back as it is.
std::string padded(std::string text, std::size_t width, bool right)
{
    // Widths count characters, not the bytes of UTF-8.
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped; a two-byte letter
    // such as é therefore counts once.
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const std::string fill(width > characters ? width - characters : 0, ' ');
    return right ? fill + text : text + fill;
}

/// Prose broken into lines of at most 100 characters between words, each line after `indent`.
std::string wrapped(const std::string &text, const std::string &indent = {})
{
    constexpr std::size_t kWidth = 100;
    std::string lines;
    std::string line = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::string word =
            text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        // The first test lets a line that is still empty take any word, so a word longer than the
        // limit gets a line to itself instead of leaving an empty line before it. The 1 is the
        // blank that would join the word to the line.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            lines += line + "\n";
            line = indent;
        }
        line += (line.size() == indent.size() ? "" : " ") + word;
        // After the last word there is no blank to step over, and moving to the end of the text
        // ends the loop.
        start = blank == std::string::npos ? text.size() : blank + 1;
    }
    return lines + line + "\n";
}

/// A proved place, or the range that holds it.
std::string place(int value, bool exact, const std::array<int, 2> &range)
{
    // Without proof the single value is not shown at all: a range of 2 and 5 prints as "2-5".
    return exact ? std::to_string(value) : std::to_string(range[0]) + "-" + std::to_string(range[1]);
}

// Takes cents as a double, because an expected prize is an average, and rounds to the nearest
// whole cent: 1234.6 becomes 1235 cents before it is formatted. The finite test must come first,
// as llround has no defined result for NaN or infinity.
std::string money(double cents)
{
    return std::isfinite(cents) ? pool::moneyText(pool::Cents(std::llround(cents))) : "-";
}

/// A table for people: columns as wide as their widest cell (up to `most`), figures to the right.
struct TextColumn {
    // The order of these fields matters: the tables below fill them by position, as in {"Player",
    // false, 40}.
    std::string heading;
    bool right = true;
    std::size_t most = 0; ///< 0: no limit; a longer cell overflows its column
};

// Needs two passes over the rows, since no line can be written until the widest cell of every
// column is known. Cells beyond the last column are ignored, and a row may have fewer cells than
// there are columns.
void writeAligned(std::ostream &out, const std::vector<TextColumn> &columns,
                  const std::vector<std::vector<std::string>> &rows)
{
    std::vector<std::size_t> widths;
    for (const TextColumn &column : columns)
        widths.push_back(padded(column.heading, 0, false).size());
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            std::size_t width = 0;
            for (const char ch : row[c])
                width += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            // The limit caps what a cell adds to the width, not the cell itself. With a limit of
            // 40, a name of 50 characters leaves the column at 40 or less and pushes the rest of
            // its own row to the right, while the other rows stay compact.
            if (columns[c].most > 0)
                width = std::min(width, columns[c].most);
            widths[c] = std::max(widths[c], width);
        }
    }
    const auto line = [&](const std::vector<std::string> &cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c)
            text += (c == 0 ? "" : "  ") + padded(cells[c], widths[c], columns[c].right);
        // Left-aligned last columns and empty last cells end in padding, which is trimmed so that
        // lines carry no trailing blanks.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << "\n";
    };
    std::vector<std::string> headings;
    for (const TextColumn &column : columns)
        headings.push_back(column.heading);
    line(headings);
    for (const auto &row : rows)
        line(row);
}

void writeHeading(std::ostream &out, const Analysis &analysis)
{
    out << analysis.gamesLeft << (analysis.gamesLeft == 1 ? " game" : " games") << " left, "
        << grouped(analysis.outcomes) << (analysis.outcomes == 1 ? " outcome" : " outcomes") << "; model "
        << analysis::modelName(analysis.model) << ".\n";
    // The number of samples and the seed mean something only for a sampled result, so the exact
    // method stops here.
    if (analysis.method == analysis::Method::Exact) {
        out << "Method: exact, every outcome counted.\n";
        return;
    }
    out << "Method: sampled, " << grouped(analysis.samples) << " outcomes drawn (random seed "
        << analysis.randomSeed << "); +- is a standard error.\n";
}

// True when at least one player has a best or worst place known only as a range; writePlayers then
// adds the note that explains ranges.
bool hasRange(const Analysis &analysis)
{
    return std::any_of(analysis.players.begin(), analysis.players.end(),
                       [](const PlayerOdds &odds) { return !odds.bestPlaceExact || !odds.worstPlaceExact; });
}

// Prints one row per player in the given order. The "#" column is a running number, so players who
// are level still get different numbers.
void writePlayers(std::ostream &out, const Analysis &analysis, const std::vector<int> &order)
{
    const bool sampled = analysis.method == analysis::Method::Sampled;
    std::vector<TextColumn> columns{{"#"},      {"Player", false, 40},
                                    {"Points"}, {"Max"},
                                    {"Best"},   {"Worst"},
                                    {"Win"},    {"+-"},
                                    {"Wins"},   {"Ties"},
                                    {"", false}};
    // Each row must list its cells in the order of the columns above, including the standard error
    // at index 7, which may be taken out again below.
    std::vector<std::vector<std::string>> rows;
    int rank = 0;
    for (const int index : order) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        rows.push_back({std::to_string(++rank), analysis::playerName(odds), std::to_string(odds.points),
                        std::to_string(odds.maxPoints),
                        place(odds.bestPlace, odds.bestPlaceExact, odds.bestPlaceRange),
                        place(odds.worstPlace, odds.worstPlaceExact, odds.worstPlaceRange),
                        percent(odds.winProbability), percent(odds.standardError), grouped(odds.wins),
                        grouped(odds.ties), odds.eliminated ? "out" : ""});
    }
    if (!sampled) {
        // Index 7 is the "+-" column, counting "#" as 0. An exact result has no sampling error to
        // show, and the column has to leave the headings and every row together or the later
        // figures would stand under the wrong headings.
        columns.erase(columns.begin() + 7);
        for (auto &row : rows)
            row.erase(row.begin() + 7);
    }
    writeAligned(out, columns, rows);
    out << "\n" << wrapped(analysis::winColumnsMeaning(analysis));
    if (hasRange(analysis))
        out << wrapped(std::string(analysis::kPlaceRangeMeaning));
}

// Prints the prize rules and then each player's chance of the paid places; a pool without a prize
// table prints nothing, not even the heading.
void writePrizes(std::ostream &out, const Analysis &analysis, const std::vector<int> &order)
{
    if (!analysis.prizes)
        return;
    const pool::PrizeTable &table = *analysis.prizes;
    out << "\nPrizes:\n";
    for (const std::string &line : pool::describePrizes(table, int(analysis.players.size())))
        out << "  " << line << "\n";
    const bool sampled = analysis.method == analysis::Method::Sampled;
    const bool showsMoney = pool::paysMoney(table);
    const auto places = analysis::placeColumns(int(table.places.size()));
    std::string heading =
        std::string("The chance of each paid place") + (showsMoney ? " and the prize money expected" : "");
    // One bound covering all the place columns goes into the sentence above the table, which
    // spares a "+-" column for each place. The factor 100 turns a fraction into percentage points:
    // 0.0021 reads "0.21".
    if (sampled) {
        char bound[32];
        std::snprintf(bound, sizeof bound, "%.2f", analysis::largestPlaceColumnError(analysis, places) * 100);
        heading +=
            std::string(" (sampled: each chance within ") + bound + " percentage points, one standard error)";
    }
    out << "\n" << wrapped(heading + ":");
    std::vector<TextColumn> columns{{"#"}, {"Player", false, 40}};
    for (const auto &column : places)
        columns.push_back({analysis::placeColumnHeading(column)});
    // These columns come after the places, in the same order and under the same conditions as the
    // cells added to each row below.
    if (showsMoney) {
        columns.push_back({"Expected"});
        if (sampled)
            columns.push_back({"+-"});
    }
    std::vector<std::vector<std::string>> rows;
    int rank = 0;
    for (const int index : order) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        std::vector<std::string> row{std::to_string(++rank), analysis::playerName(odds)};
        for (const auto &column : places)
            row.push_back(percent(analysis::placeColumnChance(odds, column)));
        if (showsMoney) {
            row.push_back(money(odds.expectedPrize));
            if (sampled)
                row.push_back(money(odds.expectedPrizeError));
        }
        rows.push_back(std::move(row));
    }
    writeAligned(out, columns, rows);
}

// Explains one player's way to first place in prose, followed by a table of games and winners when
// there are any. how.player is an index into the players, not a rank.
void writeHowToWin(std::ostream &out, const Analysis &analysis, const analysis::HowToWin &how)
{
    out << "\nHow " << analysis::playerName(analysis.players[std::size_t(how.player)]) << " can still win:\n"
        << wrapped(analysis::howToWinText(analysis, how), "  ");
    if (how.games.empty())
        return;
    // The two blanks before each label indent the whole table; they survive because the first
    // column is aligned to the left.
    std::vector<std::vector<std::string>> rows;
    for (const analysis::NamedGame &game : how.games)
        rows.push_back({"  " + game.label, game.winner});
    writeAligned(out, {{"  Game", false}, {"Winner", false}}, rows);
}

// Prints one small table per game, with the players whose chance depends on it. Nothing is printed
// when there are no rooting games.
void writeRooting(std::ostream &out, const Analysis &analysis, const std::vector<int> &order)
{
    if (analysis.rooting.empty())
        return;
    out << "\n"
        << wrapped(
               "Whom to cheer for: for each game whose teams are known, each player's chance to win now and "
               "if the one team or the other wins it; listed are the players whose chance moves by at "
               "least 0.1 percentage points.");
    for (const analysis::RootingGame &game : analysis.rooting) {
        out << "\n" << pool::gameLabel(game.slotName, game.teams[0], game.teams[1]) << "\n";
        const std::vector<int> moved = analysis::playersMovedBy(game, order);
        // A game that moves nobody still gets its label and a sentence, so a reader can tell it
        // was considered.
        if (moved.empty()) {
            out << "  No player's chance moves by 0.1 percentage points or more.\n";
            continue;
        }
        std::vector<std::vector<std::string>> rows;
        for (const int index : moved) {
            const PlayerOdds &odds = analysis.players[std::size_t(index)];
            // The first chance goes with teams[0] and the second with teams[1], matching the two
            // "If ... wins" headings below.
            const auto &chances = game.winProbability[std::size_t(index)];
            rows.push_back({"  " + analysis::playerName(odds), percent(odds.winProbability),
                            percent(chances[0]), percent(chances[1])});
        }
        // The limit of 42 is the 40 given to names in the other tables plus the two blanks of the
        // indent.
        writeAligned(out,
                     {{"  Player", false, 42},
                      {"Now"},
                      {"If " + game.teams[0] + " wins"},
                      {"If " + game.teams[1] + " wins"}},
                     rows);
    }
}

} // namespace

// Ranks the players once and hands the same order to every section, so a player has the same
// number in the table of players and in the table of prizes. The sections after the first table
// begin with their own blank line.
void writeTable(std::ostream &out, const Analysis &analysis, const std::vector<analysis::HowToWin> &howToWin)
{
    const std::vector<int> order = analysis::rankedPlayers(analysis);
    writeHeading(out, analysis);
    out << "\n";
    writePlayers(out, analysis, order);
    writePrizes(out, analysis, order);
    for (const analysis::HowToWin &how : howToWin)
        writeHowToWin(out, analysis, how);
    writeRooting(out, analysis, order);
}

namespace {

std::string jsonBool(bool value)
{
    return value ? "true" : "false";
}

// The lower bound first, then the upper: [2, 5].
std::string jsonRange(const std::array<int, 2> &range)
{
    return "[" + std::to_string(range[0]) + ", " + std::to_string(range[1]) + "]";
}

// Figures that are not finite become null instead of being left out, so every other figure keeps
// its position. No numbers give [].
std::string jsonNumbers(const std::vector<double> &numbers)
{
    std::string text = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : ", ") + jsonNumber(numbers[i]);
    return text + "]";
}

// Writes null when the pool has no prize table. The numbers in "places" can be read only together
// with "kind", which says whether they are shares or amounts.
std::string jsonPrizes(const Analysis &analysis)
{
    if (!analysis.prizes)
        return "null";
    const pool::PrizeTable &table = *analysis.prizes;
    std::string text = "{\"entry_fee\": " + std::to_string(table.entryFee) + ", \"kind\": \"" +
                       (table.kind == pool::PrizeTable::Kind::Shares ? "shares" : "amounts") +
                       "\", \"places\": [";
    for (std::size_t i = 0; i < table.places.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(table.places[i]);
    return text + "], \"place_prizes\": " + jsonNumbers(analysis.placePrizes) + "}";
}

/// The winner of every open game in an outcome that puts the player first; null for a player who is out.
std::string jsonScenario(const PlayerOdds &odds)
{
    // Null and an empty list differ here: null says the player is out, while [] is a player still
    // in it with no games listed.
    if (odds.eliminated)
        return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < odds.scenario.size(); ++i) {
        const analysis::ScenarioGame &game = odds.scenario[i];
        text += (i == 0 ? "{\"slot\": " : ", {\"slot\": ") + jsonString(game.slotName) +
                ", \"winner\": " + jsonString(game.winner) + ", \"matters\": " + jsonBool(game.matters) + "}";
    }
    return text + "]";
}

} // namespace

// Writes one JSON object, with every text going through jsonString. The number of outcomes and
// each player's wins and ties are written as strings, because a reader that keeps numbers as
// doubles holds whole numbers exactly only up to 2^53.
void writeJson(std::ostream &out, const Analysis &analysis, pool::ScoringRule rule)
{
    out << "{\"games_left\": " << analysis.gamesLeft << ", \"outcomes\": \"" << analysis.outcomes
        << "\", \"method\": " << jsonString(analysis::methodName(analysis.method))
        << ", \"samples\": " << analysis.samples
        << ", \"model\": " << jsonString(analysis::modelName(analysis.model))
        << ", \"scoring_rule\": " << jsonString(pool::scoringRuleName(rule))
        << ", \"paid_places\": " << analysis.paidPlaces << ", \"prizes\": " << jsonPrizes(analysis)
        << ",\n \"players\": [";
    const std::vector<int> order = analysis::rankedPlayers(analysis);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Place values are written even when not proved, unlike in the table, so a reader has to
        // check the "exact" flags and ranges beside them. Expected prizes stay in cents here,
        // whereas the CSV divides them by 100.
        const PlayerOdds &odds = analysis.players[std::size_t(order[i])];
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"last_name\": " << jsonString(odds.lastName)
            << ", \"first_name\": " << jsonString(odds.firstName) << ", \"points\": " << odds.points
            << ", \"max_points\": " << odds.maxPoints << ", \"best_place\": " << odds.bestPlace
            << ", \"worst_place\": " << odds.worstPlace << ", \"wins\": \"" << odds.wins << "\", \"ties\": \""
            << odds.ties << "\", \"win_probability\": " << jsonNumber(odds.winProbability)
            << ", \"eliminated\": " << jsonBool(odds.eliminated)
            << ", \"standard_error\": " << jsonNumber(odds.standardError)
            << ", \"best_place_exact\": " << jsonBool(odds.bestPlaceExact)
            << ", \"worst_place_exact\": " << jsonBool(odds.worstPlaceExact)
            << ", \"best_place_range\": " << jsonRange(odds.bestPlaceRange)
            << ", \"worst_place_range\": " << jsonRange(odds.worstPlaceRange)
            << ", \"place_probabilities\": " << jsonNumbers(odds.placeProbabilities)
            << ", \"place_standard_errors\": " << jsonNumbers(odds.placeStandardErrors)
            << ", \"expected_prize\": " << (analysis.showsMoney ? jsonNumber(odds.expectedPrize) : "null")
            << ", \"expected_prize_error\": "
            << (analysis.showsMoney ? jsonNumber(odds.expectedPrizeError) : "null")
            << ",\n   \"scenario\": " << jsonScenario(odds) << "}";
    }
    out << "],\n \"rooting\": [";
    for (std::size_t g = 0; g < analysis.rooting.size(); ++g) {
        const analysis::RootingGame &game = analysis.rooting[g];
        out << (g == 0 ? "\n  " : ",\n  ") << "{\"slot\": " << jsonString(game.slotName) << ", \"teams\": ["
            << jsonString(game.teams[0]) << ", " << jsonString(game.teams[1]) << "], \"players\": [";
        // Lists every player for every game, without the filter for small changes that the printed
        // report uses.
        for (std::size_t i = 0; i < order.size(); ++i) {
            const PlayerOdds &odds = analysis.players[std::size_t(order[i])];
            const auto &chances = game.winProbability[std::size_t(order[i])];
            out << (i == 0 ? "\n   " : ",\n   ") << "{\"last_name\": " << jsonString(odds.lastName)
                << ", \"first_name\": " << jsonString(odds.firstName)
                << ", \"if_first_wins\": " << jsonNumber(chances[0])
                << ", \"if_second_wins\": " << jsonNumber(chances[1]) << "}";
        }
        out << "]}";
    }
    out << "]}\n";
}

// Writes a heading line and one line per player, ending lines in CR LF. Optional columns depend on
// the prize table and the rooting games, and the heading and the rows must test the same
// conditions in the same order. With three paid places, money and two games there are 17 fixed
// columns, then 6, 2 and 4, and the scoring rule last: 30 in all.
void writeCsv(std::ostream &out, const Analysis &analysis, pool::ScoringRule rule)
{
    const std::size_t paidPlaces = analysis.prizes ? analysis.prizes->places.size() : 0;
    // Inside this function the name hides the money() helper above; amounts here go through
    // csvNumber as plain figures.
    const bool money = analysis.prizes && pool::paysMoney(*analysis.prizes);
    out << "last_name,first_name,points,max_points,best_place,worst_place,best_place_exact,worst_place_exact,"
           "wins,ties,win_probability,standard_error,eliminated,best_place_low,best_place_high,worst_place_"
           "low,"
           "worst_place_high";
    // Headings count places from 1 while the rows below count from 0, so place_1_probability holds
    // the figure at index 0.
    for (std::size_t place = 1; place <= paidPlaces; ++place)
        out << ",place_" << place << "_probability,place_" << place << "_standard_error";
    if (money)
        out << ",expected_prize,expected_prize_error";
    for (const analysis::RootingGame &game : analysis.rooting) {
        // One column per team, in the order in which each row later writes the two chances.
        for (const std::string &team : game.teams)
            out << "," << csvField(game.slotName + " if " + team + " wins");
    }
    out << ",scoring_rule\r\n";
    // A list shorter than the number of paid places gives empty cells instead of a read past its
    // end, which keeps the later columns in line: with three paid places and two figures, the
    // third cell is empty.
    const auto figure = [](const std::vector<double> &figures, std::size_t at) {
        return at < figures.size() ? csvNumber(figures[at]) : std::string();
    };
    for (int index : analysis::rankedPlayers(analysis)) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        out << csvField(odds.lastName) << "," << csvField(odds.firstName) << "," << odds.points << ","
            << odds.maxPoints << "," << odds.bestPlace << "," << odds.worstPlace << ","
            << (odds.bestPlaceExact ? "true" : "false") << "," << (odds.worstPlaceExact ? "true" : "false")
            << "," << odds.wins << "," << odds.ties << "," << csvNumber(odds.winProbability) << ","
            << csvNumber(odds.standardError) << "," << (odds.eliminated ? "true" : "false") << ","
            << odds.bestPlaceRange[0] << "," << odds.bestPlaceRange[1] << "," << odds.worstPlaceRange[0]
            << "," << odds.worstPlaceRange[1];
        for (std::size_t place = 0; place < paidPlaces; ++place)
            out << "," << figure(odds.placeProbabilities, place) << ","
                << figure(odds.placeStandardErrors, place);
        // Money in the pool's currency, not in cents, as a spreadsheet shows it.
        if (money)
            out << "," << csvNumber(odds.expectedPrize / 100) << ","
                << csvNumber(odds.expectedPrizeError / 100);
        for (const analysis::RootingGame &game : analysis.rooting) {
            for (const double chance : game.winProbability[std::size_t(index)])
                out << "," << csvNumber(chance);
        }
        // The rule is the same on each line, so a row copied elsewhere still says how its points
        // were counted.
        out << "," << pool::scoringRuleName(rule) << "\r\n";
    }
}

} // namespace oddsoutput
