#pragma once

#include "tests/support/modalrecorder.h"
#include "tests/support/poolfixture.h"
#include "ui/mainfrm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace testsupport {

/// A main window started on a temporary pool folder, with every modal step answered by a recorder.
struct MainWindowFixture {
    explicit MainWindowFixture(std::unique_ptr<PoolFolder> poolFolder = PoolFolder::empty());
    ~MainWindowFixture();

    /// Closes the window as the user does, running shutdown; true when it closed.
    bool closeWindow();

    std::unique_ptr<PoolFolder> folder;
    ModalRecorder modal;
    std::unique_ptr<TMainFrm> window;
};

/// Everything a command that only reads the pool must leave alone: the folder's files, the tables in
/// memory and whether they hold unsaved changes, the current player and what the board shows.
struct WindowState {
    std::map<QString, QByteArray> files;
    std::vector<Rows> tables;
    std::vector<bool> unsaved;
    int currentPlayer = -1;
    QString boardTitle;
    QStringList cells;

    bool operator==(const WindowState &) const = default;
};

WindowState windowState(MainWindowFixture &fixture);

/// Chooses an item of one of the window's menus with the mouse, as the organiser does: the menu and the item
/// by their object names ("Reports1", "Standings"); returns when the command the item runs has ended.
void chooseMenuItem(TMainFrm &window, const QString &menuName, const QString &itemName);

} // namespace testsupport
