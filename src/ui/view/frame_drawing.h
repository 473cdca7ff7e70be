#pragma once
// Draww's drawing: one prepared frame in the order of the scene, into the current GL context.

#include <cstdint>

#include "core/models/object_manager.h"
#include "core/platform/features.h"
#include "core/terrain/tmap.h"
#include "core/view/scene_frame.h"
#include "ui/view/terrain_buffers.h"

namespace quarnel {

// Dome and sea ground, terrain, mesh overlay, then with culling the spline paths and the objects, and
// last the additive sea; flushes at the end. `map` gives the terrain's light colours. With `cached`
// the terrain comes from the arrays kept between frames (the frame then holds no terrain arrays), else
// from the frame's own.
void DrawSceneFrame(const tFrame& frame, const TMap& map, std::uint32_t meshTexture, const tTextureList& textures,
                    Features features, tTerrainBuffers* cached = nullptr);

}  // namespace quarnel
