#pragma once

#include <string>

namespace pool {

/// Keeps a second copy of the program off a pool folder while this one has the pool open, so the two
/// cannot overwrite each other's saves. The lock lives on an open lock file, so the system drops it when
/// the process ends, however it ends.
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
    void release();
    bool held() const { return m_fd >= 0; }
    /// What went wrong in the last Failed acquire: the lock file's path and the system's reason.
    const std::string &failure() const { return m_failure; }

private:
    int m_fd = -1;
    std::string m_failure;
};

} // namespace pool
