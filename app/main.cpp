/*
 * Names the Qt application, reads the command line, prepares the pool folder and runs the main
 * window. Rejected arguments end the run with 2 and text to print with 0, both before the pool is
 * prepared. A pool that cannot be used gives 1.
 */
#include "pool/poolfiles.h"
#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/errorguard.h"
#include "ui/mainfrm.h"

#include <QApplication>

#include <iostream>
#include <stdexcept>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvesta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVESTA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVESTA_APP_ID));
    Application::setTitle(QStringLiteral("Kestra Basketball"));

    StartOptions options;
    try {
        options = parseCommandLine(QCoreApplication::arguments());
    } catch (const std::invalid_argument &error) {
        std::cerr << error.what();
        return 2;
    }
    if (!options.printOnly.isEmpty()) {
        std::cout << options.printOnly.toStdString();
        return 0;
    }
    // With no folder given, the || skips the preparation and the pool counts as ready.
    const bool poolReady = options.poolFolder.isEmpty() || runGuarded(nullptr, [&] {
                               pool::preparePoolFolder(options.poolFolder.toStdString());
                           });
    if (!poolReady)
        return 1;

    TMainFrm mainFrm(options.poolFolder);
    if (mainFrm.poolUnavailable())
        return 1;
    Application::setToolTipTimings({200, 1, 3000});
    mainFrm.show();
    return app.exec();
}
