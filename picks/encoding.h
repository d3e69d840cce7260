#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace picks {

/// The text without a UTF-8 byte-order mark at its start.
std::string_view withoutByteOrderMark(std::string_view bytes);

/// A text file's bytes as UTF-8 text, without a byte-order mark: UTF-8 as it is; UTF-16 with its
/// byte-order mark (what a spreadsheet writes as "Unicode text") decoded; anything else that is not UTF-8
/// taken as Windows-1252, the Western European code page of older spreadsheets, with a note saying so.
/// Fails with a PicksError for bytes that are no text (zero bytes, UTF-32, broken UTF-16), saying what
/// they seem to be and how to save the file so that it can be read.
std::string decodeText(std::string_view bytes, std::vector<std::string> &notes);

} // namespace picks
