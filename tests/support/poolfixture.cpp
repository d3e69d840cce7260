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

std::unique_ptr<pool::Table> PoolFolder::open(const pool::TableDef &def) const
{
    auto table = std::make_unique<pool::Table>(def);
    table->setFileName(file(def.fileName));
    table->open();
    return table;
}

void addRecord(pool::Table &table, const std::vector<std::pair<std::string, std::string>> &fields)
{
    table.append();
    for (const auto &[field, text] : fields)
        table.setText(field, text);
    table.post();
}

std::vector<std::string> columnTexts(const pool::Table &table, const std::string &field)
{
    const int position = table.fieldIndex(field);
    std::vector<std::string> texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts.push_back(table.textAt(row, position));
    return texts;
}

} // namespace testsupport
