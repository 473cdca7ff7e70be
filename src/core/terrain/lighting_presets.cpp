/*
 * Reads lighting presets from a line-based text, writes them in the same form and keeps the list
 * in memory in step with a saved file. ReadPresetText cuts the text into blocks and gives their
 * value lines to TakeLine, which parses them by the current section. Finished blocks go through
 * Store, where a later preset replaces an earlier one of the same name. Loading several files in
 * order and saving by appending both depend on that rule.
 */
#include "core/terrain/lighting_presets.h"

#include <algorithm>
#include <charconv>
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

// None stands for the part of a block before its first tag, where lines are skipped without a
// message, and for a line that is no tag.
enum class Section { None, Height, Sun, Sky, Top };

// The words are views into the line, so they are valid only as long as its text. Runs of blanks
// and tabs count as one gap and give no empty words.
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
        // The words are indexed unchecked, so callers must have tested the word count first, as
        // TakeLine does.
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
            // Heights must rise strictly, because the lighting divides by the distance between
            // neighbouring levels. Written as a negated comparison, this refuses an equal height,
            // such as 10 after 10, and a NaN too.
            if (!preset.Levels.empty() && !(*height > preset.Levels.back().Height)) return false;
            preset.Levels.push_back({*height, *color});
            return true;
        }
        case Section::Sun: {
            // One value line per tag: a second one is refused, but repeating the tag clears the
            // flag and lets a new line replace the first.
            if (sectionFilled || words.size() != 6) return false;
            const auto x = FieldNumber(words[0]), y = FieldNumber(words[1]), z = FieldNumber(words[2]);
            if (!x || !y || !z) return false;
            const auto direction = UnitSunDirection(*x, *y, *z);
            const auto color = Color(words, 3);
            if (!direction || !color) return false;
            preset.SunDirection = *direction;
            preset.SunLight = *color;
            // Only a valid sun line switches this on; sky and top colours alone are stored without
            // it.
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
    // The size is the index that the new preset gets from push_back. For a known name try_emplace
    // changes nothing, and the preset is replaced in its old position. The key is a copy of the
    // name, so moving the preset afterwards does not affect it.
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
    // Holds the preset by reference, so each message names the block being read at that moment.
    const auto report = [&](std::string_view what) {
        sink.WriteMessage("Error: " + std::string(source) + ": lighting preset \"" + preset.Name + "\": " +
                          std::string(what));
    };

    std::string_view rest = text;
    std::string_view raw;
    while (NextLine(rest, raw)) {
        const std::string_view line = TrimControl(raw);
        // Skipped in every state, so a name beginning with ";" could never be read back;
        // PresetNameProblem refuses such names.
        if (line.empty() || line.front() == ';') continue;
        switch (state) {
            case State::Outside:
                if (line == "[Lighting]") state = State::Name;
                break;
            case State::Name:
                // Starts afresh, as the object was moved from by the last Store and must not pass
                // anything on to this block.
                preset = tLightingPreset{};
                preset.Name = std::string(line);
                section = Section::None;
                state = State::Body;
                break;
            case State::Body: {
                // Nothing else ends a block. A "[Lighting]" line in a body is taken as a value
                // line of the current section.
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

// When the file cannot be read, the list stays as it was and no message is written.
void ReadPresets(const std::filesystem::path& path, tLightingPresets& presets, MessageSink& sink) {
    tByteList bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError&) {
        return;
    }
    ReadPresetText(AsText(bytes), path.filename().string(), presets, sink);
}

tLightingPresets LoadLightingPresets(const std::filesystem::path& folder, MessageSink& sink,
                                     const std::filesystem::path& userFolder) {
    tLightingPresets presets;
    // Later files win: a preset found in all three keeps its place from the first and takes its
    // values from the last.
    ReadPresets(folder / "Lighting.txt", presets, sink);
    ReadPresets(folder / kUserPresetFile, presets, sink);
    if (!userFolder.empty()) ReadPresets(userFolder / kUserPresetFile, presets, sink);
    return presets;
}

tLightingPreset PresetFromSettings(std::string name, const tLightingSettings& settings) {
    tLightingPreset preset;
    preset.Name = std::move(name);
    // Keeps the index within the level arrays; a count of 0 still gives one level.
    const int count = std::clamp(settings.LevelCount, 1, kLightingLevels);
    for (int i = 0; i < count; ++i) preset.Levels.push_back({settings.LevelHeights[i], settings.LevelColors[i]});
    preset.SunAndSky = settings.SunAndSky;
    if (settings.SunAndSky) {
        preset.SunDirection = settings.SunDirection;
        preset.SunLight = settings.SunLight;
        preset.SkyLight = settings.SkyLight;
        preset.TopLight = settings.TopLight;
    }
    return preset;
}

namespace {

std::string Number(float value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

std::string ColorWords(std::uint32_t color) {
    return std::to_string(RedOf(color)) + " " + std::to_string(GreenOf(color)) + " " + std::to_string(BlueOf(color));
}

}  // namespace

// Each line has the word count that TakeLine expects: a level of 100 with red 255, green 128, blue
// 0 becomes "100 255 128 0". The name is written unchecked, so it should have passed
// PresetNameProblem.
std::string PresetText(const tLightingPreset& preset) {
    std::string text = "[Lighting]\r\n" + preset.Name + "\r\n";
    if (!preset.Levels.empty()) {
        text += "<Height>\r\n";
        for (const tLightingLevel& level : preset.Levels) {
            text += Number(level.Height) + " " + ColorWords(level.Color) + "\r\n";
        }
    }
    if (preset.SunAndSky) {
        const auto& d = preset.SunDirection;
        text += "<Sun>\r\n" + Number(d[0]) + " " + Number(d[1]) + " " + Number(d[2]) + " " + ColorWords(preset.SunLight) +
                "\r\n<Sky>\r\n" + ColorWords(preset.SkyLight) + "\r\n<Top>\r\n" + ColorWords(preset.TopLight) + "\r\n";
    }
    return text + "#\r\n";
}

std::optional<std::string> PresetNameProblem(std::string_view name) {
    // The trimmed name is judged because the reader trims its lines too; the caller's own text is
    // not changed.
    const std::string_view trimmed = TrimControl(name);
    if (trimmed.empty()) return "Please enter a name for the preset.";
    // Where char is signed, bytes from 128 up are negative; without the cast the letters of UTF-8
    // names would count as control characters.
    const bool controls = std::any_of(trimmed.begin(), trimmed.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (controls || trimmed.front() == ';') {
        return "A preset name is one line of text that does not begin with \";\".";
    }
    return std::nullopt;
}

// Puts the new block behind the file's present content. An older block of the same name stays in
// the file and loses to the new one on the next reading.
void SaveUserPreset(const std::filesystem::path& file, const tLightingPreset& preset, tLightingPresets& presets) {
    tByteList bytes;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        bytes = ReadWholeFile(file);
    } else if (!file.parent_path().empty()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) throw FileError("Cannot create the folder " + file.parent_path().string() + ": " + error.message());
    }
    // A last line without its line break would run into the new block's first line.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') {
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    const std::string text = PresetText(preset);
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Written before the list is touched, so an exception here leaves the presets in memory
    // unchanged.
    WriteWholeFile(file, bytes);
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < presets.size(); ++i) byName.try_emplace(presets[i].Name, i);
    Store(preset, presets, byName);
}

}  // namespace quarnel
