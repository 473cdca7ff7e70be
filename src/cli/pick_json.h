#pragma once
// The terrain pick as quarnel-cli prints it.

#include "cli/json_output.h"
#include "core/terrain/tmap.h"
#include "core/view/terrain_pick.h"

namespace quarnel::cli {

// {"hit", "t"} and, for a hit, the grid point "gx", "gy" and the world point "x", "y", "z".
Json TerrainPickJson(const TMap& map, const tVec3& origin, const tVec3& direction, const tPickResult& hit);

}  // namespace quarnel::cli
