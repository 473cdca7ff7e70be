// Any bytes as a Wine user.reg: looking up the game's and the mod manager's values must never crash, and
// a value found is never longer than the file (an escape or a hex pair never gives more bytes than its
// own characters).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, name] : {std::pair{"\\Software\\PlanetMoon\\Giants", "DestDir"},
                                    std::pair{"\\SOFTWARE\\GMM", "DESTDIR"}, std::pair{"a", ""}}) {
        const auto value = quarnel::FindWineRegistryString(text, key, name);
        if (value && value->size() > size) __builtin_trap();
    }
    return 0;
}
