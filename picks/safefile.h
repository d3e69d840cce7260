#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace picks {

/// The pool's safe file writer (pool/safefile.h) with its failure as a PicksError, so that every failure of
/// an export or an entry form is one.
void writeFileSafely(const std::string &path, const std::function<void(const std::string &newFile)> &fill);
void writeFileSafely(const std::string &path, std::string_view bytes);

} // namespace picks
