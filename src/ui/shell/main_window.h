#pragma once
// The main window: owns the editor state and lays out the menus, the mode bar, the view and the tool
// panels; the other windows are its own too. Its menu commands are connected in main_window_commands.cpp.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "core/editor/editor_state.h"
#include "core/editor/terrain_pick_cache.h"
#include "core/editor/prefabs.h"
#include "core/platform/process_launcher.h"
#include "core/platform/settings.h"
#include "core/platform/sound_player.h"
#include "ui/shell/command_id.h"
#include "ui/shell/command_runner.h"
#include "ui/shell/main_menus.h"

class QMenu;
class QToolBar;
class QToolButton;

namespace quarnel {

class PictureCodec;
class TAboutBox;
class TConsoleFrame;
class TForm11;
class TForm4;
class TImportWizard;
class THeightBasedLight;
class TTreeViewWindow;
class TObjectEditing;
class TSceneView;
class HistoryMenu;
class HistoryPanel;
class ModeBar;
class ToolPanels;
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
    MainMenus& Menus() { return menus_; }
    // The menu entry of a command; nullptr when this build configuration has none.
    QAction* Action(CommandId id) const { return menus_.Action(id); }
    QMenu* PrefabMenu() const { return menus_.Menu(MenuId::Prefabs); }
    QMenu* ObjectPopupMenu() const { return menus_.Menu(MenuId::ObjectPopup); }
    QMenu* SpecialPropertiesMenu() const { return menus_.Menu(MenuId::SpecialProperties); }
    QToolButton* ModeButton(tEditMode mode) const;
    QWidget* ModePanel(tEditMode mode) const;
    QToolBar* LeftToolBar() const;
    QWidget* BottomPanel() const;
    HistoryPanel* History() const { return historyPanel_; }
    TSceneView* ViewPanel() const { return view_; }
    TObjectEditing* ObjectEditing() const { return objects_.get(); }
    TTreeViewWindow* MapTreeWindow() const { return mapTree_.get(); }
    TTreeViewWindow* MissionTreeWindow() const { return missionTree_.get(); }
    TForm11* MissionsWindow() const { return missions_.get(); }
    TForm4* TerrainHeaderWindow() const { return terrainHeader_.get(); }
    TImportWizard* ImportWizardWindow() const { return importWizard_.get(); }
    THeightBasedLight* LightingWindow() const { return lighting_.get(); }
    TConsoleFrame& Console() const { return console_; }

    // Opens the package given on the command line as "Open map..." would after choosing it.
    void OpenPackageFile(const std::string& path);
    // A terrain given on the command line: "New map..." with that terrain.
    void NewMapFromTerrainFile(const std::string& path);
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
    // Connects every menu entry this window runs (main_window_commands.cpp).
    void ConnectCommands();
    void BuildPrefabMenu(QMenu* menu, const std::vector<tPrefabEntry>& entries);
    void FindModManagerFolder();
    void ShowModes();
    // The pointer over the view in the height, light or triangle mode: one brush step, then a redraw.
    void TerrainBrushMove(const tViewPointer& pointer);
    // The world tree while objects are loaded; empty otherwise.
    tTreeHandle WorldTreeHandle() const;
    // What a step of the map changed, after it was done, undone or redone.
    void MapChanged(const tMapChanges& changes);
    // Runs a menu command: the map objects tree view lets go of the world tree first (the command may
    // replace or reshape it) and is bound again afterwards; errors end in the error box; the view redraws.
    void RunCommand(const std::function<void()>& command) { runner_.Run(command); }

    std::unique_ptr<EditorState> state_;
    EditorServices services_;
    TConsoleFrame& console_;
    MainMenus menus_;
    CommandRunner runner_;

    TSceneView* view_ = nullptr;
    ModeBar* modeBar_ = nullptr;
    ToolPanels* toolPanels_ = nullptr;
    HistoryMenu* historyMenu_ = nullptr;
    HistoryPanel* historyPanel_ = nullptr;
    // The windows that show the map follow its changes.
    tMapSubscription changes_;

    std::unique_ptr<PictureCodec> pictures_;
    std::unique_ptr<TAboutBox> about_;
    // The brushes' pick hierarchy over the session's terrain.
    std::unique_ptr<tTerrainPickCache> pickCache_;
    // Tells the view's terrain arrays what the session changed.
    std::unique_ptr<tMapSubscription> viewTerrainEvents_;
    std::unique_ptr<TImportWizard> importWizard_;
    std::unique_ptr<TTreeViewWindow> missionTree_;
    std::unique_ptr<TForm11> missions_;
    std::unique_ptr<TForm4> terrainHeader_;
    std::unique_ptr<THeightBasedLight> lighting_;
    std::unique_ptr<TTreeViewWindow> mapTree_;
    std::unique_ptr<TObjectEditing> objects_;
};

}  // namespace quarnel
