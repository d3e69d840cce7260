#pragma once

#include "analysis/engine.h"
#include "analysis/guide.h"
#include "pool/poolsettings.h"

#include <ostream>
#include <vector>

/// The three ways tarvesta-odds writes an analysis: a table for people, JSON and CSV for programs.
namespace oddsoutput {

/// Players sorted by win probability with what the columns mean, the method used, the chance of each paid
/// place and the prize money expected when the pool has a prize table, how the players asked for can
/// still win, and for each game to cheer for the players whose chance its result moves noticeably.
void writeTable(std::ostream &out, const analysis::Analysis &analysis,
                const std::vector<analysis::HowToWin> &howToWin = {});

/// One object: games_left, outcomes (a decimal string), method, samples, model, scoring_rule (the name of
/// the rule the points were scored by), paid_places, prizes, players and rooting; wins and ties as decimal
/// strings, since exact counts can exceed what a JSON number holds exactly. Each player also carries the
/// ranges of the best and worst place, the chance of each paid place, the expected prize in cents (null
/// when the pool shows no money) and an outcome that puts them first.
void writeJson(std::ostream &out, const analysis::Analysis &analysis, pool::ScoringRule rule);

/// One row per player: every figure of the table, the ends of the places' ranges, with a prize table the
/// probability and standard error of each paid place and, when it pays money, the prize expected (in the
/// pool's currency) with its standard error; then two columns for each game to cheer for, named by its
/// field: the player's win probability if the one team wins and if the other does; last, scoring_rule, the
/// name of the rule the points were scored by, so that the columns before it stay where they were.
void writeCsv(std::ostream &out, const analysis::Analysis &analysis, pool::ScoringRule rule);

} // namespace oddsoutput
