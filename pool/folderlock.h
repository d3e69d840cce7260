#pragma once

#include <string>

namespace pool {

/// Keeps a second copy of the program, or a tool that writes, off a pool folder while this process has the
/// pool open, so the two cannot overwrite each other's saves. The lock lives on an open lock file, so the
/// system drops it when the process ends, however it ends; the lock file itself is removed when the lock
/// is released, and on the signals that end a command line tool (removeHeldLockFilesOnSignals).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static constexpr const char *kFileName = "tarvesta.lock";

    enum class Outcome {
        Taken,
        HeldElsewhere, ///< another process holds the lock
        Failed,        ///< the lock file could not be made or locked; failure() says why
    };

    /// Takes the folder's lock. Only a lock that another process holds is HeldElsewhere; any other trouble
    /// with the lock file (a read-only folder, a full disk, a folder in its place) is Failed.
    Outcome acquire(const std::string &folder);
    /// Removes the lock file while still holding its lock, then lets the lock go; does nothing when the lock
    /// is not held.
    void release();
    bool held() const { return m_fd >= 0; }
    /// What went wrong in the last Failed acquire: the lock file's path and the system's reason.
    const std::string &failure() const { return m_failure; }

private:
    int m_fd = -1;
    int m_slot = -1; ///< this lock's place among the held locks a signal handler removes
    std::string m_path;
    std::string m_failure;
};

/// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the lock files this process holds before the process
/// ends as the signal would end it, so that a command stopped with Ctrl+C leaves no lock file behind.
void removeHeldLockFilesOnSignals();

} // namespace pool
