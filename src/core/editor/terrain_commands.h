#pragma once
// The terrain file commands outside a package: the header window's rows, importing a terrain the game
// can reach or any file, and exporting the terrain.

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"

namespace quarnel {

struct tTerrainHeaderRow {
    std::string Name;
    bool Real = false;  // a single; otherwise an integer
    std::int32_t Integer = 0;
    float Single = 0;
};

// The ten rows of the terrain header window, copies of the header's values.
std::vector<tTerrainHeaderRow> TerrainHeaderRows(const tGTIHeader& header);

inline constexpr const char* kTerrainListCaption = "List of terrains accessible by Giants";
inline constexpr const char* kTerrainHeaderQuestion =
    "This function is useless because\rthese values are not used by Giants.\rContinue?";

// "Import" > "Terrain (GTI)...": the list of the game's terrains with "Load", "Cancel" and "Browse...".
// A terrain that does not decode is not reported; a file that cannot be read throws FileError and an
// archive that cannot be read GzpError.
void ImportTerrainClick(EditorState& state, Prompter& prompter);

// "Export" > "Expor terrain...": writes the terrain where the user chooses and offers to point the world
// tree's "GtiName" at it. A file that cannot be written throws FileError.
void ExportTerrainClick(EditorState& state, Prompter& prompter);

}  // namespace quarnel
