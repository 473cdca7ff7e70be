#include "ui/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/editor/brush_step.h"
#include "core/editor/closing_prompt.h"
#include "core/editor/map_commands.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/gmm_launch.h"
#include "core/editor/new_map_from_terrain.h"
#include "core/editor/package_open.h"
#include "core/editor/picture_commands.h"
#include "core/editor/recent_maps.h"
#include "core/editor/shell_commands.h"
#include "core/editor/terrain_commands.h"
#include "core/terrain/color_panel.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/height_panel.h"
#include "images/qimage_codec.h"
#include "ui/objects/object_editing.h"
#include "ui/objects/object_panel.h"
#include "ui/platform/qt_text.h"
#include "ui/platform/window_fit.h"
#include "ui/shell/about_box.h"
#include "ui/shell/color_tool_panel.h"
#include "ui/shell/console_frame.h"
#include "ui/shell/height_tool_panel.h"
#include "ui/shell/history_menu.h"
#include "ui/shell/history_panel.h"
#include "ui/shell/menu_layout.h"
#include "ui/shell/mode_bar.h"
#include "ui/shell/mode_info.h"
#include "ui/shell/recent_maps_menu.h"
#include "ui/shell/tool_panels.h"
#include "ui/terrain/heightbased_lighting_dialog.h"
#include "ui/terrain/import_wizard_dialog.h"
#include "ui/terrain/new_terrain_dialog.h"
#include "ui/treeedit/terrain_header_window.h"
#include "ui/treeedit/tree_view_window.h"
#include "ui/view/renderer_menu.h"
#include "ui/platform/progress_task.h"
#include "ui/view/scene_view.h"
#include "ui/worldfile/missions_window.h"

namespace quarnel {

namespace {

// The real prompter, except that the first file to open is already chosen.
class ChosenFilePrompter : public Prompter {
public:
    ChosenFilePrompter(Prompter& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
    DialogButton ShowMessage(const MessageBoxRequest& request) override { return inner_.ShowMessage(request); }
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override {
        if (!path_.empty()) return std::exchange(path_, std::string());
        return inner_.ChooseOpenFile(request);
    }
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override {
        return inner_.ChooseSaveFile(request);
    }
    std::optional<SaveFileChoice> ChooseSaveFileAndType(const FileDialogRequest& request) override {
        return inner_.ChooseSaveFileAndType(request);
    }
    ListDialogResult ShowFileList(const ListDialogRequest& request) override { return inner_.ShowFileList(request); }
    DialogOutcome ShowMapNames(MapNamesModel& model) override { return inner_.ShowMapNames(model); }

private:
    Prompter& inner_;
    std::string path_;
};

}  // namespace

TForm2::TForm2(std::unique_ptr<EditorState> state, EditorServices services, TConsoleFrame& console)
    : state_(std::move(state)),
      services_(services),
      console_(console),
      menus_(this),
      runner_(services_.prompter),
      changes_(state_->Session, [this](const tMapChanges& changes) { MapChanged(changes); }),
      pictures_(std::make_unique<QtPictureCodec>()) {
    state_->LayoutChanged = [this] { ApplyLayout(); };
    state_->DeselectObject = [this] { state_->Deselect(); };
    state_->SetMinimised = [this](bool minimised) { minimised ? showMinimized() : showNormal(); };
    state_->TerrainNotifications.HeaderChanged = [this] { UpdateTerrainHeader(); };
    state_->ClearTerrain = [this] { ClearTerrainClick(); };
    setWindowTitle(ToQt(state_->Caption));
    // At a large display scale 1024 x 768 logical pixels can be more than the screen holds.
    ResizeToFit(*this, {1024, 768});
    BuildMainMenus(menus_, menuBar(), state_->Build);

    view_ = new TSceneView(*state_, services_.prompter);
    toolPanels_ = new ToolPanels(state_->Tools);
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_, 1);
    column->addWidget(toolPanels_);
    setCentralWidget(central);
    // The status bar is there from the start: made by the first brush step's message, it would shrink
    // the view in the middle of a stroke (a frame more, and the positions queued meanwhile meet another
    // projection).
    statusBar();
    modeBar_ = new ModeBar(state_->Tools, this);
    addToolBar(Qt::LeftToolBarArea, modeBar_);
    modeBar_->ModeClicked = [this](tEditMode mode) { SelectModeClick(mode); };
    state_->TerrainNotifications.HeightRangeChanged = [this](float low, float high) {
        toolPanels_->Height().Logic().HeightRangeChanged(low, high);
    };

    about_ = std::make_unique<TAboutBox>(services_.sound, this);
    pickCache_ = std::make_unique<tTerrainPickCache>(state_->Session);
    state_->LongTask = [this](const std::string& caption, const std::function<void()>& work) {
        RunWithProgress(this, ToQt(caption), work);
    };
    viewTerrainEvents_ = std::make_unique<tMapSubscription>(state_->Session, [this](const tMapChanges& changes) {
        for (const tMapChange& change : changes) {
            if (change.Kind == tMapChangeKind::GridRegion) view_->TerrainChanged(change.Region);
            if (change.Kind != tMapChangeKind::WholeTerrain) continue;
            view_->TerrainReplaced();
            // The pick hierarchy of the new grid is built once the change is through (25-50 ms at 4096 x
            // 4096), not at the first brush step of a stroke, which would then answer that late.
            QTimer::singleShot(0, this, [this] { pickCache_->Current(); });
        }
    });
    importWizard_ = std::make_unique<TImportWizard>(*pictures_, services_.prompter, this);
    missionTree_ = std::make_unique<TTreeViewWindow>(TTreeViewWindow::Kind::Mission, services_.prompter);
    missionTree_->Watch(state_->Session);
    missions_ = std::make_unique<TForm11>(*state_, services_.prompter, *missionTree_);
    missions_->OpenMissionTree = [this] { MissionTreeViewClick(); };
    // Every relight is told to the session as grid changes (after a stroke step and in the lighting
    // window alike), which bring the view's arrays up to date: only those need drawing.
    lighting_ = std::make_unique<THeightBasedLight>(*state_, services_.prompter, [this] { view_->DrawTerrainChanges(); });
    view_->TerrainMove = [this](const tViewPointer& pointer) { TerrainBrushMove(pointer); };
    runner_.BeforeCommand = [this] {
        // A stroke still open ends before any other command.
        state_->Session.CloseOpenStep();
    };
    view_->GestureEnded = [this] { EndStroke(state_->Session); };
    historyMenu_ = new HistoryMenu(menus_, state_->Session, runner_, this);
    historyPanel_ = new HistoryPanel(state_->Session, runner_, this);
    addDockWidget(Qt::RightDockWidgetArea, historyPanel_);
    historyPanel_->hide();
    menus_.OnToggled(CommandId::HistoryPanel, this, [this](bool on) { historyPanel_->setVisible(on); });
    // Closing the dock with its own button unchecks the entry.
    connect(historyPanel_->toggleViewAction(), &QAction::toggled, Action(CommandId::HistoryPanel),
            &QAction::setChecked);
    runner_.AfterCommand = [this] {
        // The map objects tree view follows the session's changes; it is bound once objects are loaded.
        if (mapTree_) {
            const tTreeHandle world = WorldTreeHandle();
            if (!world) {
                if (mapTree_->Wrapper()) mapTree_->Unbind();
            } else if (!mapTree_->Wrapper() || mapTree_->Wrapper()->Root().Item != world.Item) {
                mapTree_->Bind(world);
            }
        }
        ApplyLayout();
        view_->Draww();
    };
    ConnectCommands();
    new RecentMapsMenu(menus_.Menu(MenuId::RecentMaps), services_.settings, state_->Sink,
                       [this](const std::string& path) { OpenPackageFile(path); });
    ConnectRendererMenu(menus_, *this, *view_, services_.prompter);
    objects_ = std::make_unique<TObjectEditing>(*state_, *view_, toolPanels_->Object(), menus_, runner_,
                                                services_.prompter, services_.sound, *this, pickCache_.get());
    // The boxes of start-up already show the window in its "no map" layout.
    ApplyLayout();
}

TForm2::~TForm2() {
    // The view loses its focus while it is destroyed, after this window has stopped being a TForm2.
    view_->GestureEnded = {};
    // The panels' logic goes before the editor state it works on.
    state_->TerrainNotifications.HeightRangeChanged = {};
    state_->LongTask = {};
    // The windows that watch the session go before it.
    delete historyPanel_;
    delete historyMenu_;
    delete modeBar_;
    // Object editing lets go of the panel's fields before the panel goes.
    objects_.reset();
    delete toolPanels_;
    lighting_.reset();
    // The windows bound to the trees go before the trees.
    mapTree_.reset();
    missions_.reset();
    missionTree_.reset();
}

void TForm2::BuildPrefabMenu(QMenu* menu, const std::vector<tPrefabEntry>& entries) {
    for (const tPrefabEntry& entry : entries) {
        const QString caption = ToQt(entry.Caption);
        if (!entry.Children.empty()) {
            QMenu* sub = menu->addMenu(caption);
            BuildPrefabMenu(sub, entry.Children);
            continue;
        }
        QAction* action = menu->addAction(caption);
        action->setEnabled(entry.Enabled);
        if (entry.Creator) {
            action->setData(QVariant::fromValue(QPoint(entry.Creator->ObjectType, entry.Creator->AIMode)));
        }
    }
}

void TForm2::FindModManagerFolder() {
    if (const std::string folder = ModManagerFolder(services_.settings); !folder.empty()) {
        state_->Files.ModpacksFolder = folder + "Modpacks";
    } else if (IsLite(state_->Build)) {
        services_.prompter.Tell("Error",
                                "Warning: GMM is not installed. You can get the Giants Mod Manager from the Giants "
                                "community site at https://www.giantswd.org.",
                                MessageKind::Error);
    }
}

void TForm2::InitEdit() {
    // The prefab submenu.
    if (const auto prefabs = ReadPrefabs(state_->ProgramFolder / "prefabs.txt")) {
        BuildPrefabMenu(PrefabMenu(), *prefabs);
    } else {
        services_.prompter.Tell("Error", kPrefabsMissingText, MessageKind::Error);
    }
    FindModManagerFolder();
    state_->Session.History.SetMemoryBudget(UndoMemoryBudget(services_.settings));
    if (state_->ShowNonErrorMessages()) state_->Sink.WriteMessage("Indexing GZP files...");
    MapClose();
    state_->Files.Game.GZPIndexer(services_.settings, services_.prompter, state_->Build);
    SetDefaultTerrain(state_->Session.Terrain, state_->Session.TerrainHeader);
    state_->Session.Changed(tMapChange::Terrain());
    // The leaf editors: the terrain header window and the map objects tree view, both hidden.
    terrainHeader_ = std::make_unique<TForm4>();
    // The terrain header window stays empty until a terrain is decoded.
    mapTree_ = std::make_unique<TTreeViewWindow>(TTreeViewWindow::Kind::MapObjects, services_.prompter);
    mapTree_->Watch(state_->Session, [this] { return WorldTreeHandle(); });
    SelectModeClick(tEditMode::emCamera);
    // A missing MapObj.txt is reported and start-up goes on without simple models.
    RunCommand([this] {
        ReadMapObj(state_->ProgramFolder / "MapObj.txt", state_->Files.SimpleModels, services_.prompter);
    });
    state_->Files.LightingPresets = LoadLightingPresets(state_->ProgramFolder, state_->Sink, state_->UserFolder);
    state_->Deselect();
    console_.hide();
    state_->EditorReady = true;
}

void TForm2::MapOpen() { quarnel::MapOpen(*state_); }

void TForm2::MapClose() { quarnel::MapClose(*state_); }

void TForm2::ApplyLayout() {
    const bool open = state_->Session.Document.IsOpen;
    modeBar_->setVisible(open);
    toolPanels_->setVisible(open);
    menus_.ShowMapItems(open);
    view_->SetPictureVisible(!open);
    if (open) UpdateModePanels();
    setWindowTitle(ToQt(state_->Caption));
}

void TForm2::ShowModes() {
    const tEditMode mode = state_->Mode;
    modeBar_->ShowMode(mode);
    for (const ModeInfo& info : kModes) {
        if (info.Mode == mode) Action(info.Command)->setChecked(true);
    }
}

void TForm2::UpdateModePanels() { toolPanels_->ShowMode(state_->Mode); }

void TForm2::SelectModeClick(tEditMode mode) {
    // A mode change ends the stroke of the mode before.
    state_->Session.CloseOpenStep();
    const tTreeWindows windows{mapTree_ && mapTree_->isVisible(), missionTree_->isVisible()};
    SelectMode(*state_, mode, windows, services_.prompter);
    // A mode change deselects; the panel lets go of the object too.
    if (objects_ && !state_->Selection.ObjectSelected) objects_->Editor().ClearMapObject();
    ShowModes();
    UpdateModePanels();
}

void TForm2::TerrainBrushMove(const tViewPointer& pointer) {
    const tBrushPointer brush{pointer.X,       pointer.Y,      pointer.Buttons.Left, pointer.Buttons.Right,
                              view_->width(), view_->height()};
    // Press to release is one stroke: one step of the history. Without a button the brush only reports.
    const bool painting = pointer.Buttons.Left || pointer.Buttons.Right;
    const tBrushStep step =
        painting ? StrokeStep(state_->Session, state_->Mode, state_->Tools, view_->Camera(), brush,
                              [this](const tGridRegion& region) { lighting_->Logic().HeightStroke(region); },
                              pickCache_.get())
                 : BrushStep(state_->Session.Terrain, state_->Mode, state_->Tools, view_->Camera(), brush,
                             pickCache_.get());
    if (step.PickedHeight) toolPanels_->Height().Logic().ShowPickedHeight(*step.PickedHeight);
    if (step.PickedColor) toolPanels_->Color().Logic().SetBrushColor(*step.PickedColor);
    if (step.Status) statusBar()->showMessage(ToQt(*step.Status));
    // The stroke told the session what it changed; the view's arrays heard it from there.
    if (step.Redraw()) view_->DrawTerrainChanges();
}

tTreeHandle TForm2::WorldTreeHandle() const {
    if (!state_->ObjectsLoaded || !state_->Session.WorldRoot) return {};
    return HandleOf(state_->Session.WorldRoot.get());
}

void TForm2::MapChanged(const tMapChanges& changes) {
    for (const tMapChange& change : changes) {
        // An undone or redone terrain brings its header back; a window that no decode has filled yet
        // stays empty.
        if (change.Kind == tMapChangeKind::WholeTerrain && terrainHeader_ &&
            !terrainHeader_->ValueList().Rows().empty()) {
            UpdateTerrainHeader();
            break;
        }
    }
    // Changes of the grid alone redraw just what they can touch (the view's arrays heard of them).
    const bool gridOnly =
        !changes.empty() && std::all_of(changes.begin(), changes.end(), [](const tMapChange& change) {
            return change.Kind == tMapChangeKind::GridRegion;
        });
    if (gridOnly) {
        view_->DrawTerrainChanges();
    } else {
        view_->Draww();
    }
}

QToolButton* TForm2::ModeButton(tEditMode mode) const { return modeBar_->Button(mode); }
QWidget* TForm2::ModePanel(tEditMode mode) const { return toolPanels_->Panel(mode); }
QToolBar* TForm2::LeftToolBar() const { return modeBar_; }
QWidget* TForm2::BottomPanel() const { return toolPanels_; }

void TForm2::CloseMapClick() {
    RunCommand([this] {
        if (ClosingPrompt(*state_, services_.prompter, CloseTrigger::CloseMap)) MapClose();
    });
}

void TForm2::closeEvent(QCloseEvent* event) {
    bool close = false;
    RunCommand([&] { close = ClosingPrompt(*state_, services_.prompter, CloseTrigger::Exit); });
    if (!close) {
        event->ignore();
        return;
    }
    event->accept();
    // The other windows are top-level too; closing the main window ends the program.
    QCoreApplication::quit();
}

void TForm2::ClearObjectsClick() {
    RunCommand([this] { ClearObjects(*state_); });
}

void TForm2::OpenPackageFile(const std::string& path) {
    ChosenFilePrompter prompter(services_.prompter, path);
    RunCommand([&] {
        Open1Click(*state_, prompter);
        NoteRecentMap(*state_, services_.settings);
    });
}

void TForm2::NewMapFromTerrainFile(const std::string& path) {
    RunCommand([&] { NewMapFromTerrain(*state_, services_.prompter, path); });
}

void TForm2::UpdateTerrainHeader() {
    if (!terrainHeader_) return;
    TTrueValueListEditor& list = terrainHeader_->ValueList();
    list.ClearRows();
    for (const tTerrainHeaderRow& row : TerrainHeaderRows(state_->Session.TerrainHeader)) {
        if (row.Real) {
            list.AddSingleRow(row.Name, row.Single);
        } else {
            list.AddInt32Row(row.Name, row.Integer);
        }
    }
}

void TForm2::ClearTerrainClick() {
    TNewMapDialog dialog(services_.prompter, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const NewTerrainSize size = dialog.Size();
    const int holes = RunClearTerrain(state_->Session, size, dialog.Shape());
    for (int i = 0; i < holes; ++i) services_.prompter.Tell("Error", kShapeProblemMessage, MessageKind::Error);
}

void TForm2::TerrainImportWizardClick() {
    TMap grid = state_->Session.Terrain;
    if (!importWizard_->Execute(grid)) return;
    RunCommand([&] { TakeImportedTerrain(*state_, std::move(grid)); });
}

void TForm2::TerrainHeaderClick() {
    if (services_.prompter.Ask("Question", kTerrainHeaderQuestion, {DialogButton::Ok, DialogButton::Cancel}) ==
        DialogButton::Cancel) {
        return;
    }
    terrainHeader_->show();
    terrainHeader_->raise();
}

void TForm2::MapTreeViewClick() {
    const tMapTreeGate gate = MapTreeViewGate(*state_, mapTree_->isVisible(), services_.prompter);
    if (gate.Rebuild && mapTree_->Wrapper()) mapTree_->Wrapper()->Rebuild();
    if (!gate.Show) return;
    mapTree_->show();
    mapTree_->raise();
}

void TForm2::MissionTreeViewClick() {
    if (!MissionTreeViewGate(*state_, services_.prompter)) return;
    missionTree_->show();
    missionTree_->raise();
}

void TForm2::MissionsClick() {
    missions_->show();
    missions_->raise();
}

void TForm2::DisplayNonErrorMessagesClick() {
    state_->Sink.ShowNonErrorMessages = Action(CommandId::DisplayNonErrorMessages)->isChecked();
}

void TForm2::ShowConsoleClick() {
    console_.show();
    console_.raise();
}

void TForm2::AboutClick() {
    const auto sound = state_->Files.Game.FindBelowGameFolder("Stream\\Intro_island\\Intro_island.wav");
    about_->ShowWithSound(sound ? sound->string() : std::string());
}

}  // namespace quarnel
