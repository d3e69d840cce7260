#pragma once

#include <string_view>

/// The page's own sources, publish/page.html, page.css and page.js, as they were when the library was built,
/// with the SHA-256 digests the page's Content-Security-Policy allows the style sheet and the script by.
namespace publish::sources {

/// The page with its places to fill, each marked "{{NAME}}".
extern const std::string_view kTemplate;
extern const std::string_view kStyle;
extern const std::string_view kScript;
/// "sha256-" and the digest in base64.
extern const std::string_view kStyleHash;
extern const std::string_view kScriptHash;

} // namespace publish::sources
