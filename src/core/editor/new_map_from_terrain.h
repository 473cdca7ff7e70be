#pragma once
// `quarnel TERRAIN.gti` (a terrain opened from the file manager): "New map..." with that terrain in
// place of the "New terrain" dialog.

#include <string>

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"

namespace quarnel {

// Reads the terrain file, then runs "New map..." whose terrain it becomes (entry name: the file's name).
// A file that cannot be read or is no terrain is refused in an "Error" box before anything changes.
// Meant for start-up, when no map is open.
void NewMapFromTerrain(EditorState& state, Prompter& prompter, const std::string& terrainPath);

}  // namespace quarnel
