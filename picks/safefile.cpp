#include "picks/safefile.h"

#include "picks/sheet.h"
#include "pool/safefile.h"

namespace picks {

namespace {

template <typename Content> void writeAsPicks(const std::string &path, const Content &content)
{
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
