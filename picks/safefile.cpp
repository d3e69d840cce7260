#include "picks/safefile.h"

#include "picks/sheet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picks {

namespace {

std::string systemError(const std::string &path)
{
    return "Cannot write " + path + ": " + std::strerror(errno) + ".";
}

/// Flushes a finished file to the disk, so that the rename never publishes a file the disk does not hold.
void syncFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string error = systemError(path);
        if (fd >= 0)
            ::close(fd);
        throw PicksError(error);
    }
    ::close(fd);
}

} // namespace

void writeFileSafely(const std::string &path, const std::function<void(const std::string &temporary)> &write)
{
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw PicksError(systemError(path));
    // mkstemp makes the file private; the file gets the permissions any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        write(temporary);
        syncFile(temporary);
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
            throw PicksError(systemError(path));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace picks
