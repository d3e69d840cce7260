#pragma once

#include <QProxyStyle>

/// The program's look: Fusion drawn with a light blue Office-like palette, and the tooltip timings of
/// Application.
class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;
};

/// Selects the named theme for the whole application; "office2003" is the program's own.
void selectTheme(const QString &name);

/// Style sheet of the menu bar and the themed panels.
QString themeStyleSheet();
