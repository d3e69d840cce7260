/*
 * Both overloads go through one template, which refuses a folder as the target and turns the pool
 * writer's FileWriteError into a PicksError with the same text.
 */
#include "picks/safefile.h"

#include "picks/sheet.h"
#include "pool/safefile.h"

#include <filesystem>

namespace picks {

namespace {

template <typename Content> void writeAsPicks(const std::string &path, const Content &content)
{
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as no
    // folder and goes on to the writer.
    if (std::filesystem::is_directory(path, error))
        throw PicksError(path + " is a folder: give the name of the file to write in it.");
    try {
        pool::writeFileSafely(path, content);
    } catch (const pool::FileWriteError &error) {
        throw PicksError(error.what());
    }
}

} // namespace

void writeFileSafely(const std::string &path, const std::function<void(const std::string &newFile)> &fill)
{
    writeAsPicks(path, fill);
}

void writeFileSafely(const std::string &path, std::string_view bytes)
{
    writeAsPicks(path, bytes);
}

} // namespace picks
