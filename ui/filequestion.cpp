/*
 * Asks the user for a file to open or save and returns its path. Both questions use prepare() to
 * fill the dialog from the FileQuestion and chosenPath() to run it. The folder of the last
 * accepted choice lasts as long as the program runs and is shared by opening and saving.
 */
#include "ui/filequestion.h"

#include "ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString &lastFolder()
{
    // Starts as the documents folder on the first call; chosenPath() overwrites it through the
    // returned reference.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

/// "csv" of "CSV files (*.csv *.txt)"; empty for a filter without an extension, such as "(*)".
QString firstSuffix(const QString &filter)
{
    // The capture ends at the first character outside letters, digits and underscore, so
    // "*.tar.gz" gives "tar".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

bool confirmReplace(QWidget *parent, const QString &title, const QString &path)
{
    // No is the default button, and an answer other than Yes keeps the file.
    const auto answer = Modal::message(
        parent, QMessageBox::Question, title,
        QStringLiteral("%1 already exists.\rDo you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

/// Runs the dialog; the chosen path, remembered as the folder for next time, or empty.
QString chosenPath(QFileDialog &dialog)
{
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return {};
    const QString path = dialog.selectedFiles().value(0);
    // This happens before the replace question, so the folder is remembered even if the user then
    // declines.
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

void prepare(QFileDialog &dialog, const FileQuestion &question)
{
    dialog.setObjectName(question.objectName);
    dialog.setNameFilters(question.nameFilters);
    dialog.setDirectory(lastFolder());
}

} // namespace

QString askOpenFileName(QWidget *parent, const FileQuestion &question)
{
    QFileDialog dialog(parent, question.title);
    prepare(dialog, question);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenPath(dialog);
}

QString askSaveFileName(QWidget *parent, const FileQuestion &question)
{
    QFileDialog dialog(parent, question.title);
    prepare(dialog, question);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The replace question goes through the modal seam like every other message.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The signal below reports later choices, so the first filter's suffix is set here: "picks"
    // typed under "(*.csv *.txt)" becomes "picks.csv".
    dialog.setDefaultSuffix(firstSuffix(question.nameFilters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(firstSuffix(filter)); });
    dialog.selectFile(question.suggestedName);
    const QString path = chosenPath(dialog);
    // Declining the replacement ends the question like a cancel; the file dialog is not opened
    // again.
    if (path.isEmpty() || (QFileInfo::exists(path) && !confirmReplace(parent, question.replaceTitle, path)))
        return {};
    return path;
}
