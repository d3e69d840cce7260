/*
 * Runs a program through QProcess and gathers its exit status, output and errors into a ToolRun,
 * waiting at most 120000 ms.
 */
#include "tests/support/toolrun.h"

#include <QProcess>

namespace testsupport {

ToolRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    // Also false when the program could not be started; status then keeps its -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not finish");
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace testsupport
