#pragma once
// Draww's drawing: one prepared frame in the order of the scene, into the current GL context.

#include <cstdint>
#include <optional>

#include "core/models/object_manager.h"
#include "core/platform/features.h"
#include "core/terrain/tmap.h"
#include "core/view/scene_frame.h"
#include "ui/view/terrain_buffers.h"

namespace quarnel {

// Dome and sea ground, terrain, mesh overlay, then with culling the spline paths and the objects, and
// last the additive sea; flushes at the end. `map` gives the terrain's light colours. With `cached`
// the terrain comes from the arrays kept between frames (the frame then holds no terrain arrays), else
// from the frame's own. With `within` (and `cached`) only those pixels of the viewport are drawn, the
// same as in the whole frame, and the terrain's chunks that cannot reach them are left out; the others
// keep what they hold.
void DrawSceneFrame(const tFrame& frame, const TMap& map, std::uint32_t meshTexture, const tTextureList& textures,
                    Features features, tTerrainBuffers* cached = nullptr, const tPixelRect* within = nullptr);

// Brings the terrain arrays kept between frames up to date. When the framebuffer holds the last frame
// and this one looks the same but for the terrain (`keepsLast`), returns the pixels of the viewport
// that the terrain changes since then can touch (empty when none); none when the frame must be drawn
// whole.
std::optional<tPixelRect> TerrainDamage(const tFrame& frame, const TMap& map, tTerrainBuffers& cached, bool keepsLast);

}  // namespace quarnel
