/*
 * Prepares the file question for saving a report, with a name made from the report's title and the
 * format's suffix.
 */
#include "ui/reportfilename.h"

#include "ui/filequestion.h"

namespace report {

namespace {

/// The title without the characters file systems refuse.
QString suggestedBaseName(const QString &title)
{
    QString name;
    // Each refused character becomes an underscore, so "Picks: A/B" turns into "Picks_ A_B".
    for (QChar c : title)
        name += QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

} // namespace

QString askReportFileName(QWidget *parent, const ExportFormatInfo &format, const QString &title)
{
    FileQuestion question;
    question.title = QStringLiteral("Save Report as %1").arg(QLatin1String(format.caption));
    question.objectName = QStringLiteral("SaveReportDlg");
    question.nameFilters = QStringList{QLatin1String(format.filter)};
    question.suggestedName = suggestedBaseName(title) + QLatin1Char('.') + QLatin1String(format.suffix);
    question.replaceTitle = QStringLiteral("Save Report");
    return askSaveFileName(parent, question);
}

} // namespace report
