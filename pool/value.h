#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pool {

/// A field's value: absent, a whole number or a UTF-8 text. Empty text is stored as absent.
using Value = std::variant<std::monostate, std::int32_t, std::string>;

inline bool isNull(const Value &value)
{
    return std::holds_alternative<std::monostate>(value);
}

/// Number of characters (code points) in UTF-8 text.
std::size_t characterCount(std::string_view text);

/// The first `characters` characters of UTF-8 text.
std::string_view cutToCharacters(std::string_view text, std::size_t characters);

/// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

/// A whole number written in decimal, with an optional sign and surrounding blanks; none otherwise or
/// when it does not fit 32 bits.
std::optional<std::int32_t> parseWholeNumber(std::string_view text);

} // namespace pool
