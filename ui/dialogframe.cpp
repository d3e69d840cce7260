/*
 * Sets up a dialog's title bar, font and designed client size, then centres it; the centring comes
 * last because it reads the size just set.
 */
#include "ui/dialogframe.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

DialogFrame::DialogFrame(QWidget *parent, const QString &title, Border border, QSize clientSize,
                         const QFont &font)
    : QDialog(parent)
{
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (border == Border::Fixed)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    setWindowTitle(title);
    setFont(font);
    if (border == Border::Fixed)
        setFixedSize(clientSize);
    else
        resize(clientSize);
    centreOnScreen(this);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // For a 400 by 300 window the assumed frame is 408 by 334. move() positions the frame's
    // corner, not the client area's.
    QRect frame({0, 0}, window->size() + DialogFrame::kFrameExtra);
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
