#pragma once
// Opening a map package into the editor state, new maps, and importing a world-objects file.

#include <string>

#include "core/editor/editor_state.h"
#include "core/package/zip_archive.h"
#include "core/platform/prompter.h"

namespace quarnel {

// The filter of the import dialog for terrain and world-objects files.
inline constexpr const char* kImportFilter =
    "All allowed files (*.GTI; W_*.BIN)|*.gti;w_*.bin|Giants map objects (W_*.BIN)|w_*.bin|Giants terrain "
    "(*.GTI)|*.gti|All files (*.*)|*.*";

struct OpenOutcome {
    bool Opened = false;         // the map is open (it held a terrain or a world-objects file)
    bool ObjectsLoaded = false;  // its world-objects file was read into the world tree
    bool TerrainLoaded = false;  // its terrain file was decoded into the grid
};

// "Open map...": the closing prompt, the file choice, the conversion of an old ".zip", then OpenPackage.
OpenOutcome Open1Click(EditorState& state, Prompter& prompter);

// Opens the package at `packagePath` whose archive is `archive` (closed when the file is no readable zip
// archive): sorts the entries into the document's slots, decodes the information file (asking for the
// map names when there is none), reads the world-objects file and the terrain.
OpenOutcome OpenPackage(EditorState& state, Prompter& prompter, ZipReader& archive, const std::string& packagePath);

// The import dialog for terrain and world-objects files, with the filter entry `filterIndex` preselected.
FileDialogRequest ImportFileDialog(const EditorState& state, int filterIndex);

// "New map...".
void New1Click(EditorState& state, Prompter& prompter);

// "Import" > "Objects (W_*.BIN)...".
void objects1Click(EditorState& state, Prompter& prompter);

// Reads a world-objects file from disk into the world tree and offers to load the terrain it names.
// False when the file cannot be read (shown in a box) or is no world-objects file.
bool Loadwbin(EditorState& state, Prompter& prompter, const std::string& path);

// The map names dialog until it is confirmed.
void AskMapNamesUntilOk(EditorState& state, Prompter& prompter);

}  // namespace quarnel
