#pragma once

#include <string>
#include <vector>

namespace pool {

/// Full path of a table file in a folder given with or without its trailing separator.
std::string poolFilePath(const std::string &folder, const std::string &fileName);

/// Creates each of the five table files that is missing from the folder, empty; never touches a file that
/// exists. Returns the paths it created.
std::vector<std::string> createMissingPoolFiles(const std::string &folder);

} // namespace pool
