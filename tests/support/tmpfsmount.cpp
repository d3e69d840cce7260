/*
 * Lays a size-limited tmpfs over a folder, so that a test can meet a full or a read-only disk. The
 * constructor enters a private mount namespace, reads the folder's files into memory, mounts over
 * them and writes them back. fill(), unfill() and makeReadOnly() act on that mount and are meant
 * for use only when isMounted() is true. The destructor detaches it, which uncovers the folder's
 * own files again.
 */
#include "tests/support/tmpfsmount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

/// Puts the calling thread into a mount namespace of its own whose mounts reach no other namespace; an
/// empty answer when it is there, else why not.
std::string enterPrivateMountNamespace()
{
    // A static, so the namespace is made once and a refusal is kept as the answer for later
    // mounts.
    static const std::string answer = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0)
            return systemError("a mount namespace of the test's own cannot be made (unshare)");
        // The new namespace may still share its mounts with the old one; MS_PRIVATE over the whole
        // tree stops them from spreading there.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return systemError("the test's mount namespace cannot be made private");
        return {};
    }();
    return answer;
}

std::map<std::string, std::string> filesIn(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

} // namespace

TmpfsMount::TmpfsMount(const std::string &folder, std::size_t bytes)
    : m_folder(folder)
{
    m_whyNot = enterPrivateMountNamespace();
    if (!m_whyNot.empty())
        return;
    // Read before mounting, since the mount hides them; subfolders are not taken along.
    const auto files = filesIn(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_whyNot = systemError("a tmpfs cannot be mounted on " + folder);
        return;
    }
    m_mounted = true;
    for (const auto &[name, bytesOfFile] : files) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(bytesOfFile.data(), static_cast<std::streamsize>(bytesOfFile.size()));
        if (!out.flush())
            throw std::runtime_error("the tmpfs on " + folder + " is too small for " + name);
    }
}

TmpfsMount::~TmpfsMount()
{
    // MNT_DETACH works even while a file in the folder is still open.
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

std::string TmpfsMount::fillerPath() const
{
    return m_folder + "/filler";
}

void TmpfsMount::fill()
{
    const int fd = ::open(fillerPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(systemError("cannot create " + fillerPath()));
    // Big pieces first, then single bytes, until not one more byte fits.
    const std::string zeros(64 * 1024, '\0');
    // The pieces are 65536, 4096, 256, 16 and 1 bytes; after 1 the division gives 0 and ends the
    // loop.
    for (std::size_t piece = zeros.size(); piece > 0; piece /= 16) {
        while (::write(fd, zeros.data(), piece) == static_cast<ssize_t>(piece)) {
        }
    }
    // Saved before close(), which may change errno.
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC) {
        errno = error;
        throw std::runtime_error(systemError("filling " + m_folder + " stopped early"));
    }
}

void TmpfsMount::unfill()
{
    std::filesystem::remove(fillerPath());
}

void TmpfsMount::makeReadOnly()
{
    // A remount sets the flags anew, so the two from the first mount are named again. It fails
    // while a file there is open for writing.
    if (::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) !=
        0)
        throw std::runtime_error(systemError("cannot mount " + m_folder + " read-only again"));
}

} // namespace testsupport
