#pragma once

#include "analysis/engine.h"
#include "analysis/poolstate.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

/// How people read an analysis, the same in the report and the tool's output: which players a game of the
/// rooting guide moves enough to list, a player found by name, and a player's winning outcome told as the
/// games that matter, each named by its round and teams.
namespace analysis {

/// The rooting guide lists the players whose win probability changes by at least this much between a
/// game's two results: 0.1 percentage points.
constexpr double kNoticeableChange = 0.001;

/// How much a game's result moves a player's chance; 0 where a sampled run never drew one of the results.
double chanceMove(const std::array<double, 2> &chances);

/// The players a game moves by kNoticeableChange or more, in the order given.
std::vector<int> playersMovedBy(const RootingGame &game, const std::vector<int> &order);

/// What the columns Wins, Ties and Win mean, in a sentence or two fitted to the run's method and model.
std::string winColumnsMeaning(const Analysis &analysis);

/// What a place written as a range means.
inline constexpr std::string_view kPlaceRangeMeaning =
    "A best or worst place written as a range is not proved: the true place lies within it.";

/// "Last, First"; the one name alone when the other is empty.
std::string playerName(const PlayerOdds &odds);

/// True when `name` names the player with these names: "Last, First", or the one name alone when the other
/// is empty, ignoring blanks around the names and the case of ASCII letters.
bool nameReads(std::string_view lastName, std::string_view firstName, std::string_view name);

/// The paid places the tables show one to a column; a prize table of more places shows the first seven,
/// and the rest together in the eighth column.
constexpr int kPlaceColumns = 8;

/// Places first..last (from 1) shown in one column.
struct PlaceColumn {
    int first = 1;
    int last = 1;
};

std::vector<PlaceColumn> placeColumns(int paidPlaces);

/// "1st", or "8th-12th" for several places.
std::string placeColumnHeading(const PlaceColumn &column);

/// The chance of a place in the column: their probabilities summed.
double placeColumnChance(const PlayerOdds &odds, const PlaceColumn &column);

/// A bound on the standard error of any column's chance for any player: the largest sum of the places'
/// standard errors in a column (the standard error of a sum is at most the sum of theirs).
double largestPlaceColumnError(const Analysis &analysis, const std::vector<PlaceColumn> &columns);

/// A game of a winning outcome as people read it.
struct NamedGame {
    int slot = 0; ///< position in pool::canonicalSlots()
    std::string slotName;
    std::string label; ///< "Round 4: Northgate v Birch Hollow", the teams as the outcome brings them there
    std::string winner;
};

/// The games that matter in a player's winning outcome, in canonical slot order: those whose other result
/// could cost the player first place. Empty for an eliminated player.
std::vector<NamedGame> gamesThatMatter(const PoolState &state, const PlayerOdds &odds);

/// A player's winning outcome as the report and the tool show it on request: the games that matter.
struct HowToWin {
    int player = 0; ///< in Analysis::players
    std::vector<NamedGame> games;
};

HowToWin howToWin(const PoolState &state, const Analysis &analysis, int player);

/// What the games listed mean for the player: that no outcome puts them first, that none is left, or that
/// these games put them first (perhaps tied) while any one of the others could go either way.
std::string howToWinText(const Analysis &analysis, const HowToWin &how);

} // namespace analysis
