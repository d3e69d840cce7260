#include "tools/oddsoutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace oddsoutput {

namespace {

using analysis::Analysis;
using analysis::PlayerOdds;

std::string playerName(const std::string &lastName, const std::string &firstName)
{
    if (firstName.empty())
        return lastName;
    if (lastName.empty())
        return firstName;
    return lastName + ", " + firstName;
}

/// 2147483648 as "2,147,483,648".
std::string grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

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
    return std::string(text, result.ptr);
}

std::string jsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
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

std::string csvNumber(double number)
{
    return std::isfinite(number) ? jsonNumber(number) : std::string();
}

std::string padded(std::string text, std::size_t width, bool right)
{
    // Widths count characters, not the bytes of UTF-8.
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const std::string fill(width > characters ? width - characters : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string place(int value, bool exact)
{
    return (exact ? "" : "~") + std::to_string(value);
}

void writeHeading(std::ostream &out, const Analysis &analysis)
{
    out << analysis.gamesLeft << (analysis.gamesLeft == 1 ? " game" : " games") << " left, "
        << grouped(analysis.outcomes) << (analysis.outcomes == 1 ? " outcome" : " outcomes") << "; model "
        << analysis::modelName(analysis.model) << ".\n";
    if (analysis.method == analysis::Method::Exact) {
        out << "Method: exact, every outcome counted.\n";
        return;
    }
    out << "Method: sampled, " << grouped(analysis.samples) << " outcomes drawn (random seed "
        << analysis.randomSeed << "); wins and ties count samples, +- is a standard error, ~ marks a place "
        << "found but not proved.\n";
}

void writePlayers(std::ostream &out, const Analysis &analysis)
{
    const bool sampled = analysis.method == analysis::Method::Sampled;
    std::size_t nameWidth = 6;
    for (const PlayerOdds &odds : analysis.players)
        nameWidth = std::max(nameWidth, padded(playerName(odds.lastName, odds.firstName), 0, false).size());
    nameWidth = std::min<std::size_t>(nameWidth, 40);
    out << padded("#", 5, true) << "  " << padded("Player", nameWidth, false) << padded("Points", 8, true)
        << padded("Max", 8, true) << padded("Best", 6, true) << padded("Worst", 6, true)
        << padded("Win", 9, true) << (sampled ? padded("+-", 8, true) : "") << padded("Wins", 16, true)
        << padded("Ties", 16, true) << "\n";
    int rank = 0;
    for (int index : analysis::rankedPlayers(analysis)) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        out << padded(std::to_string(++rank), 5, true) << "  "
            << padded(playerName(odds.lastName, odds.firstName), nameWidth, false)
            << padded(std::to_string(odds.points), 8, true) << padded(std::to_string(odds.maxPoints), 8, true)
            << padded(place(odds.bestPlace, odds.bestPlaceExact), 6, true)
            << padded(place(odds.worstPlace, odds.worstPlaceExact), 6, true)
            << padded(percent(odds.winProbability), 9, true)
            << (sampled ? padded(percent(odds.standardError), 8, true) : "")
            << padded(grouped(odds.wins), 16, true) << padded(grouped(odds.ties), 16, true)
            << (odds.eliminated ? "  out" : "") << "\n";
    }
}

void writeRooting(std::ostream &out, const Analysis &analysis)
{
    if (analysis.rooting.empty())
        return;
    out << "\nWhom to cheer for: each player's win probability if one team or the other wins (players who "
           "cannot win either way left out).\n";
    const std::vector<int> order = analysis::rankedPlayers(analysis);
    for (const analysis::RootingGame &game : analysis.rooting) {
        out << "\n" << game.slotName << ": " << game.teams[0] << " v " << game.teams[1] << "\n";
        for (int index : order) {
            const PlayerOdds &odds = analysis.players[std::size_t(index)];
            const auto &chances = game.winProbability[std::size_t(index)];
            if (!(chances[0] > 0) && !(chances[1] > 0))
                continue;
            out << "  " << padded(playerName(odds.lastName, odds.firstName), 40, false)
                << padded(percent(chances[0]), 9, true) << " if " << game.teams[0] << " wins, "
                << percent(chances[1]) << " if " << game.teams[1] << " wins\n";
        }
    }
}

} // namespace

void writeTable(std::ostream &out, const Analysis &analysis)
{
    writeHeading(out, analysis);
    out << "\n";
    writePlayers(out, analysis);
    writeRooting(out, analysis);
}

namespace {

std::string jsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string jsonRange(const std::array<int, 2> &range)
{
    return "[" + std::to_string(range[0]) + ", " + std::to_string(range[1]) + "]";
}

std::string jsonNumbers(const std::vector<double> &numbers)
{
    std::string text = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : ", ") + jsonNumber(numbers[i]);
    return text + "]";
}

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

void writeJson(std::ostream &out, const Analysis &analysis)
{
    out << "{\"games_left\": " << analysis.gamesLeft << ", \"outcomes\": \"" << analysis.outcomes
        << "\", \"method\": " << jsonString(analysis::methodName(analysis.method))
        << ", \"samples\": " << analysis.samples
        << ", \"model\": " << jsonString(analysis::modelName(analysis.model))
        << ", \"paid_places\": " << analysis.paidPlaces << ", \"prizes\": " << jsonPrizes(analysis)
        << ",\n \"players\": [";
    const std::vector<int> order = analysis::rankedPlayers(analysis);
    for (std::size_t i = 0; i < order.size(); ++i) {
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

void writeCsv(std::ostream &out, const Analysis &analysis)
{
    out << "last_name,first_name,points,max_points,best_place,worst_place,best_place_exact,worst_place_exact,"
           "wins,ties,win_probability,standard_error,eliminated";
    for (const analysis::RootingGame &game : analysis.rooting) {
        for (const std::string &team : game.teams)
            out << "," << csvField(game.slotName + " if " + team + " wins");
    }
    out << "\r\n";
    for (int index : analysis::rankedPlayers(analysis)) {
        const PlayerOdds &odds = analysis.players[std::size_t(index)];
        out << csvField(odds.lastName) << "," << csvField(odds.firstName) << "," << odds.points << ","
            << odds.maxPoints << "," << odds.bestPlace << "," << odds.worstPlace << ","
            << (odds.bestPlaceExact ? "true" : "false") << "," << (odds.worstPlaceExact ? "true" : "false")
            << "," << odds.wins << "," << odds.ties << "," << csvNumber(odds.winProbability) << ","
            << csvNumber(odds.standardError) << "," << (odds.eliminated ? "true" : "false");
        for (const analysis::RootingGame &game : analysis.rooting) {
            for (const double chance : game.winProbability[std::size_t(index)])
                out << "," << csvNumber(chance);
        }
        out << "\r\n";
    }
}

} // namespace oddsoutput
