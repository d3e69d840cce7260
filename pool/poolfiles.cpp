#include "pool/poolfiles.h"

#include "pool/tabledefs.h"
#include "pool/tablefile.h"

namespace pool {

std::string poolFilePath(const std::string &folder, const std::string &fileName)
{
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

} // namespace pool
