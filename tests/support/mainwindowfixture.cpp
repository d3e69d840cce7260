#include "tests/support/mainwindowfixture.h"

namespace testsupport {

MainWindowFixture::MainWindowFixture(std::unique_ptr<PoolFolder> poolFolder)
    : folder(std::move(poolFolder))
{
    TMainFrm::setDataFolderForTesting(folder->path());
    window = std::make_unique<TMainFrm>();
}

MainWindowFixture::~MainWindowFixture()
{
    window.reset();
    TMainFrm::setDataFolderForTesting({});
}

bool MainWindowFixture::closeWindow()
{
    return window->close();
}

} // namespace testsupport
