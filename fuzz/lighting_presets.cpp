// Lighting preset text: any text reads into presets without failing, and every preset it keeps is usable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/lighting_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    NullSink sink;
    tLightingPresets presets;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadPresetText(text, "Lighting.txt", presets, sink);
    // A second read of the same text replaces every preset by name and adds none.
    const std::size_t count = presets.size();
    ReadPresetText(text, "UserLighting.txt", presets, sink);
    if (presets.size() != count) std::abort();
    for (const auto& preset : presets) {
        if (preset.Levels.size() > std::size_t(kLightingLevels)) std::abort();
        for (std::size_t i = 1; i < preset.Levels.size(); ++i) {
            if (!(preset.Levels[i].Height > preset.Levels[i - 1].Height)) std::abort();
        }
    }
    return 0;
}
