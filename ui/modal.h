#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QDialog;

/// The one door through which every modal step passes: message boxes, dialogs, previews, and links handed
/// to the desktop. A test installs a responder and answers each step in advance, so nothing waits for a
/// person; without one, each step runs for real.
class Modal {
public:
    enum class Kind { Message, Dialog, OpenUrl };

    /// One modal step as a test sees it.
    struct Step {
        Kind kind = Kind::Message;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget *widget = nullptr; ///< the message box or dialog, alive while the responder runs
        QUrl url;
    };

    /// Answers a step: for a message, the button pressed; for a dialog, its result code (the responder may
    /// also drive the dialog, which is shown and not modal while it runs); for a link, nonzero if opened.
    using Responder = std::function<int(const Step &step)>;

    /// Shows a message box; "\r" and "\r\n" in the text become line breaks.
    static QMessageBox::StandardButton
    message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    /// Runs a dialog or preview modally and returns its result code.
    static int exec(QDialog *dialog);

    /// Asks the desktop to open a link (a "mailto:" link starts the user's mail program).
    static bool openUrl(const QUrl &url);

    static void setResponder(Responder responder);

    /// Text with the carriage returns of a stored message turned into line breaks.
    static QString withLineBreaks(QString text);
};
