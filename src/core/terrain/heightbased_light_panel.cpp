/*
 * Turns the events of the light controls into settings and decides when the terrain is recoloured.
 * Field texts pass through CheckLevelHeights, which writes accepted numbers into settings_ and
 * yields valid_; the colour, sun and sky controls write settings_ directly and go through Changed,
 * which relights only with automatic application on. Both ways end in a relighting that is skipped
 * while a level in use is invalid. The grid is fetched through terrain_ for each relighting, so no
 * reference to it is kept between events.
 */
#include "core/terrain/heightbased_light_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/data/tree_manager.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

HeightBasedLightPanel::HeightBasedLightPanel(std::array<EditControl*, kLightingLevels> levelFields,
                                             std::function<TMap&()> terrain, std::function<void()> redraw)
    : fields_(levelFields), terrain_(std::move(terrain)), redraw_(std::move(redraw)) {
    for (EditControl* field : fields_) field->SetChangeHandler([this] { LevelFieldsChanged(); });
}

// The fields outlive the panel and their handlers hold this, so they are cleared here; a later
// text change would otherwise call into a destroyed object.
HeightBasedLightPanel::~HeightBasedLightPanel() {
    for (EditControl* field : fields_) field->SetChangeHandler({});
}

void HeightBasedLightPanel::LevelFieldsChanged() {
    if (fillingFields_) return;
    std::array<std::string, kLightingLevels> texts;
    std::array<std::string_view, kLightingLevels> views;
    for (int i = 0; i < kLightingLevels; ++i) {
        texts[i] = fields_[i]->GetText();
        views[i] = texts[i];
    }
    valid_ = CheckLevelHeights(views, settings_);
    for (int i = 0; i < kLightingLevels; ++i) fields_[i]->SetColor(valid_[i] ? kEditValid : kEditInvalidField);
    // All seven rows must be valid here, even those above LevelCount, while the relighting itself
    // asks only for the rows in use.
    if (std::all_of(valid_.begin(), valid_.end(), [](bool v) { return v; })) UpdateLightmap();
}

void HeightBasedLightPanel::LevelCountChosen(int level) {
    // Level 0 gives one row in use and level 6 gives seven. The clamp keeps LevelCount from 1 to
    // 7, which LevelsInUseValid needs for its iterator range.
    settings_.LevelCount = std::clamp(level, 0, kLightingLevels - 1) + 1;
}

void HeightBasedLightPanel::LevelColorChosen(int level, std::uint32_t color) {
    if (level < 0 || level >= kLightingLevels) return;
    settings_.LevelColors[level] = color & 0xFFFFFF;
    Changed();
}

void HeightBasedLightPanel::SunAndSkyToggled(bool enabled) {
    settings_.SunAndSky = enabled;
    Changed();
}

void HeightBasedLightPanel::SunLightChosen(std::uint32_t color) {
    settings_.SunLight = color & 0xFFFFFF;
    Changed();
}

void HeightBasedLightPanel::SkyLightChosen(std::uint32_t color) {
    settings_.SkyLight = color & 0xFFFFFF;
    Changed();
}

void HeightBasedLightPanel::TopLightChosen(std::uint32_t color) {
    settings_.TopLight = color & 0xFFFFFF;
    Changed();
}

void HeightBasedLightPanel::SunDirectionPicked(int x, int y) {
    PickSunDirection(settings_, x, y);
    Changed();
}

void HeightBasedLightPanel::SunHeightPicked(int x, int y) {
    PickSunHeight(settings_, x, y);
    Changed();
}

void HeightBasedLightPanel::AutoApplyToggled(bool checked) {
    autoApply_ = checked;
    if (checked) UpdateLightmap();
}

void HeightBasedLightPanel::PresetChosen(const tLightingPreset& preset) {
    const int count = std::min(static_cast<int>(preset.Levels.size()), kLightingLevels);
    if (count > 0) {
        settings_.LevelCount = count;
        for (int i = 0; i < kLightingLevels; ++i) {
            if (i < count) {
                settings_.LevelHeights[i] = preset.Levels[i].Height;
                settings_.LevelColors[i] = preset.Levels[i].Color & 0xFFFFFF;
            } else if (!(settings_.LevelHeights[i] > settings_.LevelHeights[i - 1])) {
                const float below = settings_.LevelHeights[i - 1];
                // With three preset levels ending at 400, stored heights 200, 400, 700, 1000 in
                // the later rows become 500, 600, 700, 1000. From 2^31 on, adding 100 to a float
                // can round back to the same value, so nextafter guarantees a rise.
                settings_.LevelHeights[i] =
                    std::max(below + 100, std::nextafter(below, std::numeric_limits<float>::infinity()));
            }
        }
        // The stored heights are already the new ones, so no field is compared with a stale level.
        fillingFields_ = true;
        // SetText runs the change handler, which without the flag would check a mix of new and old
        // texts after the first field.
        for (int i = 0; i < kLightingLevels; ++i) fields_[i]->SetText(FormatSingle(settings_.LevelHeights[i]));
        fillingFields_ = false;
    }
    settings_.SunAndSky = preset.SunAndSky;
    settings_.SunDirection = preset.SunDirection;
    settings_.SunLight = preset.SunLight & 0xFFFFFF;
    settings_.SkyLight = preset.SkyLight & 0xFFFFFF;
    settings_.TopLight = preset.TopLight & 0xFFFFFF;
    // Comes last so that the relighting sees the new lights too; it does not depend on autoApply_.
    LevelFieldsChanged();
}

bool HeightBasedLightPanel::LevelsInUseValid() const {
    return std::all_of(valid_.begin(), valid_.begin() + settings_.LevelCount, [](bool v) { return v; });
}

void HeightBasedLightPanel::ColorizeHeightbased(int x0, int y0, int y1, int x1) {
    if (!LevelsInUseValid()) return;
    // The qualifier is needed because the member of the same name hides the free function.
    quarnel::ColorizeHeightbased(terrain_(), settings_, x0, y0, y1, x1);
    if (redraw_) redraw_();
}

void HeightBasedLightPanel::UpdateLightmap() {
    TMap& map = terrain_();
    if (!LongWork) {
        ColorizeHeightbased(0, 0, map.SizeY, map.SizeX);
        return;
    }
    if (!LevelsInUseValid()) return;
    // Starting from a copy gives the right size and keeps the fourth bytes. LongWork must finish
    // the work before it returns, because the lambda refers to these locals and the swap follows
    // at once.
    std::vector<tLightColor> light = map.Light;
    LongWork([&] { quarnel::ColorizeHeightbased(std::as_const(map), settings_, 0, 0, map.SizeY, map.SizeX, light); });
    map.Light.swap(light);
    if (redraw_) redraw_();
}

void HeightBasedLightPanel::HeightStroke(const tGridRegion& region) {
    if (autoApply_ && !region.Empty()) ColorizeHeightbased(region.X0, region.Y0, region.Y1, region.X1);
}

void HeightBasedLightPanel::Changed() {
    if (autoApply_) UpdateLightmap();
}

std::optional<std::string> HeightBasedLightPanel::SavePreset(std::string_view name, const std::filesystem::path& file,
                                                              tLightingPresets& presets) const {
    if (auto problem = PresetNameProblem(name)) return problem;
    for (int i = 0; i < settings_.LevelCount; ++i) {
        if (!valid_[i]) return "The level heights are not valid; correct the marked fields first.";
    }
    // Only a FileError becomes a message; other exceptions pass to the caller.
    try {
        SaveUserPreset(file, PresetFromSettings(std::string(TrimControl(name)), settings_), presets);
    } catch (const FileError& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace quarnel
