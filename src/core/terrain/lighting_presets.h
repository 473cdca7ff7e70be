#pragma once
// Named lighting presets, read at start-up from Lighting.txt and then UserLighting.txt.
//
// A file holds blocks of this form (lines are trimmed; empty lines and lines starting with ';' are skipped):
//   [Lighting]
//   Name of the preset
//   <Height>          up to seven lines "height red green blue", heights rising
//   <Sun>             one line "x y z red green blue": sun direction and sun light; turns sun and sky on
//   <Sky>             one line "red green blue": ambient light
//   <Top>             one line "red green blue": light from straight above
//   #                 ends the preset
// Lines before the first section tag of a block are ignored. A preset replaces an earlier one of the same name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/message_sink.h"
#include "core/terrain/color_value.h"

namespace quarnel {

// One height level: 8 bytes, as the preset record's entry list holds them.
struct tLightingLevel {
    float Height = 0;
    std::uint32_t Color = 0;  // red in the low byte, then green, then blue
    friend bool operator==(const tLightingLevel&, const tLightingLevel&) = default;
};

struct tLightingPreset {
    std::string Name;
    std::vector<tLightingLevel> Levels;  // empty: the preset keeps the current levels
    // The lighting model: 28 bytes in all.
    bool SunAndSky = false;
    std::array<float, 3> SunDirection{0.8f, 0.0f, 0.6f};
    std::uint32_t SunLight = RgbColor(255, 224, 0);
    std::uint32_t SkyLight = RgbColor(0, 31, 255);
    std::uint32_t TopLight = RgbColor(0, 0, 0);
    friend bool operator==(const tLightingPreset&, const tLightingPreset&) = default;
};

using tLightingPresets = std::vector<tLightingPreset>;

// Adds the presets of one file's text to `presets`. A line a section cannot use, and a block that never
// ends with "#", are reported on the console as errors naming `source` and are left out.
void ReadPresetText(std::string_view text, std::string_view source, tLightingPresets& presets, MessageSink& sink);

// ReadPresetText on a whole file; a file that cannot be read is skipped without a message.
void ReadPresets(const std::filesystem::path& path, tLightingPresets& presets, MessageSink& sink);

// Lighting.txt and then UserLighting.txt from `folder`, so a user preset replaces a shipped one of the same name.
tLightingPresets LoadLightingPresets(const std::filesystem::path& folder, MessageSink& sink);

}  // namespace quarnel
