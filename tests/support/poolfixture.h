#pragma once

#include "poolgenerator.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

/// A temporary folder holding the five pool files; removed with the fixture.
class PoolFolder {
public:
    /// The five files, empty.
    static std::unique_ptr<PoolFolder> empty();
    /// The five files holding a generated pool.
    static std::unique_ptr<PoolFolder> generated(const poolgen::PoolRecipe &recipe = {});

    QString path() const { return m_dir.path(); }
    std::string folder() const { return m_dir.path().toStdString(); }
    std::string file(const std::string &fileName) const;

private:
    PoolFolder();
    QTemporaryDir m_dir;
};

} // namespace testsupport
