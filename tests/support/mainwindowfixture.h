#pragma once

#include "tests/support/modalrecorder.h"
#include "tests/support/poolfixture.h"
#include "ui/mainfrm.h"

#include <memory>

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

} // namespace testsupport
