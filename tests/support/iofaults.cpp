/*
 * Counts the calls that change files and makes the n-th one fail, both inside SQLite, through a
 * VFS wrapped around the default one, and outside it, through replacements for C library
 * functions. Both routes end in one shared counter, and a thread-local flag keeps system calls
 * made beneath the VFS from being counted a second time. The VFS has to be installed before the
 * databases under test are opened, and a fault armed before the save runs. On top of this sits a
 * prover that first counts a save's calls, then repeats the save with each call failing in turn
 * and compares the file with its old and new content.
 */
#include "tests/support/iofaults.h"

#include "pool/tablefile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Everything except `armed` is read and written under `mutex`. `armed` is atomic so that the
// replaced system calls can test it without taking the lock.
struct State {
    std::atomic<bool> armed{false};
    std::mutex mutex;
    // Counted from 1; at 0 calls are counted and none fails.
    int failAt = 0;
    IoFault fault = IoFault::IoError;
    int calls = 0;
    bool injected = false;
    std::string injectedCall;
    bool injectedInLibrary = false;
};

// A local static is built on first use, so a replaced call made while other globals are still
// being constructed finds a ready object.
State &state()
{
    static State shared;
    return shared;
}

/// Set while the VFS runs a call, so that the system calls SQLite makes under it count once, as that call.
thread_local bool insideVfs = false;

// Scope guard for `insideVfs`. Guards must not nest on one thread: the inner destructor would
// clear the flag while the outer call is still running.
class VfsCall {
public:
    VfsCall() { insideVfs = true; }
    ~VfsCall() { insideVfs = false; }
};

/// Counts a call; true when it is the one to fail. `inLibrary`: a call a library makes into files of its own,
/// whose failure it may not tell its caller about.
bool failsNow(const char *call, const std::string &file, bool inLibrary = false)
{
    State &shared = state();
    // Returns before the lock and the counter, so unarmed calls and those made beneath the VFS
    // leave the numbering alone.
    if (!shared.armed.load() || insideVfs)
        return false;
    const std::lock_guard lock(shared.mutex);
    ++shared.calls;
    // Equality, not "at least", makes one call fail per arming: with `failAt` 3, calls 1 and 2
    // pass, 3 fails, and 4 onwards pass, so the code under test can clean up normally.
    if (shared.failAt == 0 || shared.calls != shared.failAt)
        return false;
    shared.injected = true;
    shared.injectedCall = std::string(call) + " of " + file;
    shared.injectedInLibrary = inLibrary;
    return true;
}

// Takes the mutex itself, which is not recursive, so callers must not hold it. The error helpers
// call it after `failsNow` has returned and released the lock.
IoFault armedFault()
{
    const std::lock_guard lock(state().mutex);
    return state().fault;
}

std::string baseName(const char *path)
{
    // SQLite opens its temporary files with a null name.
    if (!path)
        return "a temporary file";
    const std::string text(path);
    const auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// --- the VFS around SQLite's own ---

sqlite3_vfs *g_system = nullptr;

// SQLite sees only the leading `sqlite3_file`, and the casts between the two types rely on `base`
// staying the first member.
struct FaultFile {
    sqlite3_file base;
    // Borrowed, not copied: SQLite keeps the name given to xOpen valid until the file is closed.
    const char *name;
};

/// The system VFS's file follows ours in the same allocation, aligned as SQLite aligns it.
constexpr int kHeaderSize = (sizeof(FaultFile) + 15) & ~15;

// With 8-byte pointers FaultFile takes 16 bytes, and (16 + 15) & ~15 is 16, so the inner handle
// begins 16 bytes after ours.
sqlite3_file *systemFile(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kHeaderSize);
}

std::string nameOf(sqlite3_file *file)
{
    return baseName(reinterpret_cast<FaultFile *>(file)->name);
}

// A full disk has one SQLite code whatever the operation; an I/O error keeps the code of the
// operation that failed.
int sqliteError(int ioError)
{
    return armedFault() == IoFault::DiskFull ? SQLITE_FULL : ioError;
}

int faultClose(sqlite3_file *file)
{
    const VfsCall call;
    sqlite3_file *inner = systemFile(file);
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}

int faultRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    // Reads are forwarded without being counted; through a file handle only write, truncate and
    // sync can be made to fail.
    const VfsCall call;
    return systemFile(file)->pMethods->xRead(systemFile(file), buffer, amount, offset);
}

int faultWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Must come before the guard is built, because `failsNow` returns false once `insideVfs` is
    // set. A failing write returns here, so none of its bytes reach the file.
    if (failsNow("write", nameOf(file)))
        return sqliteError(SQLITE_IOERR_WRITE);
    const VfsCall call;
    return systemFile(file)->pMethods->xWrite(systemFile(file), buffer, amount, offset);
}

int faultTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (failsNow("truncate", nameOf(file)))
        return sqliteError(SQLITE_IOERR_TRUNCATE);
    const VfsCall call;
    return systemFile(file)->pMethods->xTruncate(systemFile(file), size);
}

int faultSync(sqlite3_file *file, int flags)
{
    // The writes before a failed sync have already been handed to the system; only the flush is
    // withheld.
    if (failsNow("sync", nameOf(file)))
        return sqliteError(SQLITE_IOERR_FSYNC);
    const VfsCall call;
    return systemFile(file)->pMethods->xSync(systemFile(file), flags);
}

int faultFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xFileSize(systemFile(file), size);
}

int faultLock(sqlite3_file *file, int level)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xLock(systemFile(file), level);
}

int faultUnlock(sqlite3_file *file, int level)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xUnlock(systemFile(file), level);
}

int faultCheckReservedLock(sqlite3_file *file, int *reserved)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xCheckReservedLock(systemFile(file), reserved);
}

int faultFileControl(sqlite3_file *file, int op, void *argument)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xFileControl(systemFile(file), op, argument);
}

int faultSectorSize(sqlite3_file *file)
{
    return systemFile(file)->pMethods->xSectorSize(systemFile(file));
}

int faultDeviceCharacteristics(sqlite3_file *file)
{
    return systemFile(file)->pMethods->xDeviceCharacteristics(systemFile(file));
}

int faultShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xShmMap(systemFile(file), region, size, extend, memory);
}

int faultShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return systemFile(file)->pMethods->xShmLock(systemFile(file), offset, count, flags);
}

void faultShmBarrier(sqlite3_file *file)
{
    systemFile(file)->pMethods->xShmBarrier(systemFile(file));
}

int faultShmUnmap(sqlite3_file *file, int deleteFlag)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xShmUnmap(systemFile(file), deleteFlag);
}

int faultFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xFetch(systemFile(file), offset, amount, pointer);
}

int faultUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    const VfsCall call;
    return systemFile(file)->pMethods->xUnfetch(systemFile(file), offset, pointer);
}

// The entries are positional and must follow the order of `sqlite3_io_methods`. Version 3 tells
// SQLite that the shared-memory and fetch methods exist, and ours forward without checking, so the
// inner file's table has to supply them too.
const sqlite3_io_methods kFaultMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *fault = reinterpret_cast<FaultFile *>(file);
    // SQLite calls xClose on any file whose methods are set, even after a failed open, so this
    // starts as null.
    fault->base.pMethods = nullptr;
    fault->name = name;
    sqlite3_file *inner = systemFile(file);
    const VfsCall call;
    // `g_system` is passed on instead of our own VFS, because its functions expect their own
    // `pAppData`, which our copy clears.
    const int rc = g_system->xOpen(g_system, name, inner, flags, outFlags);
    // Decided by the inner file's methods, not by `rc`: if a failed open still set them, the inner
    // file needs its close, and it gets one only when ours are set as well.
    if (inner->pMethods)
        fault->base.pMethods = &kFaultMethods;
    return rc;
}

/// Deleting the rollback journal is how a transaction commits; it fails as a deletion does.
int faultDelete(sqlite3_vfs *, const char *name, int syncFolder)
{
    // The code is the same for both kinds of fault. The file stays in place, so with a journal
    // SQLite does not regard the transaction as committed.
    if (failsNow("deletion", baseName(name)))
        return SQLITE_IOERR_DELETE;
    const VfsCall call;
    return g_system->xDelete(g_system, name, syncFolder);
}

int faultAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    const VfsCall call;
    return g_system->xAccess(g_system, name, flags, result);
}

int faultFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}

// --- the C library's calls that the safe file writer makes ---

template <typename Function> Function systemCall(const char *name)
{
    // RTLD_NEXT finds the definition after this program's own. Calling by plain name would reach
    // the replacement below and recurse.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// Regular files and folders are the disk's; terminals, pipes and sockets are not counted.
bool onDisk(int fd)
{
    struct stat status {};
    // Descriptors 0 to 2 are left out even when redirected to a file, so the test program's own
    // output does not shift the numbering.
    return fd > STDERR_FILENO && ::fstat(fd, &status) == 0 &&
           (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

std::string descriptorName(int fd)
{
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminator; the zeroed buffer and the byte held back provide it.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    return length > 0 ? baseName(path) : "descriptor " + std::to_string(fd);
}

bool descriptorFails(const char *call, int fd, bool inLibrary = false)
{
    // The order matters: unarmed calls are spared the fstat and readlink, and `failsNow` comes
    // last because it does the counting, which only files on disk should reach.
    return state().armed.load() && !insideVfs && onDisk(fd) && failsNow(call, descriptorName(fd), inLibrary);
}

int systemErrno()
{
    return armedFault() == IoFault::DiskFull ? ENOSPC : EIO;
}

} // namespace

void IoFaults::install()
{
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs;
    // A second pass would find our own VFS as the default and wrap it around itself, so that each
    // call would forward to itself without end.
    if (g_system)
        return;
    if (sqlite3_initialize() != SQLITE_OK)
        throw std::runtime_error("SQLite did not start");
    g_system = sqlite3_vfs_find(nullptr);
    // Copying first keeps the system's functions for whatever is not replaced below.
    vfs = *g_system;
    vfs.zName = "tarvesta-io-faults";
    vfs.pNext = nullptr;
    vfs.pAppData = nullptr;
    // SQLite allocates this many bytes per open file, so it must hold our header and the system's
    // handle behind it.
    vfs.szOsFile = kHeaderSize + g_system->szOsFile;
    vfs.xOpen = faultOpen;
    vfs.xDelete = faultDelete;
    vfs.xAccess = faultAccess;
    vfs.xFullPathname = faultFullPathname;
    // The 1 makes this the default VFS, so connections opened without naming one go through it.
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK)
        throw std::runtime_error("the failing VFS could not be registered");
}

void IoFaults::arm(int n, IoFault fault)
{
    State &shared = state();
    {
        const std::lock_guard lock(shared.mutex);
        shared.failAt = n;
        shared.fault = fault;
        shared.calls = 0;
        shared.injected = false;
        shared.injectedCall.clear();
        shared.injectedInLibrary = false;
    }
    // Set last, so that a call on another thread cannot be counted against half-reset values.
    shared.armed = true;
}

void IoFaults::disarm()
{
    // The counters are kept, so the results can still be read until the next arming.
    state().armed = false;
}

int IoFaults::calls()
{
    const std::lock_guard lock(state().mutex);
    return state().calls;
}

bool IoFaults::injected()
{
    const std::lock_guard lock(state().mutex);
    return state().injected;
}

bool IoFaults::injectedInLibrary()
{
    const std::lock_guard lock(state().mutex);
    return state().injectedInLibrary;
}

std::string IoFaults::injectedCall()
{
    const std::lock_guard lock(state().mutex);
    return state().injectedCall;
}

const char *faultName(IoFault fault)
{
    return fault == IoFault::DiskFull ? "full disk" : "I/O error";
}

namespace {

/// Sends standard error nowhere while it lives: libraries complain of the failures injected under them.
class QuietStandardError {
public:
    QuietStandardError()
        : m_saved(::dup(STDERR_FILENO))
    {
        // Replacing descriptor 2 itself silences code that writes to it directly as well as code
        // that uses the stderr stream.
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
            ::close(nowhere);
        }
    }
    ~QuietStandardError()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved;
};

/// Runs the save with the n-th call failing; the error's text, or none when it reported success.
std::optional<std::string> runFailing(SaveUnderTest &save, int n, IoFault fault)
{
    // Locals are destroyed in reverse order, so standard error stays silenced until `armed` is
    // gone.
    const QuietStandardError quiet;
    const ArmedIoFault armed(n, fault);
    try {
        save.run();
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

/// What the save's file holds, or why it cannot be read back.
std::string contentOf(const SaveUnderTest &save)
{
    // The error text stands in for the content in comparisons. If a file cannot be read before the
    // save, a failure that leaves it unreadable with the same message still counts as the old
    // content.
    try {
        return save.content();
    } catch (const std::exception &error) {
        return std::string("unreadable: ") + error.what();
    }
}

} // namespace

// `make` must give the same starting content each time, since `before` and `after` come from the
// first save alone. For a save of 5 calls there are 6 rounds per fault kind: 5 with a failure and
// a last one with none.
FailurePoints proveEveryFailurePoint(const SaveMaker &make)
{
    FailurePoints points;
    std::string before;
    std::string after;
    {
        const auto undisturbed = make();
        before = contentOf(*undisturbed);
        // With n at 0 this run only counts, which sets the range of the loop below.
        runFailing(*undisturbed, 0, IoFault::IoError);
        points.calls = IoFaults::calls();
        after = contentOf(*undisturbed);
    }
    if (after == before)
        points.problems.push_back("the save changes nothing, so its failures cannot be told apart");
    for (const IoFault fault : {IoFault::IoError, IoFault::DiskFull}) {
        // The extra round, one past the last call, shows that an armed but unfailing save still
        // gives the same result.
        for (int n = 1; n <= points.calls + 1; ++n) {
            const auto save = make();
            const std::optional<std::string> error = runFailing(*save, n, fault);
            const std::string where = "call " + std::to_string(n) + ", " + faultName(fault) + ": ";
            // Nothing failed: expected in the extra round, while in an earlier one it means this
            // save made fewer calls than the counting run.
            if (!IoFaults::injected()) {
                if (n <= points.calls)
                    points.problems.push_back(where + "no call failed: the save took another course");
                else if (error || contentOf(*save) != after)
                    points.problems.push_back(where +
                                              "the undisturbed save did not write what it wrote before");
                continue;
            }
            ++points.injected;
            const std::string call = IoFaults::injectedCall();
            const std::string held = contentOf(*save);
            // A library's own temporary file may fail without harm to what it writes; such a failure must
            // only never pass damage off as a success.
            const bool harmless = IoFaults::injectedInLibrary() && held == after;
            if (!error && !harmless)
                points.problems.push_back(where + "the " + call + " failed, yet the save reported success");
            // Either content is accepted here, even with an error reported: a failure that strikes
            // after the new file is in place leaves the new content.
            if (held != before && held != after)
                points.problems.push_back(
                    where + "after the failed " + call +
                    " the file holds neither the old nor the new content (it begins \"" +
                    held.substr(0, 120) + "\")");
            try {
                // The same object is used again, so state left behind by the failed attempt would
                // show up here.
                save->run();
                if (contentOf(*save) != after)
                    points.problems.push_back(where + "saved again, the file does not hold the new content");
            } catch (const std::exception &retry) {
                points.problems.push_back(where +
                                          "saved again with no failure, the save failed: " + retry.what());
            }
        }
    }
    return points;
}

std::string tableFileContent(const pool::TableDef &def, const std::string &path)
{
    std::vector<std::string> rows;
    for (const pool::FileRow &row : pool::tablefile::load(def, path).rows) {
        std::ostringstream text;
        // Type letters and lengths keep different rows from reading alike: the number 7 gives
        // "n7|", the text "7" gives "t1:7|", and the text "a|b" gives "t3:a|b|". A value of
        // neither type leaves just the bar.
        for (const pool::Value &value : row.values) {
            if (const auto *number = std::get_if<std::int32_t>(&value))
                text << 'n' << *number;
            else if (const auto *string = std::get_if<std::string>(&value))
                text << 't' << string->size() << ':' << *string;
            text << '|';
        }
        rows.push_back(text.str());
    }
    // Sorting makes the result independent of the order of rows in the file; duplicate rows are
    // kept.
    std::sort(rows.begin(), rows.end());
    std::string content;
    for (const std::string &row : rows)
        content += row + '\n';
    return content;
}

std::string describeProblems(const FailurePoints &points)
{
    std::string text = std::to_string(points.problems.size()) + " problems:";
    // The heading gives the full count while the list stops at ten, so 14 problems are announced
    // as 14 and the first ten shown.
    for (std::size_t i = 0; i < points.problems.size() && i < 10; ++i)
        text += "\n  " + points.problems[i];
    return text;
}

} // namespace testsupport

// The system calls of the safe file writer (and of anything else the test program runs outside SQLite's VFS),
// in place of the C library's: each counts while a fault is armed, and the chosen one fails with errno set.
using testsupport::descriptorFails;
using testsupport::failsNow;
using testsupport::systemCall;
using testsupport::systemErrno;

extern "C" {

ssize_t write(int fd, const void *buffer, size_t count)
{
    // Looked up once, on the first call, and reused afterwards.
    static const auto system = systemCall<ssize_t (*)(int, const void *, size_t)>("write");
    if (descriptorFails("write", fd)) {
        // Set right before returning, because the fstat and readlink made during the check may
        // change errno.
        errno = systemErrno();
        return -1;
    }
    return system(fd, buffer, count);
}

int fsync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fsync");
    // Folders pass the disk check too, so syncing a folder is a failure point of its own.
    if (descriptorFails("fsync", fd)) {
        errno = systemErrno();
        return -1;
    }
    return system(fd);
}

int fdatasync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fdatasync");
    if (descriptorFails("fdatasync", fd)) {
        errno = systemErrno();
        return -1;
    }
    return system(fd);
}

int ftruncate(int fd, off_t length)
{
    static const auto system = systemCall<int (*)(int, off_t)>("ftruncate");
    if (descriptorFails("ftruncate", fd)) {
        errno = systemErrno();
        return -1;
    }
    return system(fd, length);
}

int rename(const char *from, const char *to)
{
    static const auto system = systemCall<int (*)(const char *, const char *)>("rename");
    // There is no descriptor to test, so every rename counts while armed. It is reported under the
    // target's name, and on failure neither path is touched.
    if (failsNow("rename", testsupport::baseName(to))) {
        errno = systemErrno();
        return -1;
    }
    return system(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto system = systemCall<int (*)(int, const char *, int, const char *)>("renameat");
    // Reported as "rename" as well, so messages do not depend on which of the two functions was
    // used.
    if (failsNow("rename", testsupport::baseName(to))) {
        errno = systemErrno();
        return -1;
    }
    return system(fromFolder, from, toFolder, to);
}

// Streams: what libraries that write through the C library's streams (the workbook writer) write, counted at
// each write into a stream and at each closing, where a stream's buffer reaches the disk.
size_t fwrite(const void *buffer, size_t size, size_t count, FILE *stream)
{
    static const auto system = systemCall<size_t (*)(const void *, size_t, size_t, FILE *)>("fwrite");
    // Empty writes are not counted, since fwrite returns 0 for them anyway and a failure could not
    // be told apart. A stream without a descriptor gives -1, which the disk check turns down.
    if (size * count > 0 && descriptorFails("stream write", ::fileno(stream), true)) {
        errno = systemErrno();
        return 0;
    }
    return system(buffer, size, count, stream);
}

int fclose(FILE *stream)
{
    static const auto system = systemCall<int (*)(FILE *)>("fclose");
    // A close that fails loses what the stream still held: its buffer never reaches the disk.
    const bool fails = descriptorFails("stream close", ::fileno(stream), true);
    if (fails)
        ::__fpurge(stream);
    // The real close runs even for a failing one, so the descriptor and the stream are released,
    // as after a genuine failed fclose.
    const int result = system(stream);
    if (!fails)
        return result;
    // Set after the real close, which may itself change errno.
    errno = systemErrno();
    return EOF;
}

} // extern "C"
