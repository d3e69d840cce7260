#include "tests/support/mainwindowfixture.h"

#include "ui/bracketboard.h"
#include "ui/dbedit.h"

#include <QDir>
#include <QFile>
#include <QLabel>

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

WindowState windowState(MainWindowFixture &fixture)
{
    WindowState state;
    const QDir folder(fixture.folder->path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            state.files[name] = file.readAll();
    }
    for (pool::Table *table : fixture.window->pool().tablesInOpeningOrder()) {
        state.tables.push_back(sortedRecords(*table));
        state.unsaved.push_back(table->hasUnsavedChanges());
    }
    state.currentPlayer = fixture.window->pool().playersTbl().currentRow();
    state.boardTitle = fixture.window->board()->playerName()->text();
    for (const DbEdit *cell : fixture.window->board()->cells())
        state.cells << cell->text();
    return state;
}

} // namespace testsupport
