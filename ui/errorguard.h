#pragma once

#include <QString>

#include <exception>

class QWidget;

/// Shows an error in the application's error box: captioned with the application's title, an error icon
/// and one OK button, with a full stop added when the message lacks one.
void showError(QWidget *parent, const QString &message);

/// Runs one command or start-up step. An error ends it at that point and is shown in the error box; the
/// program then carries on with whatever state the finished steps left. Returns false after an error.
template <typename Command> bool runGuarded(QWidget *parent, Command &&command)
{
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        showError(parent, QString::fromUtf8(error.what()));
    }
    return false;
}
