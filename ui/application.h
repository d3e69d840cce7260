#pragma once

#include <QString>

/// Program-wide settings made at program entry: the application's title, which captions the error box
/// (the main window keeps its own caption), and the tooltip timings.
class Application {
public:
    static void setTitle(const QString &title);
    static QString title();

    struct ToolTipTimings {
        int showDelayMs = 700;
        int reshowDelayMs = 20;
        int hideAfterMs = 10000;
    };
    /// Applies to every tooltip of the program from now on.
    static void setToolTipTimings(const ToolTipTimings &timings);
    static ToolTipTimings toolTipTimings();
};
