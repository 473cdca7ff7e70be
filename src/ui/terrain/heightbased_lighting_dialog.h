#pragma once
// "Height-based light": the level rows, the sun and sky controls and the presets over the panel logic.
// Modeless; it lives for the whole run, so a height stroke can ask it to relight.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"
#include "core/terrain/heightbased_light_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quarnel {

class LineEditControl;
class PressFrame;

class THeightBasedLight : public QDialog {
    Q_OBJECT
public:
    // `redraw` redraws the 3D view after a relighting; `prompter` reports what "Save preset..." cannot do.
    THeightBasedLight(EditorState& state, Prompter& prompter, std::function<void()> redraw, QWidget* parent = nullptr);
    ~THeightBasedLight() override;

    HeightBasedLightPanel& Logic() { return *logic_; }
    // The colour dialog, starting at a colour; nothing when cancelled. Replaceable for tests.
    std::function<std::optional<std::uint32_t>(std::uint32_t)> ChooseColor;
    // Asks for the name of a preset to save; nothing when cancelled. Replaceable for tests.
    std::function<std::optional<std::string>()> AskPresetName;

    QLineEdit* LevelField(int level) const { return fields_[level]; }
    QRadioButton* LevelButton(int level) const { return buttons_[level]; }
    PressFrame* LevelColorPanel(int level) const { return levelColors_[level]; }
    QCheckBox* SunAndSkyBox() const { return sunAndSky_; }
    QCheckBox* AutoApplyBox() const { return autoApply_; }
    PressFrame* SunDirectionPicture() const { return directionPicture_; }
    PressFrame* SunHeightPicture() const { return heightPicture_; }
    QLabel* DirectionMarker() const { return directionMarker_; }
    QLabel* HeightMarker() const { return heightMarker_; }
    // Sun, sky, top.
    PressFrame* LightPanel(int index) const { return lightPanels_[index]; }
    QPushButton* LoadPresetButton() const { return loadPreset_; }
    QMenu* PresetMenu() const { return presetMenu_; }
    QPushButton* SavePresetButton() const { return savePreset_; }

    // "Load preset...": the preset names in a popup menu at the mouse.
    void LoadPresetClick();
    // "Save preset...": asks for a name and appends the window's levels (and sun and sky when they are
    // on) to the user's UserLighting.txt; the preset menu lists it at once.
    void SavePresetClick();
    // Shows the settings in the rows, panels, boxes and markers (after a preset).
    void ShowSettings();
    void PlaceSun();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a change of the settings; the relighting it makes is a step of the map's history.
    void Relit(const std::function<void()>& change);
    void ShowLevelCount(int count);
    void ShowSunAndSky(bool enabled);
    void ChooseInto(PressFrame* panel, std::uint32_t current, const std::function<void(std::uint32_t)>& chosen);

    EditorState& state_;
    Prompter& prompter_;
    std::array<QLineEdit*, kLightingLevels> fields_{};
    std::array<QRadioButton*, kLightingLevels> buttons_{};
    std::array<PressFrame*, kLightingLevels> levelColors_{};
    QCheckBox* sunAndSky_ = nullptr;
    QCheckBox* autoApply_ = nullptr;
    PressFrame* directionPicture_ = nullptr;
    PressFrame* heightPicture_ = nullptr;
    QLabel* directionMarker_ = nullptr;
    QLabel* heightMarker_ = nullptr;
    std::array<PressFrame*, 3> lightPanels_{};
    QPushButton* loadPreset_ = nullptr;
    QPushButton* savePreset_ = nullptr;
    QMenu* presetMenu_ = nullptr;
    // Declared before the logic, so they outlive it.
    std::array<std::unique_ptr<LineEditControl>, kLightingLevels> adapters_;
    std::unique_ptr<HeightBasedLightPanel> logic_;
};

}  // namespace quarnel
