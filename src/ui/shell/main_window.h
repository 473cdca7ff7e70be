#pragma once
// The main window: owns the editor state, the menus, the modes and the other windows.

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "core/editor/editor_state.h"
#include "core/editor/terrain_pick_cache.h"
#include "core/editor/shell_commands.h"
#include "core/editor/prefabs.h"
#include "core/platform/process_launcher.h"
#include "core/platform/settings.h"
#include "core/platform/sound_player.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QMenu;
class QSlider;
class QToolBar;
class QToolButton;

namespace quarnel {

class BrushToolBar;
class ColorPanel;
class EditControl;
class HeightPanel;
class SliderControl;
class TAboutBox;
class TConsoleFrame;
class TForm11;
class TForm4;
class TImportWizard;
class PictureCodec;
class THeightBasedLight;
class TTreeViewWindow;
class TSceneView;
struct tViewPointer;

struct EditorServices {
    Prompter& prompter;
    Settings& settings;
    ProcessLauncher& launcher;
    SoundPlayer& sound;
};

class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    TForm2(std::unique_ptr<EditorState> state, EditorServices services, TConsoleFrame& console);
    ~TForm2() override;

    void InitEdit();
    void MapOpen();
    void MapClose();
    void UpdateModePanels();
    // Shows the state's caption and the layout of an open or closed map.
    void ApplyLayout();
    // The mode button or F1-F5.
    void SelectModeClick(tEditMode mode);

    EditorState& State() { return *state_; }
    // The entry `entry` of the menu `menu`, by their captions; nullptr when there is none.
    QAction* FindAction(const QString& menu, const QString& entry) const;
    QMenu* Menu(const QString& title) const;
    QMenu* PrefabMenu() const { return prefabMenu_; }
    QMenu* ObjectPopupMenu() const { return objectPopup_; }
    QMenu* SpecialPropertiesMenu() const { return specialMenu_; }
    QToolButton* ModeButton(tEditMode mode) const;
    QWidget* ModePanel(tEditMode mode) const;
    QToolBar* LeftToolBar() const { return leftBar_; }
    QWidget* BottomPanel() const { return bottom_; }
    TSceneView* ViewPanel() const { return view_; }
    TTreeViewWindow* MapTreeWindow() const { return mapTree_.get(); }
    TTreeViewWindow* MissionTreeWindow() const { return missionTree_.get(); }
    TForm11* MissionsWindow() const { return missions_.get(); }
    TForm4* TerrainHeaderWindow() const { return terrainHeader_.get(); }
    TImportWizard* ImportWizardWindow() const { return importWizard_.get(); }
    THeightBasedLight* LightingWindow() const { return lighting_.get(); }
    TConsoleFrame& Console() const { return console_; }

    // Opens the package given on the command line as "Open map..." would after choosing it.
    void OpenPackageFile(const std::string& path);
    void UpdateTerrainHeader();

    // Commands of the menus.
    void CloseMapClick();
    void ClearObjectsClick();
    void MapTreeViewClick();
    void MissionTreeViewClick();
    void MissionsClick();
    void DisplayNonErrorMessagesClick();
    void ShowConsoleClick();
    void AboutClick();
    void TerrainHeaderClick();
    // "Clear terrain": the "New terrain" dialog and a fresh grid of its size and outline.
    void ClearTerrainClick();
    // "Terrain import wizard...": the wizard on a copy of the grid, which replaces the grid after OK.
    void TerrainImportWizardClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildBottomPanel();
    void BuildPrefabMenu(QMenu* menu, const std::vector<tPrefabEntry>& entries);
    QAction* AddEntry(QMenu* menu, const QString& text, std::function<void()> action = {},
                      const QKeySequence& key = {});
    QAction* AddCheck(QMenu* menu, const QString& text, bool checked, std::function<void(bool)> action = {},
                      const QKeySequence& key = {});
    void FindModManagerFolder();
    void ShowModes();
    // The pointer over the view in the height, light or triangle mode: one brush step, then a redraw.
    void TerrainBrushMove(const tViewPointer& pointer);
    // Runs a menu command: the map objects tree view lets go of the world tree first (the command may
    // replace or reshape it) and is bound again afterwards; errors end in the error box; the view redraws.
    void RunCommand(const std::function<void()>& command);

    std::unique_ptr<EditorState> state_;
    EditorServices services_;
    TConsoleFrame& console_;

    TSceneView* view_ = nullptr;
    QToolBar* leftBar_ = nullptr;
    QWidget* bottom_ = nullptr;
    std::map<tEditMode, QWidget*> modePanels_;
    std::map<tEditMode, QToolButton*> modeButtons_;
    std::map<tEditMode, QAction*> modeActions_;
    QButtonGroup* modeGroup_ = nullptr;
    std::vector<QAction*> mapDependent_;
    QMenu* objectPopup_ = nullptr;
    QMenu* prefabMenu_ = nullptr;
    QMenu* specialMenu_ = nullptr;
    std::vector<QWidget*> objectPanelControls_;
    QWidget* objectTypeField_ = nullptr;

    // The adapters of the tool panels' controls and the panels' logic over them.
    std::vector<std::unique_ptr<EditControl>> fields_;
    std::vector<std::unique_ptr<SliderControl>> sliders_;
    std::unique_ptr<BrushToolBar> brushBar_;
    std::unique_ptr<HeightPanel> heightPanel_;
    std::unique_ptr<ColorPanel> colorPanel_;

    std::unique_ptr<PictureCodec> pictures_;
    std::unique_ptr<TAboutBox> about_;
    // The brushes' pick hierarchy over the session's terrain.
    std::unique_ptr<tTerrainPickCache> pickCache_;
    std::unique_ptr<TImportWizard> importWizard_;
    std::unique_ptr<TTreeViewWindow> missionTree_;
    std::unique_ptr<TForm11> missions_;
    std::unique_ptr<TForm4> terrainHeader_;
    std::unique_ptr<THeightBasedLight> lighting_;
    std::unique_ptr<TTreeViewWindow> mapTree_;
};

}  // namespace quarnel
