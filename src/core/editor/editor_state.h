#pragma once
// The editor state that the map commands read and change: the map document, the terrain grid, the world
// tree and the way to the game's files. One exists for the whole run; the windows show it.

#include <filesystem>
#include <functional>
#include <string>

#include "core/data/schemas.h"
#include "core/data/tree_manager.h"
#include "core/editor/edit_mode.h"
#include "core/game/game_files.h"
#include "core/models/map_obj_reader.h"
#include "core/package/map_document.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/lighting_presets.h"
#include "core/terrain/tmap.h"
#include "core/worldfile/missions.h"

namespace quarnel {

inline constexpr const char* kStartCaption = "Quarnel 5.4 buggy non-public preview edition";
inline constexpr const char* kCaptionPrefix = "Quarnel 5.4 - ";

struct EditorState {
    EditorState(const Schemas& schemas, MessageSink& sink, Features build = Features::Full)
        : WorldSchemas(schemas), Sink(sink), Build(build) {}

    const Schemas& WorldSchemas;
    MessageSink& Sink;
    Features Build;

    tMapDocument Document;
    TMap Terrain;
    tGTIHeader TerrainHeader = tGTIHeader::Default();
    GtiNotifications TerrainNotifications;
    tTree WorldRoot;
    // The "Map objects tree view" is bound to WorldRoot: objects are loaded.
    bool ObjectsLoaded = false;

    // The game's installation folder and the index of its archives.
    GameFiles Game;

    // Where the open-map dialog starts (the mod manager's "Modpacks" folder); empty: its default.
    std::string ModpacksFolder;
    // Where the import dialog for terrain and world-objects files starts.
    std::string ImportFolder = "e:\\spiele\\giants\\bin\\";
    std::string Caption = kStartCaption;

    // What the window and other parts do for these commands; empty ones are skipped.
    // After MapOpen and MapClose, so the window can show or hide what depends on an open map.
    std::function<void()> LayoutChanged;
    // "Clear terrain": the "New terrain" dialog and a fresh grid.
    std::function<void()> ClearTerrain;
    // Minimises (true) or restores (false) the application window.
    std::function<void(bool)> SetMinimised;
    // Deselects the selected object.
    std::function<void()> DeselectObject;

    // The folder of the program; the data files beside it are read from here.
    std::filesystem::path ProgramFolder;
    tMissions Missions;
    bool ObjectSelected = false;
    tNode* SelectedObject = nullptr;
    tEditMode Mode = tEditMode::emCamera;
    tViewFlags View;
    tToolValues Tools;
    tSimpleModels SimpleModels;        // MapObj.txt
    tLightingPresets LightingPresets;  // Lighting.txt, then UserLighting.txt
    // False until the last step of start-up; the view draws nothing before.
    bool EditorReady = false;

    bool ShowNonErrorMessages() const { return Sink.ShowNonErrorMessages; }
    int CurrentMission() const { return Missions.CurrentMission; }
    void Deselect() {
        ObjectSelected = false;
        SelectedObject = nullptr;
    }
};

// The "map open" layout.
void MapOpen(EditorState& state);
// The "no map" layout; forgets the extra entries and unknown information lines of the package.
void MapClose(EditorState& state);

// Binds or drops the "Map objects tree view" over the world tree.
void BindObjects(EditorState& state);
void DropObjectsBinding(EditorState& state);

}  // namespace quarnel
