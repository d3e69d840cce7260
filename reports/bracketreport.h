#pragma once

#include "reports/playername.h"
#include "reports/reportdocument.h"
#include "scoring/pickmark.h"

#include <QDateTime>
#include <QList>
#include <QRectF>

#include <optional>
#include <string>
#include <string_view>

namespace pool {
class Pool;
class Table;
} // namespace pool

namespace report {

/// The tables the bracket sheets read; the sheets change none of them.
struct BracketTables {
    const pool::Table &teams;
    const pool::Table &master;
    const pool::Table &players;
    const pool::Table &setup;
};

/// The tables of an open pool that the sheets read.
BracketTables bracketTables(const pool::Pool &pool);

/// Which bracket sheets to print.
struct BracketSheetOptions {
    enum class Kind { Master, Players };

    Kind kind = Kind::Master;
    /// The master sheet's game scores; player sheets never print scores.
    bool showScores = true;
    /// The players whose sheets print, matched on both names exactly.
    QList<PlayerName> players;

    /// The master sheet, with its scores unless the setup's show-scores text is exactly "N".
    static BracketSheetOptions masterSheet(const std::string &showScoresSetting);
    static BracketSheetOptions playerSheets(const QList<PlayerName> &players);
    /// Every player's sheet, in the players table's current order.
    static BracketSheetOptions everyPlayersSheet(const pool::Table &players);
};

/// The mark a box prints, as the legend beneath each player sheet explains it (still alive white, good pick
/// yellow, dead team gray); none on the master sheet, the first round, scores and the tie-breaker.
using SheetMark = std::optional<scoring::PickMark>;

/// Lays out the master sheet, or one sheet per chosen player in the players table's current order, each
/// with its legend beneath; one sheet a page, US Letter landscape.
ReportDocument bracketSheets(const BracketTables &tables, const BracketSheetOptions &options,
                             const QDateTime &printedAt);

/// The box of a slot field ("B1_05", "B3_R2_01", "R6_02", "Champion") or of "TieBreaker" on the sheet,
/// in 1/96 inch from the page's printable area; empty for other names.
QRectF bracketBoxRect(std::string_view field);
/// The box of a slot's game score; empty for the champion and other names.
QRectF bracketScoreRect(std::string_view slot);

/// The background that prints a mark; invalid (no fill) for none.
QColor markColor(SheetMark mark);

} // namespace report
