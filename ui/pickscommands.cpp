#include "ui/pickscommands.h"

#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "picks/poolcommands.h"
#include "ui/application.h"
#include "ui/filequestion.h"
#include "ui/modal.h"
#include "ui/picksimportfrm.h"
#include "ui/pooldata.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <optional>

namespace pickscommands {

namespace {

const QString kImportFilters[] = {
    QStringLiteral("Picks (*.csv *.txt *.tsv *.xlsx)"),
    QStringLiteral("CSV files (*.csv)"),
    QStringLiteral("Tab-separated text (*.txt *.tsv)"),
    QStringLiteral("Excel workbooks (*.xlsx)"),
    QStringLiteral("All files (*)"),
};

std::string fileSystemPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

void warn(QWidget *parent, const QString &text)
{
    Modal::message(parent, QMessageBox::Warning, Application::title(), text);
}

QString playersText(int count)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("player")
                                                             : QStringLiteral("players"));
}

/// Reads and checks the rows, shows the preview and imports what the organiser accepts. A source that
/// cannot be read as picks at all is said in a message box; nothing changes then, nor on Cancel.
bool importRows(PoolData &pool, QWidget *parent, const QString &source,
                const std::function<picks::Sheet()> &readSheet)
{
    std::optional<picks::ImportPlan> plan;
    try {
        plan = picks::planImport(readSheet(), pool.pool());
    } catch (const picks::PicksError &error) {
        warn(parent, QStringLiteral("No picks can be imported from %1.\r\r%2")
                         .arg(source, QString::fromUtf8(error.what())));
        return false;
    }
    const PicksImportChoice choice = askPicksImport(*plan, source, parent);
    if (!choice.import)
        return false;
    plan->setReplaceExisting(choice.replaceExisting);
    if (plan->counts().imported() == 0)
        return false;
    const picks::ImportResult result = picks::importPicks(pool.pool(), *plan);
    QString text = QStringLiteral("Imported %1").arg(playersText(result.added + result.replaced));
    if (result.replaced > 0)
        text += QStringLiteral(" (%1 replacing players with the same name)").arg(result.replaced);
    Modal::message(parent, QMessageBox::Information, Application::title(),
                   text + QStringLiteral("; every player has been scored."));
    return true;
}

QString askExportName(QWidget *parent, const QString &title, const char *objectName, QStringList filters,
                      const QString &suggestedName)
{
    FileQuestion question;
    question.title = title;
    question.objectName = QLatin1String(objectName);
    question.nameFilters = std::move(filters);
    question.suggestedName = suggestedName;
    question.replaceTitle = title;
    return askSaveFileName(parent, question);
}

} // namespace

bool importFromFile(PoolData &pool, QWidget *parent)
{
    FileQuestion question;
    question.title = QStringLiteral("Import Picks");
    question.objectName = QStringLiteral("ImportPicksDlg");
    question.nameFilters = QStringList(std::begin(kImportFilters), std::end(kImportFilters));
    const QString path = askOpenFileName(parent, question);
    if (path.isEmpty())
        return false;
    return importRows(pool, parent, QFileInfo(path).fileName(),
                      [&path] { return picks::readPicksFile(fileSystemPath(path)); });
}

bool importFromClipboard(PoolData &pool, QWidget *parent)
{
    static const QString kHowToCopy =
        QStringLiteral("\r\rIn the spreadsheet, select the players' rows together with the header row, copy "
                       "them, and choose Paste Picks again.");
    const QMimeData *content = QGuiApplication::clipboard()->mimeData();
    if (!content || content->formats().isEmpty()) {
        warn(parent, QStringLiteral("The clipboard is empty.") + kHowToCopy);
        return false;
    }
    if (!content->hasText()) {
        warn(parent, QStringLiteral("The clipboard holds no text.") + kHowToCopy);
        return false;
    }
    const QString text = content->text();
    if (text.trimmed().isEmpty()) {
        warn(parent, QStringLiteral("The clipboard holds only blanks.") + kHowToCopy);
        return false;
    }
    return importRows(pool, parent, QStringLiteral("the clipboard"),
                      [&text] { return picks::readPicksText(text.toStdString()); });
}

void exportPicks(PoolData &pool, QWidget *parent)
{
    const QString path =
        askExportName(parent, QStringLiteral("Export Picks"), "ExportPicksDlg",
                      {QStringLiteral("CSV files (*.csv)"), QStringLiteral("Excel workbooks (*.xlsx)"),
                       QStringLiteral("Tab-separated text (*.txt)")},
                      QStringLiteral("Picks.csv"));
    if (!path.isEmpty())
        picks::exportPicks(fileSystemPath(path), pool.pool());
}

void exportEntryForm(PoolData &pool, QWidget *parent)
{
    const QString path =
        askExportName(parent, QStringLiteral("Export Entry Form"), "ExportEntryFormDlg",
                      {QStringLiteral("Excel workbooks (*.xlsx)")}, QStringLiteral("Entry Form.xlsx"));
    if (path.isEmpty())
        return;
    if (picks::formatOfFileName(fileSystemPath(path)) != picks::PicksFormat::Xlsx) {
        warn(parent,
             QStringLiteral("The entry form is an Excel workbook: give the file a name ending in .xlsx."));
        return;
    }
    picks::writeEntryForm(fileSystemPath(path), pool.pool());
}

} // namespace pickscommands
