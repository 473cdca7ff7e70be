#pragma once
// The logic of the "Height-based light" window: the seven level rows, the sun and sky controls and the
// box "Apply automatically while editing". The window only shows the state and forwards its events.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/edit_control.h"
#include "core/terrain/brushes.h"
#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/lighting_presets.h"

namespace quarnel {

// What the progress of a whole-grid relighting says.
inline constexpr const char* kLightingProgressCaption = "Lighting terrain...";

class HeightBasedLightPanel {
public:
    // `terrain` gives the current grid (crop and borders replace it); `redraw` (may be empty) redraws the
    // 3D view. The level fields must outlive the panel.
    HeightBasedLightPanel(std::array<EditControl*, kLightingLevels> levelFields, std::function<TMap&()> terrain,
                          std::function<void()> redraw = {});
    ~HeightBasedLightPanel();
    HeightBasedLightPanel(const HeightBasedLightPanel&) = delete;
    HeightBasedLightPanel& operator=(const HeightBasedLightPanel&) = delete;

    const tLightingSettings& Settings() const { return settings_; }
    bool AutoApply() const { return autoApply_; }
    bool LevelValid(int level) const { return valid_[level]; }

    // A level field changed or was entered: checks all seven, colours them, and relights the whole grid
    // when all are valid, automatic application or not.
    void LevelFieldsChanged();
    // The radio button of row `level` (0 to 6): that many rows plus one are in use. No relighting.
    void LevelCountChosen(int level);
    void LevelColorChosen(int level, std::uint32_t color);
    void SunAndSkyToggled(bool enabled);
    void SunLightChosen(std::uint32_t color);
    void SkyLightChosen(std::uint32_t color);
    void TopLightChosen(std::uint32_t color);
    // The pickers pressed or dragged with the left button at (x, y) pixels; the window then calls PlaceSun.
    void SunDirectionPicked(int x, int y);
    void SunHeightPicked(int x, int y);
    void AutoApplyToggled(bool checked);
    // A preset from "Load preset...": its levels (when it has any) go into the fields and settings, its
    // lighting model into the settings; then the fields are checked and the grid relit, as after typing.
    // Rows after the preset's levels keep their colours and are raised where needed to stay above them.
    void PresetChosen(const tLightingPreset& preset);
    // "Save preset...": the current settings under `name` (trimmed) appended to the user's preset file
    // and put into `presets`. Returns what went wrong, for an error box: a name that cannot be saved, a
    // level field in use that is invalid, or the file's error; nothing once saved.
    std::optional<std::string> SavePreset(std::string_view name, const std::filesystem::path& file,
                                          tLightingPresets& presets) const;

    // Relights the columns x0 to x1 - 1 and rows y0 to y1 - 1 and redraws; nothing while a level field in
    // use is invalid.
    void ColorizeHeightbased(int x0, int y0, int y1, int x1);
    // The whole grid, which can take long: the colours are made beside the grid by LongWork and put in
    // when it returns, so the grid stays whole for whoever draws it meanwhile.
    void UpdateLightmap();
    // Runs the relighting of a whole grid; the window runs it on a worker thread and shows progress when
    // it takes long. Empty: the grid is relit in place at once.
    std::function<void(const std::function<void()>& work)> LongWork;
    // After a height stroke: relights `region` when automatic application is on.
    void HeightStroke(const tGridRegion& region);

private:
    void Changed();
    bool LevelsInUseValid() const;

    std::array<EditControl*, kLightingLevels> fields_;
    std::function<TMap&()> terrain_;
    std::function<void()> redraw_;
    tLightingSettings settings_;
    std::array<bool, kLightingLevels> valid_{true, true, true, true, true, true, true};
    bool autoApply_ = false;
    // While a preset fills the fields one by one, their checks wait for the last one.
    bool fillingFields_ = false;
};

}  // namespace quarnel
