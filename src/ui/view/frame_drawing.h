#pragma once
// Draww's drawing: one prepared frame in the order of the scene, into the current GL context.

#include <cstdint>

#include "core/models/object_manager.h"
#include "core/platform/features.h"
#include "core/terrain/tmap.h"
#include "core/view/scene_frame.h"

namespace quarnel {

// Dome and sea ground, terrain, mesh overlay, then with culling the spline paths and the objects, and
// last the additive sea; flushes at the end. `map` gives the terrain's light colours.
void DrawSceneFrame(const tFrame& frame, const TMap& map, std::uint32_t meshTexture, const tTextureList& textures,
                    Features features);

}  // namespace quarnel
