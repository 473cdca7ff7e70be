// The main window's menu commands: each entry connected to its core flow, run through the command runner.

#include <QDialog>

#include "core/editor/closing_prompt.h"
#include "core/editor/map_commands.h"
#include "core/editor/package_open.h"
#include "core/editor/package_save.h"
#include "core/editor/picture_commands.h"
#include "core/editor/recent_maps.h"
#include "core/editor/shell_commands.h"
#include "core/editor/terrain_commands.h"
#include "core/terrain/reshape.h"
#include "ui/shell/main_window.h"
#include "ui/shell/mode_info.h"
#include "ui/terrain/heightbased_lighting_dialog.h"
#include "ui/terrain/reshape_dialogs.h"
#include "ui/view/scene_view.h"

namespace quarnel {

// Called once from the constructor, after the view and lighting window exist, because the view
// flags and the lighting entry use them when they fire. The handlers outlive this call. Capturing
// these locals by reference still works because each is itself a reference to an object the window
// or its services hold; a local held by value would dangle after the return.
void TForm2::ConnectCommands() {
    EditorState& state = *state_;
    Prompter& prompter = services_.prompter;
    PictureCodec& pictures = *pictures_;
    // An entry whose whole command is one core call.
    const auto run = [this](CommandId id, std::function<void()> command) {
        // The connection owns its copy of the command, so it can run on each trigger. RunCommand
        // adds the runner's work around it: an open brush stroke is closed first, and afterwards
        // the layout is applied and the view redrawn.
        menus_.OnTriggered(id, this, [this, command = std::move(command)] { RunCommand(command); });
    };
    // Without the runner, for entries that only show a window or change a mode, and for handlers
    // that call RunCommand themselves once their question or dialog is done.
    const auto on = [this](CommandId id, std::function<void()> command) {
        menus_.OnTriggered(id, this, std::move(command));
    };

    run(CommandId::NewMap, [&] { New1Click(state, prompter); });
    Settings& settings = services_.settings;
    // NoteRecentMap gets no result from the open flow; it follows whenever that returns and works
    // from the state. An exception skips it. OpenPackageFile uses the same pair.
    run(CommandId::OpenMap, [&] {
        Open1Click(state, prompter);
        NoteRecentMap(state, settings);
    });
    run(CommandId::SaveMap, [&] {
        Savemap1Click(state, prompter);
        NoteRecentMap(state, settings);
    });
    run(CommandId::SaveMapAs, [&] {
        Saveterrainas1Click(state, prompter);
        NoteRecentMap(state, settings);
    });
    run(CommandId::SaveAndLaunch, [this, &state, &prompter, &settings] {
        Save1Click(state, prompter, settings, services_.launcher);
        NoteRecentMap(state, settings);
    });
    on(CommandId::CloseMap, [this] { CloseMapClick(); });
    // ClearTerrainClick does not call RunCommand itself, unlike the handlers next to it, so the
    // runner is added here and its dialog opens inside the command.
    run(CommandId::ClearTerrain, [this] { ClearTerrainClick(); });
    on(CommandId::ClearObjects, [this] { ClearObjectsClick(); });
    on(CommandId::ImportWizard, [this] { TerrainImportWizardClick(); });
    run(CommandId::ImportTerrain, [&] { ImportTerrainClick(state, prompter); });
    run(CommandId::ImportObjects, [&] { objects1Click(state, prompter); });
    run(CommandId::ExportLightMap, [&] { ExportLightMapClick(state, prompter, pictures); });
    run(CommandId::ExportHeightMap, [&] { ExportHeightMapClick(state, prompter, pictures); });
    run(CommandId::ExportTriangleMap, [&] { ExportTriangleMapClick(state, prompter, pictures); });
    run(CommandId::ExportTerrain, [&] { ExportTerrainClick(state, prompter); });
    run(CommandId::ExportObjects, [&] { SaveObjectsClick(state, prompter); });
    run(CommandId::ExportAgspt, [&] { ExportAgsptClick(state, prompter, pictures); });
    // close() leads to closeEvent, which asks the closing prompt and may keep the window open.
    on(CommandId::Exit, [this] { close(); });

    // The view flags show at once: the next frame is drawn now.
    const auto viewFlag = [this](CommandId id, bool tViewFlags::*flag) {
        // The member pointer picks the flag: with &tViewFlags::DrawRealObjects, checking the entry
        // sets state_->View.DrawRealObjects to true.
        menus_.OnToggled(id, this, [this, flag](bool on) {
            state_->View.*flag = on;
            view_->Draww();
        });
    };
    viewFlag(CommandId::DrawRealObjects, &tViewFlags::DrawRealObjects);
    for (const ModeInfo& info : kModes) {
        const tEditMode mode = info.Mode;
        // The mode is captured by value, since the loop variable is gone by the time of the click.
        on(info.Command, [this, mode] { SelectModeClick(mode); });
    }
    viewFlag(CommandId::WorldObjectsVisible, &tViewFlags::WorldObjectsVisible);
    viewFlag(CommandId::MissionObjectsVisible, &tViewFlags::MissionObjectsVisible);

    on(CommandId::TerrainHeader, [this] { TerrainHeaderClick(); });
    on(CommandId::StretchMove, [this, &state, &prompter] {
        // The dialog is built anew for each click, on the current grid. It runs outside the
        // runner, so Cancel starts no command, and it stays alive while the command reads its
        // values.
        TStretchDialog dialog(state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) RunCommand([&] { RunStretch(state.Session, dialog.Values()); });
    });
    on(CommandId::Crop, [this, &state, &prompter] {
        TEdgesDialog dialog(TEdgesDialog::Kind::Crop, state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) RunCommand([&] { RunCrop(state.Session, dialog.Amounts()); });
    });
    on(CommandId::AddBorders, [this, &state, &prompter] {
        TEdgesDialog dialog(TEdgesDialog::Kind::AddBorders, state.Session.Terrain, prompter, this);
        if (dialog.exec() == QDialog::Accepted) {
            RunCommand([&] { RunAddBorders(state.Session, dialog.Amounts(), dialog.SolidBorder()); });
        }
    });
    on(CommandId::FixOpenEdges, [this, &state] {
        TFixEdgesDlg dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            RunCommand([&] { RunFixOpenEdges(state.Session, dialog.Level(), dialog.Edges()); });
        }
    });
    run(CommandId::SoftenNoEdges, [&] { RunSoftenMap(state.Session, false); });
    run(CommandId::SoftenWithEdges, [&] { RunSoftenMap(state.Session, true); });
    on(CommandId::AutomaticLighting, [this] {
        lighting_->show();
        lighting_->raise();
    });

    run(CommandId::MapNames, [&] { RunMapNames(state, prompter); });
    // mapTree_ is created in InitEdit, after this connection is made, so the handler looks it up
    // through the window when clicked.
    on(CommandId::MapTreeView, [this] { MapTreeViewClick(); });
    on(CommandId::Missions, [this] { MissionsClick(); });
    on(CommandId::MissionTreeView, [this] { MissionTreeViewClick(); });

    if (!IsLite(state.Build)) {
        run(CommandId::CreateInverseParabolicShape, [&] { RunInverseParabolicShape(state.Session); });
    }
    // The new value is not passed on: the handler reads it from the action, which is already
    // updated when toggled is emitted.
    menus_.OnToggled(CommandId::DisplayNonErrorMessages, this, [this](bool) { DisplayNonErrorMessagesClick(); });
    // Reads the same file into the same SimpleModels that InitEdit fills at start-up.
    run(CommandId::ReloadSimpleModels, [&] {
        ReloadMapObj(state.ProgramFolder / "MapObj.txt", state.Files.SimpleModels, prompter);
    });

    on(CommandId::ShowConsole, [this] { ShowConsoleClick(); });
    on(CommandId::About, [this] { AboutClick(); });
}

}  // namespace quarnel
