// tarvesta-bench: every benchmark of the program in one run, on generated pools in temporary folders.
// The widgets run on the offscreen platform, so no display is needed.
//
//   build/bench/tarvesta-bench [--benchmark_filter=REGEX] [--benchmark_min_time=SECONDS]
//
// tools/bench.sh builds it and runs it as the README's figures were measured.

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

QtMessageHandler previousHandler = nullptr;

/// The offscreen platform warns at every drop-down list it cannot raise or give the keyboard; the figures
/// are easier to read without that.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(quietMessages);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
