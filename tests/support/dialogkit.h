#pragma once

#include "pool/table.h"
#include "tests/support/mainwindowfixture.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QLineEdit;
class QWidget;

/// Driving the set-up dialogs as a person does: through the main window's commands, with clicks and keys.
namespace dialogkit {

/// Gives the menu command's dialog to `drive` while it is open (shown, active, not yet released), then
/// lets the command finish. Returns the dialog's window title.
QString runDialogCommand(testsupport::MainWindowFixture &fixture, const QString &action,
                         const std::function<void(QDialog *)> &drive);

/// Shows a window and waits until it has the keyboard.
bool activate(QWidget *window);

template <typename T = QWidget> T *child(QWidget *parent, const QString &objectName)
{
    return parent->findChild<T *>(objectName);
}

/// A left click in the middle of a named control.
void click(QWidget *parent, const QString &objectName);
/// Replaces a box's text as a person does: click, select all, delete, type.
void retype(QLineEdit *box, const QString &text);
/// Types into whichever widget has the focus, key by key, so the focus may move while typing.
void typeIntoFocus(const QString &text);

/// "Field=text" for each field of the current record, in field order; empty fields read "Field=".
QStringList fieldTexts(const pool::Table &table);

} // namespace dialogkit
