/*
 * Finds the first reason why a path cannot take the page, before any work is done. The path is
 * split into a name and a folder, and the checks run from what the name alone can tell to what the
 * disk says. Nothing is created or changed.
 */
#include "publish/outputpath.h"

#include "pool/folderlock.h"
#include "pool/poolsettings.h"
#include "pool/tabledefs.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace publish {

namespace {

namespace fs = std::filesystem;

std::string lowerCase(std::string text)
{
    // Only A to Z change, whatever the locale, so the bytes of a UTF-8 name pass through as they
    // are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

bool endsWith(const std::string &text, std::string_view end)
{
    // The sizes are compared first because the subtraction would wrap for a text shorter than
    // `end`.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The files of a pool folder that the page must never replace: the tables, the journals and logs SQLite
/// keeps beside them, the settings file and the program's lock.
bool isPoolFileName(const std::string &name)
{
    if (name == pool::FolderLock::kFileName || name == pool::kPoolSettingsFileName)
        return true;
    for (const pool::TableDef *def : pool::poolTableDefs()) {
        // The empty suffix stands for the table file itself.
        for (const char *side : {"", "-journal", "-wal", "-shm"}) {
            if (name == def->fileName + side)
                return true;
        }
    }
    return false;
}

/// The same folder however it is spelt: relative, with "..", or through a link.
bool sameFolder(const fs::path &a, const fs::path &b)
{
    std::error_code error;
    const fs::path first = fs::weakly_canonical(fs::absolute(a), error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(fs::absolute(b), error);
    return !error && first == second;
}

} // namespace

std::optional<std::string> pagePathProblem(const std::string &pagePath, const std::string &poolFolder)
{
    const fs::path page(pagePath);
    // An empty path or one ending in a slash has no file name.
    if (!page.has_filename())
        return pagePath + " names a folder, not a file";
    const std::string name = page.filename().string();
    // A bare "pool.html" has no parent, so the current folder stands in.
    const fs::path folder = page.has_parent_path() ? page.parent_path() : fs::path(".");
    // Tested ahead of the ending, so a table's path is reported as the pool's own file and not as
    // a wrong ending.
    if (isPoolFileName(name) && sameFolder(folder, poolFolder))
        return pagePath + " is the pool's own file " + name + "; the page would replace it";
    const std::string lower = lowerCase(name);
    if (!endsWith(lower, ".html") && !endsWith(lower, ".htm"))
        return "the page is an HTML file: give " + pagePath + " a name ending in .html";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return "the folder " + folder.string() + " does not exist";
    if (fs::is_directory(page, error))
        return pagePath + " is a folder";
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder.string() + " cannot be written to";
    return std::nullopt;
}

} // namespace publish
