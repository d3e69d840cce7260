/*
 * Turns the results of an analysis into the names, headings and sentences people read.
 * placeColumns splits the paid places into columns, and the functions after it give a column's
 * heading, chance and error. For a winning outcome, howToWin picks the flagged games of the
 * scenario and finds their teams through feederTeam, and howToWinText words the result. It must be
 * given the same analysis, because the player is carried as an index into it.
 */
#include "analysis/guide.h"

#include "analysis/problem.h"
#include "pool/poolsettings.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// The result is a view into the argument's characters, which must outlive it. Text of only blanks
// and tabs gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

int slotIndex(std::string_view slotName)
{
    const auto &slots = pool::canonicalSlots();
    const auto found = std::find(slots.begin(), slots.end(), slotName);
    return found == slots.end() ? -1 : int(found - slots.begin());
}

/// The team a feeder cell holds in the outcome: a first-round team, a decided slot's team, or the winner
/// the outcome gives an open slot.
std::string feederTeam(const PoolState &state, const std::vector<ScenarioGame> &scenario,
                       const std::string &cell)
{
    const auto field = pool::cellToField(cell);
    if (!field)
        return {};
    if (field->source == pool::CellSource::Teams) {
        const auto &teams = pool::firstRoundFields();
        const auto found = std::find(teams.begin(), teams.end(), field->field);
        return found == teams.end() ? std::string() : state.teams[std::size_t(found - teams.begin())];
    }
    const int slot = slotIndex(field->field);
    if (slot < 0)
        return {};
    // A result in the master comes before the scenario, which is searched only for a slot still
    // undecided. An empty string means that no team was found.
    if (isDecided(state.master[std::size_t(slot)]))
        return state.master[std::size_t(slot)];
    for (const ScenarioGame &game : scenario) {
        if (game.slot == slot)
            return game.winner;
    }
    return {};
}

} // namespace

double chanceMove(const std::array<double, 2> &chances)
{
    const double move = std::abs(chances[0] - chances[1]);
    // If either chance is not a number, neither is the difference, and it counts as no move.
    return std::isfinite(move) ? move : 0;
}

std::vector<int> playersMovedBy(const RootingGame &game, const std::vector<int> &order)
{
    std::vector<int> moved;
    for (const int index : order) {
        // Chances of 0.40 and 0.25 move by 0.15 and are listed; 0.4000 and 0.4005 move by 0.0005
        // and are not.
        if (chanceMove(game.winProbability[std::size_t(index)]) >= kNoticeableChange)
            moved.push_back(index);
    }
    return moved;
}

std::string winColumnsMeaning(const Analysis &analysis)
{
    const bool sampled = analysis.method == Method::Sampled;
    std::string meaning = sampled
                              ? "Wins and Ties count samples: those in which the player finishes first "
                                "alone, and those in which they share first place. "
                              : "Wins: the outcomes in which the player finishes first alone; Ties: those "
                                "in which they share first place. ";
    // Both wordings stop without a full stop, so that the ending about shared first places
    // completes either.
    meaning += analysis.model == WinModel::Even
                   ? "Win: the chance to win, every outcome as likely as any other"
                   : "Win: the chance to win, each outcome weighted by how likely the seed model makes it";
    meaning += ", and a first place shared by several players split equally among them.";
    return meaning;
}

std::string playerName(const PlayerOdds &odds)
{
    if (odds.firstName.empty())
        return odds.lastName;
    if (odds.lastName.empty())
        return odds.firstName;
    return odds.lastName + ", " + odds.firstName;
}

bool nameReads(std::string_view lastName, std::string_view firstName, std::string_view name)
{
    name = trimmed(name);
    lastName = trimmed(lastName);
    firstName = trimmed(firstName);
    // With one name empty there is no comma to expect. With both empty, only a blank `name`
    // matches.
    if (lastName.empty() || firstName.empty())
        return sameIgnoringCase(lastName.empty() ? firstName : lastName, name);
    // The separator must be exactly a comma and one blank, as playerName writes it: "Lee,Ann" does
    // not match.
    return sameIgnoringCase(std::string(lastName) + ", " + std::string(firstName), name);
}

std::vector<PlaceColumn> placeColumns(int paidPlaces)
{
    std::vector<PlaceColumn> columns;
    // Up to eight paid places get a column each. With 12, single is 7 and the last column covers
    // places 8 to 12; with 0 there are no columns.
    const int single = paidPlaces > kPlaceColumns ? kPlaceColumns - 1 : paidPlaces;
    for (int place = 1; place <= single; ++place)
        columns.push_back({place, place});
    if (paidPlaces > single)
        columns.push_back({single + 1, paidPlaces});
    return columns;
}

std::string placeColumnHeading(const PlaceColumn &column)
{
    const std::string first = pool::placeText(column.first);
    return column.first == column.last ? first : first + "-" + pool::placeText(column.last);
}

double placeColumnChance(const PlayerOdds &odds, const PlaceColumn &column)
{
    double chance = 0;
    for (int place = column.first; place <= column.last; ++place) {
        // Places count from 1 and the list from 0; a place past the end of the list adds nothing.
        if (std::size_t(place) <= odds.placeProbabilities.size())
            chance += odds.placeProbabilities[std::size_t(place - 1)];
    }
    return chance;
}

double largestPlaceColumnError(const Analysis &analysis, const std::vector<PlaceColumn> &columns)
{
    double largest = 0;
    for (const PlayerOdds &odds : analysis.players) {
        for (const PlaceColumn &column : columns) {
            // Two places with errors 0.002 and 0.003 in one column give 0.005, which then competes
            // with every other column of every player.
            double sum = 0;
            for (int place = column.first; place <= column.last; ++place) {
                if (std::size_t(place) <= odds.placeStandardErrors.size())
                    sum += odds.placeStandardErrors[std::size_t(place - 1)];
            }
            largest = std::max(largest, sum);
        }
    }
    return largest;
}

std::vector<NamedGame> gamesThatMatter(const PoolState &state, const PlayerOdds &odds)
{
    std::vector<NamedGame> games;
    for (const ScenarioGame &game : odds.scenario) {
        if (!game.matters)
            continue;
        const auto feeders = pool::feeders(game.slotName);
        std::array<std::string, 2> teams;
        if (feeders) {
            // The whole scenario is passed on, since a team may arrive from a game that does not
            // matter itself. A slot without feeders leaves both names empty.
            for (int side = 0; side < 2; ++side)
                teams[std::size_t(side)] = feederTeam(state, odds.scenario, (*feeders)[std::size_t(side)]);
        }
        games.push_back(
            {game.slot, game.slotName, pool::gameLabel(game.slotName, teams[0], teams[1]), game.winner});
    }
    return games;
}

HowToWin howToWin(const PoolState &state, const Analysis &analysis, int player)
{
    return {player, gamesThatMatter(state, analysis.players[std::size_t(player)])};
}

std::string howToWinText(const Analysis &analysis, const HowToWin &how)
{
    const PlayerOdds &odds = analysis.players[std::size_t(how.player)];
    const std::string name = playerName(odds);
    // The order of the tests counts: an eliminated player or a pool with no games left can also
    // have an empty list, and would otherwise get the text about no single game mattering.
    if (odds.eliminated)
        return name + " cannot finish first any more: no way the games left can go puts them first.";
    if (analysis.gamesLeft == 0)
        return "No games are left: " + name + " is first.";
    if (how.games.empty())
        return name +
               " is first in an outcome in which no game left matters on its own: any one game could go "
               "the other way without costing them first place.";
    // The listed games must come from this player's scenario, or the unsigned difference would
    // wrap. With 15 games in the scenario and 4 listed, the text speaks of the other 11; with none
    // over, it adds no clause.
    const std::size_t others = odds.scenario.size() - how.games.size();
    std::string text = "One way the games left can go that puts " + name + " first (perhaps tied). " +
                       (how.games.size() == 1 ? "This game matters" : "These games matter");
    if (others == 1)
        text += "; the other game could go the other way without costing them first place";
    else if (others > 1)
        text += "; any one of the other " + std::to_string(others) +
                " could go the other way without costing them first place";
    // The colon leads into the list of games, which has to follow; the earlier returns are
    // complete sentences.
    return text + ":";
}

} // namespace analysis
