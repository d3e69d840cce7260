// sheets (tarvesta-sheetspdf): a look at the bracket sheets without the program. Lays out the master sheet,
// or every player's sheet after a scoring pass, from a pool folder and writes them to a PDF. The pool is
// read and scored in memory only; nothing in its folder changes, and the program may have it open.

#include "reports/bracketreport.h"
#include "reports/exportformat.h"
#include "scoring/calcpoints.h"
#include "tools/commands.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>

#include <memory>

namespace cli {

namespace {

struct SheetsOptions {
    std::string folder;
    std::string pdf;
    std::string kind = "master";
};

int writeSheets(const SheetsOptions &options)
{
    // The sheets are drawn into a PDF only: no display is needed, and none is used unless a platform is
    // named.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvesta-sheetspdf";
    static char *argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    pool::Pool pool;
    openPool(pool, options.folder, pool::Access::ReadOnly);
    report::BracketSheetOptions sheets =
        report::BracketSheetOptions::masterSheet(pool.setup().text(pool::fields::kShowScores));
    if (options.kind == "players") {
        scoring::calcPoints(pool, scoring::Scope::All);
        sheets = report::BracketSheetOptions::everyPlayersSheet(pool.players());
    }
    const report::ReportDocument document =
        report::bracketSheets(report::bracketTables(pool), sheets, QDateTime::currentDateTime());
    report::saveReport(document, report::ExportFormat::Pdf, QFile::decodeName(options.pdf.c_str()));
    return 0;
}

Run defineSheets(CLI::App &app)
{
    auto options = std::make_shared<SheetsOptions>();
    app.add_option("DIR", options->folder, "The pool's folder")->required();
    app.add_option("OUT.pdf", options->pdf, "The PDF to write")->required();
    app.add_option("KIND", options->kind, "master (the default) or players: every player's sheet, scored")
        ->check(CLI::IsMember({"master", "players"}));
    return [options] { return writeSheets(*options); };
}

} // namespace

const Command sheetsCommand{
    "sheets", "DIR OUT.pdf [master | players]", "Write the master sheet, or every player's sheet, to a PDF",
    "Writes the master sheet of the pool in DIR, or every player's sheet after a "
    "scoring pass, to a PDF. The pool is read and scored in memory only: nothing in DIR "
    "changes, and the program may have the pool open.",
    defineSheets};

} // namespace cli
