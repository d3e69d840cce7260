#include "poolfixture.h"

#include "pool/poolfiles.h"

#include <stdexcept>

namespace testsupport {

PoolFolder::PoolFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::unique_ptr<PoolFolder> PoolFolder::empty()
{
    std::unique_ptr<PoolFolder> folder(new PoolFolder);
    pool::createMissingPoolFiles(folder->folder());
    return folder;
}

std::unique_ptr<PoolFolder> PoolFolder::generated(const poolgen::PoolRecipe &recipe)
{
    std::unique_ptr<PoolFolder> folder(new PoolFolder);
    poolgen::writePool(poolgen::generatePool(recipe), folder->folder());
    return folder;
}

std::string PoolFolder::file(const std::string &fileName) const
{
    return pool::poolFilePath(folder(), fileName);
}

} // namespace testsupport
