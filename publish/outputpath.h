#pragma once

#include <optional>
#include <string>

namespace publish {

/// Why the page may not be written to `pagePath` for the pool in `poolFolder`; none when it may. Checked
/// before anything is worked out or written: a path that would replace one of the pool's own files, a name
/// not ending in .html or .htm, a folder that does not exist or cannot be written, a folder in the file's
/// place.
std::optional<std::string> pagePathProblem(const std::string &pagePath, const std::string &poolFolder);

} // namespace publish
