#pragma once
// The editor state that the map commands read and change: the map session (the map's data and its
// history), the session's files, the selection, the mode, the view flags and the tool values. One exists
// for the whole run; the windows show it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/data/schemas.h"
#include "core/data/tree_manager.h"
#include "core/editor/edit_mode.h"
#include "core/editor/map_session.h"
#include "core/editor/selection.h"
#include "core/editor/session_files.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"
#include "core/terrain/gti_file.h"

namespace quarnel {

inline constexpr const char* kStartCaption = "Quarnel 5.4 buggy non-public preview edition";
inline constexpr const char* kCaptionPrefix = "Quarnel 5.4 - ";

struct EditorState {
    EditorState(const Schemas& schemas, MessageSink& sink, Features build = Features::Full)
        : WorldSchemas(schemas), Sink(sink), Build(build) {}

    const Schemas& WorldSchemas;
    MessageSink& Sink;
    Features Build;

    // The open map's data, its history and change events.
    MapSession Session;
    GtiNotifications TerrainNotifications;
    // The "Map objects tree view" is bound to Session.WorldRoot: objects are loaded.
    bool ObjectsLoaded = false;

    tSessionFiles Files;
    std::string Caption = kStartCaption;

    // What the window and other parts do for these commands; empty ones are skipped.
    // Counts MapOpen calls: what is reported once per map compares it.
    std::uint64_t MapNumber = 0;
    // After MapOpen and MapClose, so the window can show or hide what depends on an open map.
    std::function<void()> LayoutChanged;
    // "Clear terrain": the "New terrain" dialog and a fresh grid.
    std::function<void()> ClearTerrain;
    // Runs work that may take long (packing a saved map): the window runs it on a worker thread, shows
    // progress once it takes more than half a second and keeps the map unchangeable meanwhile. Empty:
    // runs it at once. The work must not touch the windows or the console; its exception is passed on.
    std::function<void(const std::string& caption, const std::function<void()>& work)> LongTask;
    // Minimises (true) or restores (false) the application window.
    std::function<void(bool)> SetMinimised;
    // Deselects the selected object.
    std::function<void()> DeselectObject;

    // The folder of the program; the data files beside it are read from here.
    std::filesystem::path ProgramFolder;
    // Quarnel's configuration folder, where the user's own data files live (UserLighting.txt); empty: none.
    std::filesystem::path UserFolder;
    tSelection Selection;
    tEditMode Mode = tEditMode::emCamera;
    tViewFlags View;
    tToolValues Tools;
    // False until the last step of start-up; the view draws nothing before.
    bool EditorReady = false;

    bool ShowNonErrorMessages() const { return Sink.ShowNonErrorMessages; }
    int CurrentMission() const { return Session.Missions.CurrentMission; }
    void Deselect() { Selection.Deselect(); }
    void RunLongTask(const std::string& caption, const std::function<void()>& work) const {
        if (LongTask) {
            LongTask(caption, work);
        } else {
            work();
        }
    }
};

// The "map open" layout, with an empty history: the map was just opened or created.
void MapOpen(EditorState& state);
// The "no map" layout, with an empty history; forgets the extra entries and unknown information lines
// of the package.
void MapClose(EditorState& state);

// Binds or drops the "Map objects tree view" over the world tree.
void BindObjects(EditorState& state);
void DropObjectsBinding(EditorState& state);

}  // namespace quarnel
