#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

/// What a command-line tool did, as a script sees it.
struct ToolRun {
    int status = -1; ///< its exit status; -1 when it crashed or did not finish
    QString out;
    QString err;
};

/// Runs a program to its end (killed after two minutes), its output read as UTF-8.
ToolRun runProgram(const QString &program, const QStringList &arguments);

} // namespace testsupport
