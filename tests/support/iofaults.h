#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Injected I/O failures, the way SQLite proves itself: every call that makes a save durable is counted, and
/// the n-th fails as if the disk had failed or filled up. The table files' calls are counted by an SQLite VFS
/// wrapped around the system's (writes, syncs, truncations and deletions, the last being how a transaction
/// commits); every other file's by the system calls the safe file writer makes (write, fsync, fdatasync,
/// ftruncate, rename), which this file defines in the test program in place of the C library's.
///
/// Link iofaults.cpp into a test program itself, never through a library, so that its system calls are the
/// ones the program and SQLite call; call IoFaults::install() before any table file is opened.
namespace pool {
struct TableDef;
}

namespace testsupport {

enum class IoFault {
    IoError,  ///< EIO, or SQLite's I/O error of the call
    DiskFull, ///< ENOSPC, or SQLITE_FULL
};

class IoFaults {
public:
    /// Makes the failing VFS SQLite's default; once per program, before any database is opened.
    static void install();

    /// Counts calls from now on, and fails the n-th with the fault; n = 0 only counts.
    static void arm(int n, IoFault fault);
    /// Stops counting and failing.
    static void disarm();

    /// Calls counted since the last arm().
    static int calls();
    /// True when the armed failure happened.
    static bool injected();
    /// True when the failed call was a library's write into its own stream (the workbook writer's temporary
    /// files), which may leave what it writes unharmed and then need not be reported.
    static bool injectedInLibrary();
    /// The call that failed, for messages: "sync of players.cds-journal".
    static std::string injectedCall();
};

/// Arms on construction and disarms when it goes, however the code under test ends.
class ArmedIoFault {
public:
    ArmedIoFault(int n, IoFault fault) { IoFaults::arm(n, fault); }
    ~ArmedIoFault() { IoFaults::disarm(); }
    ArmedIoFault(const ArmedIoFault &) = delete;
    ArmedIoFault &operator=(const ArmedIoFault &) = delete;
};

const char *faultName(IoFault fault);

/// One save to prove, made ready on a fresh copy of its files each time: run() saves (and throws when it
/// fails, as the program and the tools see it), content() reads back what its file holds now, by the
/// program's own reader, in a form that compares whole.
class SaveUnderTest {
public:
    virtual ~SaveUnderTest() = default;
    virtual void run() = 0;
    virtual std::string content() const = 0;
};

using SaveMaker = std::function<std::unique_ptr<SaveUnderTest>()>;

struct FailurePoints {
    int calls = 0;    ///< the calls an undisturbed save makes: each is a failure point, for each fault
    int injected = 0; ///< failures injected and checked
    std::vector<std::string> problems;
};

/// Fails the n-th call of the save for n = 1, 2, ... with each fault, until the save goes through with no
/// failure left to inject. After every failure the save must have thrown (unless a library's write into a
/// stream of its own failed and left the file exactly as the undisturbed save writes it), its file must hold
/// exactly what it held before or exactly what an undisturbed save writes, and the same save run again with
/// no failure must succeed and write that. Every breach is a problem, in words.
FailurePoints proveEveryFailurePoint(const SaveMaker &make);

/// A table file's rows as text, sorted, read afresh by the program's loader (which rolls back a save that was
/// cut short): whatever order or row ids a rewrite gives them, the same table reads the same.
std::string tableFileContent(const pool::TableDef &def, const std::string &path);

/// The first problems, one a line, and how many there were.
std::string describeProblems(const FailurePoints &points);

} // namespace testsupport
