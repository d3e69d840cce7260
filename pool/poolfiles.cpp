/*
 * Builds the paths of a pool's table files, and creates or copies those files as a set. The set
 * comes from poolTableDefs(), so every function here works through the same files in the same
 * order. preparePoolFolder() falls through to createMissingPoolFiles() only for a folder that
 * holds none of them.
 */
#include "pool/poolfiles.h"

#include "pool/tabledefs.h"
#include "pool/tablefile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pool {

std::string poolFilePath(const std::string &folder, const std::string &fileName)
{
    // An empty folder means the working directory; adding a separator would point at the file
    // system's root instead.
    if (folder.empty())
        return fileName;
    return folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
}

std::vector<std::string> createMissingPoolFiles(const std::string &folder)
{
    std::vector<std::string> created;
    for (const TableDef *def : poolTableDefs()) {
        const std::string path = poolFilePath(folder, def->fileName);
        if (tablefile::exists(path))
            continue;
        tablefile::create(*def, path);
        created.push_back(path);
    }
    return created;
}

void copyPoolFiles(const std::string &from, const std::string &to)
{
    for (const TableDef *def : poolTableDefs()) {
        std::error_code error;
        // Without copy options an existing target is an error, so nothing is overwritten. Files
        // copied before a failure stay.
        std::filesystem::copy_file(poolFilePath(from, def->fileName), poolFilePath(to, def->fileName), error);
        if (error)
            throw std::runtime_error("Cannot copy " + poolFilePath(from, def->fileName) + " to " + to + ": " +
                                     error.message());
    }
}

std::vector<std::string> preparePoolFolder(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("Cannot create the pool folder \"" + folder + "\": " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        throw std::runtime_error("The pool folder \"" + folder + "\" is not a folder.");
    const auto &defs = poolTableDefs();
    // A single existing file is enough to keep the folder from being filled up.
    const bool holdsAny = std::any_of(defs.begin(), defs.end(), [&](const TableDef *def) {
        return tablefile::exists(poolFilePath(folder, def->fileName));
    });
    return holdsAny ? std::vector<std::string>{} : createMissingPoolFiles(folder);
}

} // namespace pool
