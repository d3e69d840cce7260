/*
 * Carries the publish command from the open tables to a written web page. It takes a snapshot,
 * checks it, asks for the model and the file name, works out the odds, and then writes the page.
 * The questions and checks come before the odds run, so a refusal or a cancelled dialog costs no
 * calculation. Each early return comes before the write and leaves no page behind.
 */
#include "ui/publishpage.h"

#include "analysis/problem.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "pool/tabledefs.h"
#include "publish/odds.h"
#include "publish/outputpath.h"
#include "publish/page.h"
#include "publish/poolsnapshot.h"
#include "ui/application.h"
#include "ui/filequestion.h"
#include "ui/modal.h"
#include "ui/oddsoptionsfrm.h"
#include "ui/oddsrun.h"
#include "ui/pooldata.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>

namespace {

const QString kTitle = QStringLiteral("Publish Pool Page");

// Converts a path to the byte encoding Qt uses for file names, as the pool and publish functions
// take std::string.
std::string fileSystemPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString askPagePath(PoolData &pool, QWidget *parent)
{
    FileQuestion question;
    question.title = kTitle;
    question.objectName = QStringLiteral("PublishPoolPageDlg");
    question.nameFilters = {QStringLiteral("Web pages (*.html *.htm)")};
    const QString year =
        QString::fromStdString(pool.setupTbl().text(pool::fields::kTournamentYear)).trimmed();
    // A tournament year of 2024 suggests "Pool 2024.html"; a blank one gives "Pool.html".
    question.suggestedName =
        year.isEmpty() ? QStringLiteral("Pool.html") : QStringLiteral("Pool %1.html").arg(year);
    question.replaceTitle = kTitle;
    return askSaveFileName(parent, question);
}

void offerToOpen(const QString &path, QWidget *parent)
{
    const auto answer = Modal::message(
        parent, QMessageBox::Question, kTitle,
        QStringLiteral("The pool page was written to %1.\r\rOpen it in your web browser now?").arg(path),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The browser is started only on Yes, and the warning follows only if that fails; the page is
    // already written either way.
    if (answer == QMessageBox::Yes && !Modal::openUrl(QUrl::fromLocalFile(path)))
        Modal::message(parent, QMessageBox::Warning, Application::title(),
                       QStringLiteral("No web browser could be started for %1.").arg(path));
}

} // namespace

void publishPoolPage(PoolData &pool, const QString &poolFolder, analysis::WinModel &lastModel,
                     QWidget *parent)
{
    // Taken once at the start: the rule check, the prizes, the odds and the page all work from
    // this one copy.
    const publish::PoolSnapshot snapshot = publish::snapshotOf(pool.pool());
    if (const auto problem = publish::ruleProblem(snapshot)) {
        Modal::message(
            parent, QMessageBox::Warning, Application::title(),
            QStringLiteral("The pool page cannot be written: %1.").arg(QString::fromStdString(*problem)));
        return;
    }
    // A pool without players has no odds to work out, and no model to ask for.
    const bool hasPlayers = pool.playersTbl().recordCount() > 0;
    std::optional<analysis::WinModel> model;
    if (hasPlayers) {
        // The odds report's model dialog, asking for the model alone, under this command's title.
        TOddsOptionsFrm dialog(lastModel, {}, parent);
        dialog.setWindowTitle(kTitle);
        if (Modal::exec(&dialog) != QDialog::Accepted)
            return;
        model = dialog.choice().model;
        // Remembered as soon as the dialog is accepted, so the choice is kept even if the user
        // then cancels the file question or the odds run.
        lastModel = *model;
    }
    const QString path = askPagePath(pool, parent);
    if (path.isEmpty())
        return;
    if (const auto problem = publish::pagePathProblem(fileSystemPath(path), fileSystemPath(poolFolder))) {
        Modal::message(
            parent, QMessageBox::Warning, Application::title(),
            QStringLiteral("The pool page cannot be written: %1.").arg(QString::fromStdString(*problem)));
        return;
    }
    publish::PageInfo info;
    if (hasPlayers) {
        // The model is always set when there are players, so the fallback to lastModel is not
        // reached on this path.
        analysis::Options options =
            publish::oddsOptions(publish::OddsChoice::Auto, model.value_or(lastModel));
        options.prizes = snapshot.prizes;
        info.odds = runOddsAnalysis(publish::oddsState(snapshot), options, parent);
        // Cancelled: nothing is written.
        if (!info.odds)
            return;
    }
    info.madeAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    // The offer to open comes after the write, so an exception thrown while writing skips it.
    pool::writeFileSafely(fileSystemPath(path), publish::poolPage(snapshot, info));
    offerToOpen(path, parent);
}
