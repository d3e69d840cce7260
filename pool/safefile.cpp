#include "pool/safefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pool {

namespace {

[[noreturn]] void fail(const std::string &path, int error)
{
    throw FileWriteError("The file \"" + path + "\" could not be saved: " + std::strerror(error));
}

/// The mode a newly created file gets from the user's umask (a temporary file starts private).
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// Writes all bytes; returns 0 or the error.
int writeAll(int fd, std::string_view bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

/// Gives the filled file its mode and flushes it to the disk, so that the rename never publishes a file the
/// disk does not hold; returns 0 or the first error.
int finish(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fchmod(fd, newFileMode()) != 0 || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

/// Makes the rename itself durable; returns 0 or the error. A folder that cannot be opened, or a file system
/// that cannot flush folders at all, leaves nothing to report; a flush that fails does: the file is in place,
/// but the disk may not keep it.
int flushFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error == EINVAL || error == EROFS || error == ENOTSUP || error == EBADF)
        error = 0;
    return error;
}

} // namespace

void writeFileSafely(const std::string &path, const std::function<void(const std::string &newFile)> &fill)
{
    const std::filesystem::path target(path);
    if (!target.has_filename())
        fail(path, EISDIR);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    std::string newFile = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkostemp(newFile.data(), O_CLOEXEC);
    if (fd < 0)
        fail(path, errno);
    ::close(fd);
    int error = 0;
    try {
        fill(newFile);
        error = finish(newFile);
    } catch (...) {
        ::unlink(newFile.c_str());
        throw;
    }
    if (error == 0 && std::rename(newFile.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(newFile.c_str());
        fail(path, error);
    }
    if (const int flushError = flushFolder(folder); flushError != 0)
        throw FileWriteError(
            "The file \"" + path +
            "\" was written, but the disk may not keep it: its folder could not be flushed: " +
            std::strerror(flushError));
}

void writeFileSafely(const std::string &path, std::string_view bytes)
{
    writeFileSafely(path, [&path, bytes](const std::string &newFile) {
        const int fd = ::open(newFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            fail(path, errno);
        int error = writeAll(fd, bytes);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            fail(path, error);
    });
}

} // namespace pool
