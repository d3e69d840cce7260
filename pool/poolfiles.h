#pragma once

#include <string>
#include <vector>

namespace pool {

/// Full path of a table file in a folder given with or without its trailing separator.
std::string poolFilePath(const std::string &folder, const std::string &fileName);

/// Creates each of the five table files that is missing from the folder, empty; never touches a file that
/// exists. Returns the paths it created.
std::vector<std::string> createMissingPoolFiles(const std::string &folder);

/// Copies the five table files of a pool folder into another folder, which must not hold any of them; fails
/// with a std::runtime_error naming the file and the reason.
void copyPoolFiles(const std::string &from, const std::string &to);

/// Makes a folder ready to hold a pool: creates it, with its parents, when it does not exist, and writes the
/// five empty table files when it holds none of them. A folder holding only some of them is left as it is,
/// so that a lost file shows as missing instead of being replaced by an empty one. Returns the files it
/// created; fails with a std::runtime_error naming the path and the system's reason.
std::vector<std::string> preparePoolFolder(const std::string &folder);

} // namespace pool
