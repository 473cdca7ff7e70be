#pragma once
// The pixels a frame must draw again when only the terrain changed since the last frame drawn with the
// same look: the screen rectangle that the changed triangles, where they were and where they are now,
// can cover. Everything else keeps the last frame's pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/platform/features.h"
#include "core/view/renderer_settings.h"
#include "core/view/view_frustum.h"

namespace quarnel {

// The smallest rectangle of pixels of a `width` x `height` viewport holding the projection of what GL can
// draw inside the box (its part beyond the near plane), grown by two pixels and the rounding of GL's
// single-precision vertex transform, and clipped to the viewport (empty when that part projects beside
// it or there is none); none when a bound is not finite.
std::optional<tPixelRect> ProjectedRect(const tClipMatrix& clip, const tWorldBox& box, int width, int height);

// The rectangle a frame must draw after terrain changes inside `boxes` (empty when no pixel changes);
// none when it should draw the whole view: a box whose projection cannot be bounded, or a rectangle
// over half of the view, where drawing a part saves little.
std::optional<tPixelRect> DamageRect(const tClipMatrix& clip, std::span<const tWorldBox> boxes, int width,
                                     int height);

// What a frame's pixels depend on besides the terrain and the object trees: a frame may keep the last
// frame's pixels only when all of it is as it was then. (The objects and the selection change through
// requests for a whole frame.)
struct tFrameLook {
    tProjection Projection;
    std::array<int, 4> Viewport{};
    std::uint32_t Framebuffer = 0;
    tRendererSettings Settings;
    bool DrawRealObjects = false;
    bool WorldObjectsVisible = true;
    bool MissionObjectsVisible = true;
    const void* WorldRoot = nullptr;
    const void* MissionRoot = nullptr;
    const void* SelectedNode = nullptr;
    Features FeatureSet = Features::Full;
};

bool SameLook(const tFrameLook& a, const tFrameLook& b);

}  // namespace quarnel
