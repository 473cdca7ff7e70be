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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/message_sink.h"
#include "core/terrain/color_value.h"
#include "core/terrain/heightbased_lighting.h"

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

// The file of the user's own presets, in Quarnel's configuration folder; "Save preset..." appends to it.
inline constexpr const char* kUserPresetFile = "UserLighting.txt";

// Lighting.txt and then UserLighting.txt from `folder`, then the user's own UserLighting.txt from
// `userFolder` (when given), so a later preset replaces an earlier one of the same name.
tLightingPresets LoadLightingPresets(const std::filesystem::path& folder, MessageSink& sink,
                                     const std::filesystem::path& userFolder = {});

// The preset "Save preset..." makes of the window's settings: the levels in use, and the sun, sky and
// top light when sun and sky are on.
tLightingPreset PresetFromSettings(std::string name, const tLightingSettings& settings);
// The preset as a block of the preset file, read back by ReadPresetText as the same preset (numbers are
// written in their shortest exact form).
std::string PresetText(const tLightingPreset& preset);
// Why `name` cannot name a preset in the file (empty once trimmed, more than one line, a comment line);
// nothing when it can.
std::optional<std::string> PresetNameProblem(std::string_view name);
// Appends the preset's block to `file` (made, with its folder, when missing; written as every save is)
// and puts the preset into `presets`, replacing one of the same name. Throws FileError when the file
// cannot be read or written; `presets` is then unchanged.
void SaveUserPreset(const std::filesystem::path& file, const tLightingPreset& preset, tLightingPresets& presets);

}  // namespace quarnel
