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

    /// Takes the folder's lock; false when another process holds it. A folder where no lock file can be
    /// made (read-only) is not locked and counts as taken: nothing can be written there anyway.
    bool acquire(const std::string &folder);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace pool
