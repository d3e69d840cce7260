#include "ui/reportfilename.h"

#include "ui/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace report {

namespace {

QString &lastFolder()
{
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

/// The title without the characters file systems refuse.
QString suggestedBaseName(const QString &title)
{
    QString name;
    for (QChar c : title)
        name += QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

bool confirmReplace(QWidget *parent, const QString &path)
{
    const auto answer = Modal::message(
        parent, QMessageBox::Question, QStringLiteral("Save Report"),
        QStringLiteral("%1 already exists.\rDo you want to replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

} // namespace

QString askReportFileName(QWidget *parent, const ExportFormatInfo &format, const QString &title)
{
    QFileDialog dialog(parent, QStringLiteral("Save Report as %1").arg(QLatin1String(format.caption)));
    dialog.setObjectName(QStringLiteral("SaveReportDlg"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The replace question goes through the modal seam like every other message.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QLatin1String(format.filter));
    dialog.setDefaultSuffix(QLatin1String(format.suffix));
    dialog.setDirectory(lastFolder());
    dialog.selectFile(suggestedBaseName(title) + QLatin1Char('.') + QLatin1String(format.suffix));
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return {};
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path) && !confirmReplace(parent, path))
        return {};
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

} // namespace report
