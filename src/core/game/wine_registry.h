#pragma once
// Reading string values out of a Wine registry file (a prefix's user.reg), read-only. The file is text:
// a "WINE REGISTRY Version 2" header, "[Key\\Path] time" sections and "name"=value lines, with C-like
// escapes and UTF-16 code units written as \x escapes.

#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// The string value `valueName` ("" for the key's default value) of the key `keyPath` (relative to the
// file's root; a leading '\' is ignored). Key and value names compare ignoring ASCII case, as the
// registry does. Accepts "text", str(N):"text", hex(1): and hex(2): values and returns them as UTF-8.
// Nothing when the text is no Wine registry file, the key or value is missing, the value is not a string
// or it is damaged (a bad escape, an unterminated string, odd hex digits).
std::optional<std::string> FindWineRegistryString(std::string_view text, std::string_view keyPath,
                                                  std::string_view valueName);

}  // namespace quarnel
