#pragma once

#include "analysis/engine.h"
#include "reports/reportdocument.h"

#include <QDateTime>
#include <QString>

/// Who can still win the pool, laid out for paper and the data exports.
namespace report {

/// The rooting guide lists, for each game, the players whose win probability changes by at least this much
/// between its two results (0.1 percentage points), at most kMostPlayersPerGame of them, those changing most.
constexpr double kNoticeableChange = 0.001;
constexpr int kMostPlayersPerGame = 12;

/// The players ranked by win probability on landscape Letter pages: points, the most points still possible,
/// best and worst place ("~" where not proved), wins, ties, the win probability and a bar drawn to a scale
/// the heading names, under a header saying how the figures were found. Then, from a new page, whom to
/// cheer for: the games whose teams are known, two side by side, each with the players its result moves.
/// The data table holds one row per player in the same order, then two columns per game of the rooting
/// guide: the player's win probability if the one team wins and if the other does, in percent.
ReportDocument oddsReport(const analysis::Analysis &analysis, const QString &tournamentYear,
                          const QDateTime &printedAt);

} // namespace report
