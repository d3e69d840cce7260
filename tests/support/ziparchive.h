#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Zip archives in memory, for tests and fuzzers that build workbooks part by part or take them apart.
namespace ziparchive {

using Entries = std::vector<std::pair<std::string, std::string>>;

/// An archive holding the entries, in order, deflated or stored.
std::string pack(const Entries &entries, bool deflate = true);

/// The entries of an archive; none when it cannot be read.
Entries unpack(std::string_view archive);

} // namespace ziparchive
