// tarvesta-sheetspdf: a developer's look at the bracket sheets without the program. Lays out the master
// sheet, or every player's sheet after a scoring pass, from a pool folder and writes them to a PDF.
//
//   tarvesta-sheetspdf DIR OUT.pdf [master | players]
//
// The pool files are read and scored in memory only; nothing in DIR changes.

#include "reports/bracketreport.h"

#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <iostream>
#include <memory>

namespace {

/// Paints a page plainly: fills, frames, cut texts and lines, in 1/96 inch.
void paintPage(QPainter &painter, const report::Page &page, qreal dpi)
{
    for (const report::TextItem &item : page.texts) {
        if (item.background.isValid())
            painter.fillRect(item.rect, item.background);
        painter.setPen(QPen(Qt::black, 1));
        if (item.frameSides & report::TopSide)
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
        if (item.frameSides & report::BottomSide)
            painter.drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
        if (item.frameSides & report::LeftSide)
            painter.drawLine(item.rect.topLeft(), item.rect.bottomLeft());
        if (item.frameSides & report::RightSide)
            painter.drawLine(item.rect.topRight(), item.rect.bottomRight());
        painter.save();
        painter.setClipRect(item.rect);
        // The painter is scaled from 1/96 inch to the device, and the device scales point sizes too.
        QFont font = item.font;
        font.setPointSizeF(item.font.pointSizeF() * 96 / dpi);
        painter.setFont(font);
        painter.drawText(item.rect, int(item.alignment), item.text);
        painter.restore();
    }
    for (const report::LineItem &line : page.lines) {
        painter.setPen(QPen(line.color, line.width));
        painter.drawLine(line.line);
    }
}

void writePdf(const report::ReportDocument &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setPageLayout(document.pageLayout);
    QPainter painter(&writer);
    painter.scale(300 / 96.0, 300 / 96.0);
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document.pages[i], 300);
    }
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
            report::BracketSheetOptions::masterSheet(setup->text("ShowScores"));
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
