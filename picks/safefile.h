#pragma once

#include <functional>
#include <string>

namespace picks {

/// Writes a file so that it is never found half-written: `write` fills a temporary file beside the target,
/// which then takes the target's name, replacing a file of that name. When `write` throws, or the file
/// cannot be finished, the temporary file is removed, the target is left as it was, and a PicksError says
/// why.
void writeFileSafely(const std::string &path, const std::function<void(const std::string &temporary)> &write);

} // namespace picks
