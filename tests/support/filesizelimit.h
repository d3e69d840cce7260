#pragma once

#include <sys/resource.h>

namespace testsupport {

/// Lowers the process's file size limit while it lives, with SIGXFSZ ignored: a write past the limit then
/// fails as on a full disk. As root, permission bits do not stop a write; this does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    /// Gives back the limit there was before.
    void lift();

private:
    rlimit m_previous{};
};

} // namespace testsupport
