#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pool {

/// A file that could not be written; the file of that name was left as it was. Its text names the file and
/// the system's reason and is shown to the user as it stands.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes a file completely or not at all, for every file the program and its tools write besides the
/// tables: `fill` writes a new hidden file beside the target, given its path; that file is then flushed to
/// the disk and renamed over the target. When `fill` throws, its error passes on; when the file cannot be
/// made, flushed or renamed (disk full, folder gone, target a folder), a FileWriteError says why. Either
/// way the new file is removed and the target is left as it was. Once the rename is done, the folder is
/// flushed too; when that fails, a FileWriteError says so: the target then holds the new file, which the
/// disk may not keep.
void writeFileSafely(const std::string &path, const std::function<void(const std::string &newFile)> &fill);

/// As above for bytes in memory, each write checked.
void writeFileSafely(const std::string &path, std::string_view bytes);

} // namespace pool
