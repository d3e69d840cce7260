#pragma once

#include "pool/tabledefs.h"
#include "ui/pooldata.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

class QWidget;
class TMainFrm;

/// What the benchmarks share: generated pools on disk, the main window on one, and the peak memory counter.
namespace benchsupport {

/// A generated pool of some players in a temporary folder of its own, removed with it: unscored players with
/// random but consistent brackets, the master's rounds 1 and 2 played and one game of round 3 in each region.
/// Each size is generated once per run and copied, so a benchmark may change its pool freely.
class PoolOnDisk {
public:
    explicit PoolOnDisk(int players);

    QString path() const { return m_dir.path(); }
    std::string folder() const { return m_dir.path().toStdString(); }
    std::string file(const pool::TableDef &def) const;

private:
    QTemporaryDir m_dir;
};

/// The five tables of a pool on disk, opened as the program opens them.
class OpenPool {
public:
    explicit OpenPool(int players);

    PoolData &data() { return m_data; }
    const PoolOnDisk &disk() const { return m_disk; }

private:
    PoolOnDisk m_disk;
    PoolData m_data;
};

/// Makes the main windows created from now on read the pool, until it goes.
class DataFolder {
public:
    explicit DataFolder(const PoolOnDisk &pool);
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;
};

/// Any message box the program shows ends the benchmark with its text as the error, while this lives.
class FailOnMessages {
public:
    explicit FailOnMessages(benchmark::State &state);
    ~FailOnMessages();
    FailOnMessages(const FailOnMessages &) = delete;
    FailOnMessages &operator=(const FailOnMessages &) = delete;
};

/// The main window started on a pool on disk, shown and exposed, with any message box ending the benchmark
/// with an error.
class WindowOnPool {
public:
    WindowOnPool(benchmark::State &state, int players);
    ~WindowOnPool();

    TMainFrm &window() { return *m_window; }

private:
    FailOnMessages m_messages;
    PoolOnDisk m_disk;
    std::unique_ptr<TMainFrm> m_window;
};

/// Reports the process's peak resident set during one run of a benchmark, in MB, as the counter "peak_MB":
/// the peak is reset (after giving freed heap back to the system) when this is made and read when it goes,
/// so it counts everything the run held at once, the program's own libraries included.
class PeakMemory {
public:
    explicit PeakMemory(benchmark::State &state);
    ~PeakMemory();
    PeakMemory(const PeakMemory &) = delete;
    PeakMemory &operator=(const PeakMemory &) = delete;

private:
    benchmark::State &m_state;
};

/// The peak resident set since the last reset, in MB; 0 where the system does not tell.
double peakResidentMB();
void resetPeakResident();

/// Handles every pending event, so what an action changed is painted as the user would see it.
void settle();

/// Picks the player at a row of the board's drop-down list with the Enter key, as the user does.
void choosePlayer(TMainFrm &window, int row);

/// Clicks a board cell with a mouse button.
void clickCell(TMainFrm &window, const QString &cell, Qt::MouseButton button);

} // namespace benchsupport
