/*
 * Lowers only the soft limit and keeps the earlier pair for restoring.
 */
#include "tests/support/filesizelimit.h"

#include <csignal>
#include <stdexcept>

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // The signal's default action would end the process before write could return its error.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit lowered = m_previous;
    lowered.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
        throw std::runtime_error("cannot lower the file size limit");
}

void FileSizeLimit::lift()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
}

} // namespace testsupport
