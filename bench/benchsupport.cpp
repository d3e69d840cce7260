/*
 * Gives the benchmarks generated pools, windows opened on them, memory figures and simulated
 * input. Each pool size is generated once and then copied, and OpenPool and WindowOnPool each work
 * on a copy of their own. The data folder and the message responder are program-wide settings, so
 * DataFolder and FailOnMessages set them on construction and clear them on destruction.
 */
#include "bench/benchsupport.h"

#include "pool/pool.h"
#include "pool/poolfiles.h"
#include "poolgen/poolgenerator.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/mainfrm.h"
#include "ui/modal.h"
#include "ui/playerslist.h"

#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <malloc.h>
#include <map>
#include <stdexcept>

namespace benchsupport {

namespace {

/// The pool of each size, generated once per run; benchmarks work on copies.
const QTemporaryDir &templateOf(int players)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> templates;
    // A size seen for the first time gets a null entry, which marks it as still to be generated.
    auto &dir = templates[players];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        poolgen::writePool(poolgen::generatePool(poolgen::PoolRecipe{.players = players}),
                           dir->path().toStdString());
    }
    return *dir;
}

} // namespace

// --- pools ---

PoolOnDisk::PoolOnDisk(int players)
{
    pool::copyPoolFiles(templateOf(players).path().toStdString(), folder());
}

std::string PoolOnDisk::file(const pool::TableDef &def) const
{
    return pool::Pool::filePath(folder(), def);
}

OpenPool::OpenPool(int players)
    : m_disk(players)
{
    m_data.pool().openTables(m_disk.folder(), pool::Access::ReadWrite);
}

DataFolder::DataFolder(const PoolOnDisk &pool)
{
    TMainFrm::setDataFolderForTesting(pool.path());
}

DataFolder::~DataFolder()
{
    TMainFrm::setDataFolderForTesting({});
}

WindowOnPool::WindowOnPool(benchmark::State &state, int players)
    : m_messages(state)
    , m_disk(players)
{
    // Needed only while the window is built: the setting is cleared when this constructor returns.
    const DataFolder folder(m_disk);
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        state.SkipWithError("the main window was never exposed");
    settle();
}

WindowOnPool::~WindowOnPool()
{
    // Closed here, while the members still exist, so the pool's files and the message responder
    // outlast the window.
    m_window->close();
    m_window.reset();
}

FailOnMessages::FailOnMessages(benchmark::State &state)
{
    // Holds a reference to the state, so it must be cleared before the state goes. Answering Ok
    // lets the run go on without a user.
    Modal::setResponder([&state](const Modal::Step &step) {
        state.SkipWithError(step.text.toStdString().c_str());
        return int(QMessageBox::Ok);
    });
}

FailOnMessages::~FailOnMessages()
{
    Modal::setResponder({});
}

// --- memory ---

double peakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // the line gives kB
    }
    // Reached when the file cannot be read or has no such line.
    return 0;
}

void resetPeakResident()
{
    // Freed heap still counts as resident until it goes back to the system.
    malloc_trim(0);
    // Writing 5 resets the peak to the current resident size, so the heap has to be trimmed first.
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
}

PeakMemory::PeakMemory(benchmark::State &state)
    : m_state(state)
{
    resetPeakResident();
}

PeakMemory::~PeakMemory()
{
    // Benchmarks declare this object first, so it is destroyed last and the peak also covers their
    // untimed set-up.
    m_state.counters["peak_MB"] = peakResidentMB();
}

// --- the board ---

void settle()
{
    QCoreApplication::processEvents();
}

void choosePlayer(TMainFrm &window, int row)
{
    PlayersList *list = window.board()->playersList();
    list->dropDown();
    // Return acts on the current row, so the row is set before the key is sent.
    list->view()->setCurrentIndex(list->view()->model()->index(row, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    settle();
}

void clickCell(TMainFrm &window, const QString &cell, Qt::MouseButton button)
{
    DbEdit *target = window.board()->cell(cell);
    if (!target)
        throw std::runtime_error("the board has no cell " + cell.toStdString());
    QTest::mouseClick(target, button, {}, target->rect().center());
    settle();
}

} // namespace benchsupport
