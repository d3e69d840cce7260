// tarvesta-sheetspdf: a developer's look at the bracket sheets without the program. Lays out the master
// sheet, or every player's sheet after a scoring pass, from a pool folder and writes them to a PDF.
//
//   tarvesta-sheetspdf DIR OUT.pdf [master | players]
//
// The pool files are read and scored in memory only; nothing in DIR changes.

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "reports/bracketreport.h"
#include "reports/exporters.h"
#include "scoring/calcpoints.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

void writePdf(const report::ReportDocument &document, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(report::toPdf(document)) < 0 || !file.flush())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

std::unique_ptr<pool::Table> openTable(const pool::TableDef &definition, const std::string &folder)
{
    auto table = std::make_unique<pool::Table>(definition);
    table->setFileName(pool::poolFilePath(folder, definition.fileName));
    table->open();
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: tarvesta-sheetspdf DIR OUT.pdf [master | players]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool players = argc > 3 && std::string(argv[3]) == "players";
    try {
        auto teams = openTable(pool::teamsTableDef(), folder);
        auto points = openTable(pool::pointsTableDef(), folder);
        auto master = openTable(pool::masterTableDef(), folder);
        auto playersTbl = openTable(pool::playersTableDef(), folder);
        auto setup = openTable(pool::setupTableDef(), folder);
        report::BracketSheetOptions options =
            report::BracketSheetOptions::masterSheet(setup->text(pool::fields::kShowScores));
        if (players) {
            // Score in memory only: the pass saves the players table, so point it at a scratch copy first.
            playersTbl->setFileName(QDir::tempPath().toStdString() + "/tarvesta-sheetspdf-players.cds");
            scoring::calcPoints({*playersTbl, *master, *points}, "All");
            QList<report::PlayerName> everyone;
            for (int row = 0; row < playersTbl->rowCount(); ++row) {
                everyone.append({QString::fromStdString(playersTbl->textAt(row, 0)),
                                 QString::fromStdString(playersTbl->textAt(row, 1))});
            }
            options = report::BracketSheetOptions::playerSheets(everyone);
        }
        const report::BracketTables tables{*teams, *master, *playersTbl, *setup};
        writePdf(report::bracketSheets(tables, options, QDateTime::currentDateTime()),
                 QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &error) {
        std::cerr << "tarvesta-sheetspdf: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
