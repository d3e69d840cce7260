#pragma once

#include <QDialog>
#include <QSize>

class QFont;

/// The frame every dialog of the program shares: created anew for each use, it opens centred on the screen
/// at its designed client size, and its title bar has only a close box.
class DialogFrame : public QDialog {
    Q_OBJECT

public:
    enum class Border { Fixed, Sizeable };

    /// Window frame assumed around the client area when a designed overall size is turned into a client
    /// size: four pixels at the sides and bottom, thirty at the top (title bar included).
    static constexpr QSize kFrameExtra{8, 34};

protected:
    DialogFrame(QWidget *parent, const QString &title, Border border, QSize clientSize, const QFont &font);
};

/// Moves a window that has not been shown yet to the centre of the screen, allowing for the frame the
/// window manager will give it (which is not known before the first show).
void centreOnScreen(QWidget *window);
