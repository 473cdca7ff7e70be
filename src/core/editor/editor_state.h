#pragma once
// The one editor state of a run: what the main window owns and every command reads and changes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/data/schemas.h"
#include "core/data/tree_manager.h"
#include "core/package/map_document.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"
#include "core/platform/prompter.h"
#include "core/worldfile/missions.h"

namespace quarnel {

enum class tEditMode { emCamera, emHeight, emLight, emTriangle, emObject };

struct tViewFlags {
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    bool DrawRealObjects = false;
};

// The values of the side and bottom tool panels.
struct tToolValues {
    float MinimumHeight = -40;
    float MaximumHeight = 1000;
    float CurrentHeight = -40;
    int BrushSize = 2;
    float BrushAlpha = 1.0f;
    float FieldOfView = 65;
};

struct EditorState {
    EditorState(quarnel::Features features, std::filesystem::path programFolder, quarnel::Schemas schemas,
                MessageSink& sink)
        : Features(features), ProgramFolder(std::move(programFolder)), Schemas(std::move(schemas)), Sink(sink) {}

    quarnel::Features Features;
    std::filesystem::path ProgramFolder;  // the data files beside the program are read from here
    quarnel::Schemas Schemas;
    MessageSink& Sink;  // the console; it holds ShowNonErrorMessages

    tMapDocument MapDocument;
    tTree WorldRoot;
    // A world-objects file has been read into WorldRoot (the map objects tree view is bound to it).
    bool ObjectsLoaded = false;
    tMissions Missions;

    bool ObjectSelected = false;
    tNode* SelectedObject = nullptr;

    tEditMode Mode = tEditMode::emCamera;
    tViewFlags View;
    tToolValues Tools;
    std::string OpenMapFolder;  // where the open-map dialog starts; the mod manager's "Modpacks" folder
    std::string ImportFolder;   // where the terrain and world-objects import dialogs start
    std::filesystem::path GameFolder;
    bool EditorReady = false;

    bool ShowNonErrorMessages() const { return Sink.ShowNonErrorMessages; }
    int CurrentMission() const { return Missions.CurrentMission; }
    void Deselect() {
        ObjectSelected = false;
        SelectedObject = nullptr;
    }
};

inline constexpr const char* kInitialCaption = "Quarnel 5.4 buggy non-public preview edition";
// The window caption once a package path is known.
std::string PackageCaption(std::string_view packagePath);

// Which tree-view windows are on screen; the object mode is refused while they are.
struct tTreeWindows {
    bool MapTreeVisible = false;
    bool MissionTreeVisible = false;
};

// Selects `requested`, deselecting the selected object first. The object mode is refused (boxes through
// `prompter`, the camera mode selected instead) while no objects are loaded or a tree view is visible.
// Returns the mode now current.
tEditMode SelectMode(EditorState& state, tEditMode requested, const tTreeWindows& windows, Prompter& prompter);

// The commands that would drop the open map.
enum class tCloseTrigger { NewOrOpen, CloseMap, MainWindow };
enum class tSaveOutcome { Saved, Cancelled, Failed };

// Asks "Save map before closing?" while a map is open and acts on the answer; true when the command may go
// on. `save` is SaveMap for NewOrOpen and the "Save map" command otherwise. A save that failed keeps the
// map (a cancelled save-as dialog does not).
bool ConfirmClosing(const EditorState& state, tCloseTrigger trigger, Prompter& prompter,
                    const std::function<tSaveOutcome()>& save);

// The gate of "Map objects tree view...".
struct tMapTreeGate {
    bool Rebuild = false;  // rebuild the window's tree before it is shown
    bool Show = false;
};
tMapTreeGate MapTreeViewGate(const EditorState& state, bool windowVisible, Prompter& prompter);
// The gate of "Mission objects tree view...": true when the window may be shown.
bool MissionTreeViewGate(const EditorState& state, Prompter& prompter);

// "Clear objects": the world tree gets a fresh, empty "<Objects>".
void ClearObjects(EditorState& state);

}  // namespace quarnel
