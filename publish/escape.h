#pragma once

#include <string>
#include <string_view>

/// Every text of the pool goes into the page through one of these two, so that no name can end an element,
/// open a tag or run code. Bytes that are not UTF-8 become U+FFFD in both, so the tables and the data the
/// script reads show a name alike.
namespace publish {

/// Text for HTML content and quoted attribute values: & < > " ' as character references.
std::string htmlText(std::string_view text);

/// A JSON string, quotes included, safe inside a <script> element: besides what JSON escapes, < > & are
/// written as \u003c \u003e \u0026 (so no "</script>" or "<!--" can appear) and U+2028, U+2029 as
/// \u2028 \u2029.
std::string jsonString(std::string_view text);

} // namespace publish
