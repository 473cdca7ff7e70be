#pragma once
// The map's commands as steps of the history: one entry point per menu command and per tree edit, so
// that a window only gathers its dialog's answers and calls one of these. Each runs the change, records
// it under the menu's caption and tells the session's listeners; a command that changed nothing (a
// cancelled dialog) leaves the history as it was.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/editor/editor_state.h"
#include "core/editor/tree_undo.h"
#include "core/platform/prompter.h"
#include "core/terrain/reshape.h"

namespace quarnel {

// --- Terrain menu and "Clear terrain" (the grid before each is one step) ---

// "Clear terrain" after the "New terrain" dialog: returns the cells the circular shape left as holes.
int RunClearTerrain(MapSession& session, const NewTerrainSize& size, tTerrainShape shape);
void RunStretch(MapSession& session, const StretchValues& values);
void RunCrop(MapSession& session, const EdgeAmounts& amounts);
void RunAddBorders(MapSession& session, const EdgeAmounts& amounts, bool solid);
void RunFixOpenEdges(MapSession& session, tClampLevel level, tClampEdges edges);
// "Soften map (no edges)" or, with `includingEdges`, "Soften map (including edges)".
void RunSoftenMap(MapSession& session, bool includingEdges);
// "Create inverse parabolic shape".
void RunInverseParabolicShape(MapSession& session);
// The terrain header window's values: the header as the user left it.
void RunTerrainHeader(MapSession& session, const tGTIHeader& header);

// --- A change of several parts of the map, as one step ---

struct tMapParts {
    bool Terrain = false;   // grid and header
    bool World = false;     // the world tree (copied before the change)
    bool Document = false;  // the document's names and properties
};
// Runs `change`, which may change the named parts in any way (replace the world tree, decode a new
// grid), as one step `caption` that holds the parts as they were before. The grid and the document count
// as changed when they differ afterwards, the world tree when it was replaced or `change` returned true;
// nothing is recorded when nothing changed. A throwing `change` records what it did, and the error goes
// on. Returns what `change` returned.
bool RunMapChange(EditorState& state, const std::string& caption, const tMapParts& parts,
                  const std::function<bool()>& change);

// Whether two documents hold the same names and properties (the package entries aside).
bool SameDocumentProperties(const tMapDocument& a, const tMapDocument& b);

// --- Tree edits (the tree views, the value lists, object editing) ---

// Sets a leaf of the session's trees to `value` as one step; nothing when it holds that already.
void SetLeafValue(MapSession& session, const tTreeHandle& leaf, const tLeafValue& value, const std::string& caption);
// SetString and SetSingle (same checks) as one step; nothing when the value stays.
void SetLeafText(MapSession& session, const tTreeHandle& leaf, std::string_view text, const std::string& caption);
void SetLeafSingle(MapSession& session, const tTreeHandle& leaf, float value, const std::string& caption);
// Adds a node under `parent` as one step; the handle of the new node, empty (and no step) when the schema
// refused it.
tTreeHandle AddTreeNode(MapSession& session, const tTreeHandle& parent, std::string_view label,
                        const std::string& caption);
// Deletes a leaf or a non-root node as one step; undo puts it back in place with everything below it.
// The handle is emptied.
void DeleteTreeItem(MapSession& session, tTreeHandle& item, const std::string& caption);

// --- Missions ---

// A new mission at `place` (see NewMission) as one step "New mission".
void RunNewMission(EditorState& state, std::size_t place, std::mt19937& random);
// Reads a mission file into a new mission at `place` as one step "Import mission"; FileError as
// ImportMission, and then no step.
void RunImportMission(EditorState& state, std::size_t place, const std::filesystem::path& file);
// Deletes the mission at `index` as one step "Delete mission"; nothing for an index past the end.
void RunDeleteMission(EditorState& state, std::size_t index);

// --- Map menu ---

// "Map names and properties...": the dialog over the document; OK with changed values is one step.
void RunMapNames(EditorState& state, Prompter& prompter);

}  // namespace quarnel
