/*
 * Makes one uniquely named folder on the first call to scratchFolder and keeps it in a
 * function-local static, whose destructor removes it at normal exit.
 */
#include "tests/fuzz/scratchfolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fuzzsupport {

namespace {

namespace fs = std::filesystem;

std::string makeFolder()
{
    const char *chosen = std::getenv("TARVESTA_FUZZ_SCRATCH");
    const char *tmp = std::getenv("TMPDIR");
    const fs::path base = chosen                         ? fs::path(chosen)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::path(tmp ? tmp : "/tmp");
    // mkdtemp replaces the six X characters in place, so after the call this string is the real
    // path.
    std::string pattern = (base / "tarvesta-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder under " + base.string());
    return pattern;
}

/// Owns the folder for the process's lifetime.
struct Folder {
    std::string path = makeFolder();
    ~Folder()
    {
        // With an error code remove_all reports failure instead of throwing, which inside a
        // destructor would end the process.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

const std::string &scratchFolder()
{
    static const Folder folder;
    return folder.path;
}

void clearScratchFolder()
{
    for (const auto &entry : fs::directory_iterator(scratchFolder()))
        fs::remove_all(entry.path());
}

} // namespace fuzzsupport
