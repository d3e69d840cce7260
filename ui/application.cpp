/*
 * Keeps the program's title and tooltip timings in function-local statics, which exist from their
 * first use whatever the start-up order. An event filter on the application reads the stored
 * timings each time a tooltip is shown, so later changes take effect without reinstalling it.
 */
#include "ui/application.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

QString &storedTitle()
{
    static QString title = QStringLiteral("Kestra Basketball");
    return title;
}

Application::ToolTipTimings &storedTimings()
{
    static Application::ToolTipTimings timings;
    return timings;
}

/// Shows every tooltip for the program's fixed time instead of a time that grows with the text.
class ToolTipDuration : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Other events, and widgets without tooltip text, go on to their normal handling.
        if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, widget->rect(),
                           storedTimings().hideAfterMs);
        // Returning true stops the event here, so the widget does not show its own tooltip over
        // this one.
        return true;
    }
};

} // namespace

void Application::setTitle(const QString &title)
{
    storedTitle() = title;
}

QString Application::title()
{
    return storedTitle();
}

void Application::setToolTipTimings(const ToolTipTimings &timings)
{
    storedTimings() = timings;
    static ToolTipDuration *filter = nullptr;
    // Installed once, however often the timings change. Before the QApplication exists the timings
    // are only stored, and a later call has to install the filter. The application is its parent
    // and deletes it.
    if (!filter && qApp) {
        filter = new ToolTipDuration(qApp);
        qApp->installEventFilter(filter);
    }
}

Application::ToolTipTimings Application::toolTipTimings()
{
    return storedTimings();
}
