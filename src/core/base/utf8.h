#pragma once
// Character codes written as escapes in text files (the Wine registry, the settings file): hex digits
// and code points appended as UTF-8.

#include <cstdint>
#include <string>

namespace quarnel {

// 0 to 15 for a hex digit of either case, -1 otherwise.
int HexDigitValue(char c);

// Appends `code` (below 0x110000) as UTF-8.
void AppendUtf8(std::string& text, std::uint32_t code);

}  // namespace quarnel
