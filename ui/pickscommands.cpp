/*
 * Carries the picks commands from a question to the user, through the picks library, to a closing
 * message. Both imports differ only in how they get a sheet: they hand importRows() a reader, and
 * it plans, previews and imports the same way for each. The exports ask for a name first and write
 * only when one was given. The pool is changed in one place, the importPicks() call, after the
 * preview was accepted. Errors other than the PicksError caught while planning pass through to the
 * caller.
 */
#include "ui/pickscommands.h"

#include "picks/entryform.h"
#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "picks/poolcommands.h"
#include "picks/poolteams.h"
#include "ui/application.h"
#include "ui/filequestion.h"
#include "ui/modal.h"
#include "ui/picksimportfrm.h"
#include "ui/pooldata.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <optional>

namespace pickscommands {

namespace {

// The first filter joins the extensions of the ones below it, so a new format has to be added in
// both places.
const QString kImportFilters[] = {
    QStringLiteral("Picks (*.csv *.txt *.tsv *.xlsx *.ods)"), QStringLiteral("CSV files (*.csv)"),
    QStringLiteral("Tab-separated text (*.txt *.tsv)"),       QStringLiteral("Excel workbooks (*.xlsx)"),
    QStringLiteral("OpenDocument spreadsheets (*.ods)"),      QStringLiteral("All files (*)"),
};

const QString kHowToCopy =
    QStringLiteral("In the spreadsheet, select the players' rows together with the header row (the row that "
                   "names the columns), copy them, and choose Paste Picks again.");

// The picks library takes paths as std::string, so the name is encoded the way Qt encodes file
// names; a path with accents would not survive a plain ASCII conversion.
std::string fileSystemPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

void warn(QWidget *parent, const QString &text)
{
    Modal::message(parent, QMessageBox::Warning, Application::title(), text);
}

// The length is passed along, so the text is not cut at an embedded zero byte.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Reads and checks the rows, shows the preview and imports what the organiser accepts. A source that
/// cannot be read as picks at all is said in a message box, with `hint` after the reason; nothing changes
/// then, nor on Cancel.
bool importRows(PoolData &pool, QWidget *parent, const QString &source,
                const std::function<picks::Sheet()> &readSheet, const QString &hint = {})
{
    // Filled inside the try block but needed after it, hence the optional; past the catch it
    // always holds a plan.
    std::optional<picks::ImportPlan> plan;
    try {
        // The source is read here and not by the callers, so a PicksError from reading and one
        // from planning end in the same message.
        plan = picks::planImport(readSheet(), pool.pool());
    } catch (const picks::PicksError &error) {
        // Each "\r\r" becomes an empty line when Modal::message() converts the text. Both values
        // go into one arg() call, so a "%2" inside a file name is not taken for a placeholder.
        QString text = QStringLiteral("No picks can be imported from %1.\r\r%2")
                           .arg(source, QString::fromUtf8(error.what()));
        if (!hint.isEmpty())
            text += QStringLiteral("\r\r") + hint;
        warn(parent, text);
        return false;
    }
    const PicksImportChoice choice = askPicksImport(*plan, source, parent);
    if (!choice.import)
        return false;
    // The user's answer is put on the plan before the counts are read and the import runs, so both
    // go by the tick box as it stood at the end.
    plan->setReplaceExisting(choice.replaceExisting);
    // The preview disables Import when nothing would be imported, but a responder can accept the
    // dialog without that button, so the count is checked again.
    if (plan->counts().imported() == 0)
        return false;
    const picks::ImportResult result = picks::importPicks(pool.pool(), *plan);
    Modal::message(parent, QMessageBox::Information, Application::title(),
                   fromUtf8(picks::describeResult(result)) +
                       QStringLiteral("; every player has been scored."));
    return true;
}

// Both texts are filled in by a single arg() call, so a percent sign with a digit in the path
// stays as it is.
void tellWritten(QWidget *parent, const QString &what, const QString &path)
{
    Modal::message(parent, QMessageBox::Information, Application::title(),
                   QStringLiteral("Wrote %1 to %2.").arg(what, QDir::toNativeSeparators(path)));
}

// The callers take an empty result to mean that no file was chosen, and then write nothing.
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
    // Only the bare file name goes into the title and messages; the reader uses the full path. It
    // runs before importRows() returns, so holding the path by reference is enough.
    return importRows(pool, parent, QFileInfo(path).fileName(),
                      [&path] { return picks::readPicksFile(fileSystemPath(path)); });
}

bool importFromClipboard(PoolData &pool, QWidget *parent)
{
    const QString howToCopy = QStringLiteral("\r\r") + kHowToCopy;
    // The clipboard owns this object, and it may go away once events are processed. The text is
    // therefore copied out before the preview opens, and the pointer is not used after that.
    const QMimeData *content = QGuiApplication::clipboard()->mimeData();
    if (!content || content->formats().isEmpty()) {
        warn(parent, QStringLiteral("The clipboard is empty.") + howToCopy);
        return false;
    }
    if (!content->hasText()) {
        warn(parent, QStringLiteral("The clipboard holds no text.") + howToCopy);
        return false;
    }
    const QString text = content->text();
    // The trimmed copy serves only this test; the reader gets the text unchanged, since leading
    // tabs can stand for empty cells.
    if (text.trimmed().isEmpty()) {
        warn(parent, QStringLiteral("The clipboard holds only blanks.") + howToCopy);
        return false;
    }
    const auto readRows = [&text] {
        picks::Sheet sheet = picks::readPicksText(text.toStdString());
        sheet.notes.push_back("Rows are numbered as in the pasted block: row 1 is its first line.");
        return sheet;
    };
    // The hint goes in without leading breaks because importRows() adds them itself, unlike the
    // warnings above.
    return importRows(pool, parent, QStringLiteral("the clipboard"), readRows, kHowToCopy);
}

void exportPicks(PoolData &pool, QWidget *parent)
{
    const QString path =
        askExportName(parent, QStringLiteral("Export Picks"), "ExportPicksDlg",
                      {QStringLiteral("CSV files (*.csv)"), QStringLiteral("Excel workbooks (*.xlsx)"),
                       QStringLiteral("Tab-separated text (*.txt)")},
                      QStringLiteral("Picks.csv"));
    if (path.isEmpty())
        return;
    // A failed write throws out of here, so the message below appears only after the call has
    // returned normally.
    picks::exportPicks(fileSystemPath(path), pool.pool());
    const int players = pool.playersTbl().recordCount();
    tellWritten(parent,
                QStringLiteral("the picks of %1 %2")
                    .arg(players)
                    .arg(players == 1 ? QStringLiteral("player") : QStringLiteral("players")),
                path);
}

void exportEntryForm(PoolData &pool, QWidget *parent)
{
    // Checked before asking for a name, so the user does not choose a file for a form that cannot
    // be filled.
    if (!picks::PoolTeams(pool.teamsTbl()).hasTeams()) {
        warn(parent,
             QStringLiteral("The pool has no teams yet, so the entry form would offer none. Enter the "
                            "64 teams first (Options, Teams), then export the entry form."));
        return;
    }
    const QString path =
        askExportName(parent, QStringLiteral("Export Entry Form"), "ExportEntryFormDlg",
                      {QStringLiteral("Excel workbooks (*.xlsx)")}, QStringLiteral("Entry Form.xlsx"));
    if (path.isEmpty())
        return;
    // The filter does not stop a user from typing another ending. A name such as "form.csv" is
    // turned down here, before anything is written.
    if (picks::formatOfFileName(fileSystemPath(path)) != picks::PicksFormat::Xlsx) {
        warn(parent,
             QStringLiteral("The entry form is an Excel workbook: give the file a name ending in .xlsx."));
        return;
    }
    picks::writeEntryForm(fileSystemPath(path), pool.pool());
    tellWritten(parent, QStringLiteral("the entry form"), path);
}

} // namespace pickscommands
