#pragma once
// Saving the open map as a package, handing it to the mod manager, and the world-objects export.
//
// A package is built whole in memory and written to a temporary file beside the old one, which is then
// renamed over it: a failed save never destroys the package that was there. Every failure after the
// "no map open" check (the world tree cannot be written, the zip cannot be built, the file cannot be
// written) is shown in a box captioned "Error" and makes the save fail.

#include <vector>

#include "core/editor/editor_state.h"
#include "core/package/zip_archive.h"
#include "core/platform/process_launcher.h"
#include "core/platform/prompter.h"
#include "core/platform/settings.h"

namespace quarnel {

inline constexpr const char* kMapFileFilter =
    "Quarnel/GMM map file (*.GCK)|*.gck|Old style map file (*.ZIP)|*.zip|All files (*.*)|*.*";

enum class SaveOutcome { Saved, Cancelled, Failed };

// Writes the package at PackageFileName, keeping the old package's entries other than world-objects,
// terrain, information and bounding-box files. False when no map is open or the save failed.
bool SaveMap(EditorState& state, Prompter& prompter);

// "Save map": the package at PackageFileName written afresh (only the map's own entries); "Save map
// as..." when there is no path yet.
SaveOutcome Savemap1Click(EditorState& state, Prompter& prompter);
// "Save map as...".
SaveOutcome Saveterrainas1Click(EditorState& state, Prompter& prompter);
// "Save && launch map (GMM)". On Windows the mod manager is started directly, elsewhere through the
// program named by the editor setting "Launcher" (default "wine").
void Save1Click(EditorState& state, Prompter& prompter, Settings& settings, ProcessLauncher& launcher);
// "Export" > "Export objects...". Write failures throw (FileError, WorldWriteError).
void SaveObjectsClick(EditorState& state, Prompter& prompter);

// The bytes of the package for the map as it stands: `kept` (entries of the old package that stay), then
// the terrain, world-objects and information files and the extra entries. Fills in the default entry
// names and sets "GtiName" to the terrain entry's name first (the include list is SaveMap's). Throws
// WorldWriteError when the world tree lacks a section the file needs, ZipError when zipping fails.
tByteList BuildPackage(EditorState& state, std::vector<ZipEntryData> kept = {});

}  // namespace quarnel
