#pragma once

#include "reports/reportdocument.h"
#include "reports/standingsoptions.h"

#include <QDateTime>
#include <QString>

namespace pool {
class Table;
}

/// The standings: one row per player in the players table's current order, with the columns chosen.
namespace report {

/// One player's row as the standings print it.
struct StandingsRow {
    QString name; ///< last name, ", ", first name
    QString points;
    QString possiblePoints;
    QString teamsLeft;    ///< the number of entries of the teams-left list
    QString teamsLeft4;   ///< the Final 4 list without its outer commas
    QString teamsLeft2;   ///< the championship game list without its outer commas
    QString championLeft; ///< the champion list without its outer commas
    QString tieBreaker;
};

/// The row of the record at a position in the table's current index order.
StandingsRow standingsRow(const pool::Table &players, int row);

/// "<year> Kestra Basketball Tournament".
QString standingsTitle(const QString &tournamentYear);

/// The standings laid out on landscape Letter pages, the page header on every page, and as a table of the
/// shown columns for the data exports.
ReportDocument standingsReport(const pool::Table &players, const QString &tournamentYear,
                               const StandingsOptions &options, const QDateTime &printedAt);

} // namespace report
