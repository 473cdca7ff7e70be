#include "core/terrain/lighting_presets.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/terrain/color_value.h"
#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

namespace {

enum class Section { None, Height, Sun, Sky, Top };

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Three words "red green blue", each 0 to 255.
std::optional<std::uint32_t> Color(const std::vector<std::string_view>& words, std::size_t first) {
    std::array<std::uint8_t, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = ParseInt32(words[first + i]);
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        c[i] = static_cast<std::uint8_t>(*v);
    }
    return RgbColor(c[0], c[1], c[2]);
}

// Takes one line of a section into the preset; false when the section cannot use it.
bool TakeLine(Section section, std::string_view line, bool& sectionFilled, tLightingPreset& preset) {
    const auto words = Words(line);
    switch (section) {
        case Section::None: return true;
        case Section::Height: {
            if (words.size() != 4 || preset.Levels.size() >= std::size_t(kLightingLevels)) return false;
            const auto height = FieldNumber(words[0]);
            const auto color = Color(words, 1);
            if (!height || !color) return false;
            if (!preset.Levels.empty() && !(*height > preset.Levels.back().Height)) return false;
            preset.Levels.push_back({*height, *color});
            return true;
        }
        case Section::Sun: {
            if (sectionFilled || words.size() != 6) return false;
            const auto x = FieldNumber(words[0]), y = FieldNumber(words[1]), z = FieldNumber(words[2]);
            if (!x || !y || !z) return false;
            const auto direction = UnitSunDirection(*x, *y, *z);
            const auto color = Color(words, 3);
            if (!direction || !color) return false;
            preset.SunDirection = *direction;
            preset.SunLight = *color;
            preset.SunAndSky = true;
            sectionFilled = true;
            return true;
        }
        case Section::Sky:
        case Section::Top: {
            if (sectionFilled || words.size() != 3) return false;
            const auto color = Color(words, 0);
            if (!color) return false;
            (section == Section::Sky ? preset.SkyLight : preset.TopLight) = *color;
            sectionFilled = true;
            return true;
        }
    }
    return false;
}

// Replaces the preset of the same name or appends; `byName` indexes `presets`.
void Store(tLightingPreset preset, tLightingPresets& presets, std::unordered_map<std::string, std::size_t>& byName) {
    const auto [at, added] = byName.try_emplace(preset.Name, presets.size());
    if (added) {
        presets.push_back(std::move(preset));
    } else {
        presets[at->second] = std::move(preset);
    }
}

}  // namespace

void ReadPresetText(std::string_view text, std::string_view source, tLightingPresets& presets, MessageSink& sink) {
    enum class State { Outside, Name, Body } state = State::Outside;
    tLightingPreset preset;
    Section section = Section::None;
    bool sectionFilled = false;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < presets.size(); ++i) byName.try_emplace(presets[i].Name, i);
    const auto report = [&](std::string_view what) {
        sink.WriteMessage("Error: " + std::string(source) + ": lighting preset \"" + preset.Name + "\": " +
                          std::string(what));
    };

    std::string_view rest = text;
    std::string_view raw;
    while (NextLine(rest, raw)) {
        const std::string_view line = TrimControl(raw);
        if (line.empty() || line.front() == ';') continue;
        switch (state) {
            case State::Outside:
                if (line == "[Lighting]") state = State::Name;
                break;
            case State::Name:
                preset = tLightingPreset{};
                preset.Name = std::string(line);
                section = Section::None;
                state = State::Body;
                break;
            case State::Body: {
                if (line == "#") {
                    Store(std::move(preset), presets, byName);
                    state = State::Outside;
                    break;
                }
                Section tag = Section::None;
                if (line == "<Sun>") tag = Section::Sun;
                else if (line == "<Top>") tag = Section::Top;
                else if (line == "<Sky>") tag = Section::Sky;
                else if (line == "<Height>") tag = Section::Height;
                if (tag != Section::None) {
                    section = tag;
                    sectionFilled = false;
                } else if (!TakeLine(section, line, sectionFilled, preset)) {
                    report("line ignored: \"" + std::string(line) + "\"");
                }
                break;
            }
        }
    }
    if (state == State::Body) report("no closing \"#\" line; the preset is left out");
}

void ReadPresets(const std::filesystem::path& path, tLightingPresets& presets, MessageSink& sink) {
    tByteList bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError&) {
        return;
    }
    ReadPresetText(AsText(bytes), path.filename().string(), presets, sink);
}

tLightingPresets LoadLightingPresets(const std::filesystem::path& folder, MessageSink& sink) {
    tLightingPresets presets;
    ReadPresets(folder / "Lighting.txt", presets, sink);
    ReadPresets(folder / "UserLighting.txt", presets, sink);
    return presets;
}

}  // namespace quarnel
