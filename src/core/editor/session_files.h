#pragma once
// The files the editor reads for the whole run, whatever map is open: the game's folder and archives,
// the simple models, the lighting presets and where the file dialogs start.

#include <string>

#include "core/game/game_files.h"
#include "core/models/map_obj_reader.h"
#include "core/terrain/lighting_presets.h"

namespace quarnel {

struct tSessionFiles {
    // The game's installation folder and the index of its archives.
    GameFiles Game;
    tSimpleModels SimpleModels;        // MapObj.txt
    tLightingPresets LightingPresets;  // Lighting.txt, then UserLighting.txt
    // Where the open-map dialog starts (the mod manager's "Modpacks" folder); empty: its default.
    std::string ModpacksFolder;
    // Where the import dialog for terrain and world-objects files starts.
    std::string ImportFolder = "e:\\spiele\\giants\\bin\\";
};

}  // namespace quarnel
