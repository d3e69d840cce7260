/*
 * Sets the look of the whole application through a proxy around Fusion that replaces the palette
 * and two tooltip delays and passes all other style hints on. selectTheme() installs it, and
 * themeStyleSheet() supplies the separate rules for menus and panels as text that the caller has
 * to apply.
 */
#include "ui/theme.h"

#include "ui/application.h"

#include <QApplication>
#include <QStyleFactory>

// The proxy takes ownership of the Fusion style it wraps.
ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        // Asked anew at each query, so a changed timing applies without installing the style
        // again.
        return Application::toolTipTimings().showDelayMs;
    case SH_ToolTip_FallAsleepDelay:
        return Application::toolTipTimings().hideAfterMs;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void ApplicationStyle::polish(QPalette &palette)
{
    // Without a colour group, setColor() covers active, inactive and disabled widgets alike. Roles
    // not listed keep the colour they came in with.
    palette.setColor(QPalette::Window, QColor(0xEB, 0xF1, 0xFA));
    palette.setColor(QPalette::Button, QColor(0xDD, 0xE8, 0xF7));
    palette.setColor(QPalette::Highlight, QColor(0x31, 0x6A, 0xC5));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
}

QString themeStyleSheet()
{
    // The last rule selects by object name, not by class. Its two colours are also written out in
    // ThemedPanel::paintEvent(), so a change belongs in both places.
    return QStringLiteral(
        "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F6F9FE, stop:1 #C4D9F6);"
        " border-bottom: 1px solid #6A8CCB; }"
        "QMenuBar::item { padding: 3px 8px; background: transparent; }"
        "QMenuBar::item:selected { background: #FFE9A8; border: 1px solid #4B6EAF; }"
        "QMenu { background: #FCFCFC; border: 1px solid #4B6EAF; }"
        "QMenu::item { padding: 3px 24px 3px 24px; }"
        "QMenu::item:selected { background: #FFE9A8; color: black; }"
        "QMenu::item:disabled { color: #8D8D8D; }"
        "QWidget#ThemedPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E3EFFF,"
        " stop:1 #B9D3F7); }");
}

void selectTheme(const QString &name)
{
    // An unknown name leaves the current style in place.
    if (name != QLatin1String("office2003"))
        return;
    // The cast makes a repeated call harmless: a style already installed is kept. QApplication
    // takes ownership of the new one.
    if (!dynamic_cast<ApplicationStyle *>(QApplication::style()))
        QApplication::setStyle(new ApplicationStyle);
}
