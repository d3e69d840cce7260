#pragma once

#include "analysis/engine.h"

#include <ostream>

/// The three ways tarvesta-odds writes an analysis: a table for people, JSON and CSV for programs.
namespace oddsoutput {

/// Players sorted by win probability, the method used, and the games to cheer for.
void writeTable(std::ostream &out, const analysis::Analysis &analysis);

/// One object: games_left, outcomes (a decimal string), method, samples, model, paid_places, prizes, players
/// and rooting; wins and ties as decimal strings, since exact counts can exceed what a JSON number holds
/// exactly. Each player also carries the ranges of the best and worst place, the chance of each paid place,
/// the expected prize in cents (null when the pool shows no money) and an outcome that puts them first.
void writeJson(std::ostream &out, const analysis::Analysis &analysis);

/// One row per player, then two columns for each game to cheer for: the player's win probability if the
/// one team wins and if the other does.
void writeCsv(std::ostream &out, const analysis::Analysis &analysis);

} // namespace oddsoutput
