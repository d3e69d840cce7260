#pragma once

#include <string_view>

namespace picks {

/// The text without a UTF-8 byte-order mark at its start.
std::string_view withoutByteOrderMark(std::string_view bytes);

/// Fails with a PicksError when the bytes are not UTF-8 text, saying what they seem to be instead (UTF-16,
/// a Latin-1 or Windows code page...) and how to save the file as UTF-8.
void requireUtf8(std::string_view bytes);

} // namespace picks
