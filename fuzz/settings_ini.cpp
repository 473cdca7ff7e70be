// Any bytes as the editor's settings file: every value parsed must come from the text, never more of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/platform/ini_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const auto& [key, value] : quarnel::ParseSettingsIni(text)) total += value.size();
    if (total > size) __builtin_trap();
    return 0;
}
