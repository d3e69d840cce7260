#pragma once

#include "ui/dialogframe.h"

#include <QRect>
#include <QSize>

#include <functional>

class QLabel;
class QPushButton;
class ThemedPanel;

/// Base of the program's set-up dialogs. There is no default or cancel button: Esc and Enter close
/// nothing, and a dialog ends through its own Close button or the close box.
class PoolDialog : public DialogFrame {
    Q_OBJECT

public:
    /// The dialogs' sans face, drawn 4% narrower: the installed face runs that much wider than the one the
    /// dialogs were laid out with, and the texts must keep to their designed lines.
    static QFont textFont(int pixelSize, bool bold = false);

protected:
    PoolDialog(QWidget *parent, const QString &title, Border border, QSize clientSize);

    /// A themed panel covering the whole client area of a fixed dialog; its controls stand on it at their
    /// designed positions.
    ThemedPanel *fillWithPanel();

    /// A push button that runs its handler as a command: an error ends the handler and shows in the error
    /// box. Buttons never become default buttons, so Enter presses none of them.
    QPushButton *addButton(QWidget *parent, const QString &objectName, const QString &caption,
                           const QRect &geometry, std::function<void()> handler);
    /// A label of the panel's black text, sized to its text unless given a size.
    QLabel *addLabel(QWidget *parent, const QString &objectName, const QString &text, const QRect &geometry,
                     const QFont &font);

    void keyPressEvent(QKeyEvent *event) override;
};
