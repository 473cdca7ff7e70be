#pragma once
// The list of terrains the game can reach: loose files in "bin\override" first, then the archived ones
// that no loose file shadows.

#include <string>
#include <vector>

#include "core/game/game_files.h"

namespace quarnel {

struct tTerrainListRow {
    std::string FileName;
    std::string Source;   // "<override>" or the file name of the archive
    std::string Comment;
};

// The rows of "List of terrains accessible by Giants", built afresh from the folder and the index.
std::vector<tTerrainListRow> ListGameTerrains(const GameFiles& game);

}  // namespace quarnel
