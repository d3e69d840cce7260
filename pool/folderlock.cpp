#include "pool/folderlock.h"

#include "pool/poolfiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pool {

namespace {

std::string failureOf(const std::string &what, const std::string &path, int error)
{
    return "The lock file \"" + path + "\" could not be " + what + ": " + std::strerror(error);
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
    m_fd = fd;
    return Outcome::Taken;
}

void FolderLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace pool
