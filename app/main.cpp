#include "ui/application.h"
#include "ui/mainfrm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Application::setTitle(QStringLiteral("Kestra Basketball"));
    TMainFrm mainFrm;
    if (mainFrm.poolUnavailable())
        return 1;
    Application::setToolTipTimings({200, 1, 3000});
    mainFrm.show();
    return app.exec();
}
