#include "pool/folderlock.h"

#include "pool/poolfiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pool {

namespace {

std::string failureOf(const std::string &what, const std::string &path, int error)
{
    return "The lock file \"" + path + "\" could not be " + what + ": " + std::strerror(error);
}

/// True while the path names the file the descriptor has open. Async-signal-safe.
bool namesOpenFile(const char *path, int fd)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

/// The locks this process holds, where a signal handler can read them without taking any lock of its own.
struct HeldLock {
    std::atomic<int> fd{-1};
    char path[PATH_MAX] = {};
};

std::array<HeldLock, 8> &heldLocks()
{
    static std::array<HeldLock, 8> locks;
    return locks;
}

int rememberHeld(int fd, const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t slot = 0; slot < heldLocks().size(); ++slot) {
        HeldLock &held = heldLocks()[slot];
        int expected = -1;
        // The slot is claimed with a descriptor no lock can have, filled, then published.
        if (!held.fd.compare_exchange_strong(expected, -2))
            continue;
        std::memcpy(held.path, path.c_str(), path.size() + 1);
        held.fd.store(fd);
        return static_cast<int>(slot);
    }
    return -1;
}

void forgetHeld(int slot)
{
    if (slot >= 0)
        heldLocks()[static_cast<std::size_t>(slot)].fd.store(-1);
}

extern "C" void removeLockFilesAndEnd(int signal)
{
    for (HeldLock &held : heldLocks()) {
        const int fd = held.fd.load();
        if (fd >= 0 && namesOpenFile(held.path, fd))
            ::unlink(held.path);
    }
    // The signal stays blocked until the handler returns, and then ends the process as it would have.
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    ::sigaction(signal, &original, nullptr);
    ::raise(signal);
}

} // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Outcome FolderLock::acquire(const std::string &folder)
{
    release();
    m_failure.clear();
    const std::string path = poolFilePath(folder, kFileName);
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            m_failure = failureOf("created", path, errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::HeldElsewhere;
            m_failure = failureOf("locked", path, error);
            return Outcome::Failed;
        }
        // A holder that released the lock between our open and our flock removed the file first: a lock
        // on a file that no longer carries the name keeps nobody out, so it starts again on the one that
        // does.
        if (namesOpenFile(path.c_str(), fd)) {
            m_fd = fd;
            m_path = path;
            m_slot = rememberHeld(fd, path);
            return Outcome::Taken;
        }
        ::close(fd);
    }
}

void FolderLock::release()
{
    if (m_fd < 0)
        return;
    forgetHeld(m_slot);
    m_slot = -1;
    // Removed while the lock is still held, so that nobody can take the lock on the file being removed and
    // think it theirs. A lock file someone else has put in its place since is theirs and stays.
    if (namesOpenFile(m_path.c_str(), m_fd))
        ::unlink(m_path.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

void removeHeldLockFilesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        // A signal the caller ignores (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = removeLockFilesAndEnd;
        sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

} // namespace pool
