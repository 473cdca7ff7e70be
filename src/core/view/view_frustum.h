#pragma once
// A frame's frustum as planes in world space, for culling boxes exactly: the whole view's six planes,
// or those of a rectangle of its pixels (the same near and far planes, the sides through the
// rectangle's edges).

#include <array>
#include <cstdint>

#include "core/view/renderer_settings.h"

namespace quarnel {

// Column-major 4 x 4, world to clip space (projection x modelview).
using tClipMatrix = std::array<double, 16>;

// A box in world space; a bound may be infinite.
struct tWorldBox {
    std::array<double, 3> Low{}, High{};
    // Grows the box to hold another one.
    void Include(const tWorldBox& other);
};

// A rectangle of a viewport's pixels, [X0, X1) x [Y0, Y1), counted from the viewport's lower left
// corner as GL counts them (y up).
struct tPixelRect {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
    std::int64_t Area() const { return Empty() ? 0 : std::int64_t{X1 - X0} * (Y1 - Y0); }
    // Grows the rectangle to hold another one (an empty one adds nothing).
    void Include(const tPixelRect& other);
    friend bool operator==(const tPixelRect&, const tPixelRect&) = default;
};

// gluPerspective, then gluLookAt, of a frame's projection (the frame's modelview is the identity).
tClipMatrix ClipMatrix(const tProjection& projection);

// Inside where a x + b y + c z + d >= 0.
using tPlane = std::array<double, 4>;
using tFrustumPlanes = std::array<tPlane, 6>;

// The six planes of the view: left, right, bottom, top, near, far.
tFrustumPlanes FrustumPlanes(const tClipMatrix& clip);
// The frustum of the pixels of `rect` in a viewport of `width` x `height` pixels: the view's near and
// far planes, and sides through the rectangle's edges moved one pixel outwards.
tFrustumPlanes FrustumPlanes(const tClipMatrix& clip, const tPixelRect& rect, int width, int height);

// False only when the box lies wholly outside one of the planes. Each plane is widened by a margin far
// above the rounding of GL's vertex transform, so nothing inside that could reach a pixel is left out;
// a box with a bound that is not finite always meets.
bool BoxMeets(const tFrustumPlanes& planes, const tWorldBox& box);

}  // namespace quarnel
