#pragma once
// The terrain picture commands of the "Import" and "Export" menus: the light, height and triangle map
// exports, the AGSPT export and taking over the grid the import wizard built.

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"
#include "core/terrain/picture.h"

namespace quarnel {

// "Export light map...", "Export height map...", "Export triangle map...": the save dialog, then the
// picture. A file that cannot be written throws (FileError or PictureError); cancelling writes nothing.
void ExportLightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec);
// Refuses the "All files" type with an error box, and reports the height range after writing.
void ExportHeightMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec);
void ExportTriangleMapClick(const EditorState& state, Prompter& prompter, PictureCodec& codec);
// "Export to AGSPT map format...": the three files named after the chosen .cfg path.
void ExportAgsptClick(const EditorState& state, Prompter& prompter, PictureCodec& codec);

// After the import wizard's OK: its grid becomes the terrain grid, and a map without a terrain file name
// gets "default.gti".
void TakeImportedTerrain(EditorState& state, TMap grid);

}  // namespace quarnel
