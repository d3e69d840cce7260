#pragma once

#include "analysis/engine.h"
#include "analysis/guide.h"
#include "pool/poolsettings.h"
#include "reports/reportdocument.h"

#include <QDateTime>
#include <QString>

#include <vector>

/// Who can still win the pool, laid out for paper, for readers of its text and HTML, and for the data
/// exports.
namespace report {

/// The rooting guide lists, for each game, the players whose win probability changes by at least
/// analysis::kNoticeableChange between its two results, at most this many, those changing most.
constexpr int kMostPlayersPerGame = 12;

/// The players ranked by win probability on landscape Letter pages: points, the most points still possible,
/// best and worst place (a range where not proved), wins, ties, the win probability and a bar drawn to a
/// scale its heading names, under a header saying how the figures were found, and over a line saying what
/// Wins, Ties and Win mean. From a new page, when the pool has a prize table: the prizes, and each player's
/// chance of each paid place with the money expected. Then for each player asked for, how they can still
/// win: the games that matter in one outcome that puts them first. Then whom to cheer for: the games whose
/// teams are known, two side by side, each with the players its result moves.
/// The text and HTML exports carry the same sections; the data table holds one row per player in the same
/// order with every figure, then two columns per game of the rooting guide: the player's win probability if
/// the one team wins and if the other does, in percent. Under a rule other than the round's points the
/// players' section and the data table name it in their headings, as the standings do.
ReportDocument oddsReport(const analysis::Analysis &analysis, const QString &tournamentYear,
                          const QDateTime &printedAt, const std::vector<analysis::HowToWin> &howToWin = {},
                          pool::ScoringRule rule = pool::ScoringRule::Round);

} // namespace report
