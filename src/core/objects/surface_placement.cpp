/*
 * Finds the terrain height under a point and lifts sunken objects to it. SurfaceHeight turns world
 * coordinates into a cell and a position from 0 to 1 inside it, picks triangles by the cell's flag
 * bits and interpolates their corner heights. PlaceAllObjectsOnSurface asks it for each object and
 * writes the result to the leaf and to a bound field.
 */
#include "core/objects/surface_placement.h"

#include <algorithm>
#include <cmath>

#include "core/objects/object_leaves.h"

namespace quarnel {

std::optional<float> SurfaceHeight(const TMap& map, float x, float y) {
    const float x0 = map.XOffset, y0 = map.YOffset, s = map.Stretch;
    const int w = map.SizeX, hgt = map.SizeY;
    if (w < 2 || hgt < 2 || s <= 0) return std::nullopt;
    // Written as a negated test so that NaN coordinates, which fail these comparisons, are turned
    // away too.
    if (!(x >= x0 && x <= x0 + static_cast<float>(w - 1) * s && y >= y0 && y <= y0 + static_cast<float>(hgt - 1) * s)) {
        return std::nullopt;
    }
    const float gx = (x - x0) / s, gy = (y - y0) / s;
    // On the far edge gx is w - 1, where no cell begins; the clamp takes the last cell and fx
    // becomes 1.
    const int i = std::clamp(static_cast<int>(gx), 0, w - 2);
    const int j = std::clamp(static_cast<int>(gy), 0, hgt - 2);
    const float fx = gx - static_cast<float>(i), fy = gy - static_cast<float>(j);
    const auto h = [&map](int a, int b) { return map.Heights[map.Index(a, b)]; };
    const int flags = map.Flags[map.Index(i, j)] & kTriangleBits;
    float surface = 0;
    // Later tests override earlier ones.
    if (fy >= fx && (flags == 4 || flags == 5 || flags == 7)) {
        // The three weights sum to 1: fx 0.25 and fy 0.75 give 0.25, 0.5 and 0.25.
        surface = (1 - fy) * h(i, j) + (fy - fx) * h(i, j + 1) + fx * h(i + 1, j + 1);
    }
    if (fy <= fx && (flags == 5 || flags == 3)) {
        surface = (1 - fx) * h(i, j) + (fx - fy) * h(i + 1, j) + fy * h(i + 1, j + 1);
    }
    if (fx + fy < 1 && (flags == 1 || flags == 6)) {
        surface = (1 - fx - fy) * h(i, j) + fy * h(i, j + 1) + fx * h(i + 1, j);
    }
    if (fx + fy >= 1 && (flags == 2 || flags == 6)) {
        surface = (1 - fx) * h(i, j + 1) + (1 - fy) * h(i + 1, j) + (fx + fy - 1) * h(i + 1, j + 1);
    }
    return surface;
}

void PlaceAllObjectsOnSurface(tNode* worldRoot, const TMap& map) {
    for (tNode* object : ObjectNodes(worldRoot)) {
        const tTreeHandle h = HandleOf(object);
        const float x = GetSingle(GetLeaf(h, "X"));
        const float y = GetSingle(GetLeaf(h, "Y"));
        const tTreeHandle zLeaf = GetLeaf(h, "Z");
        float z = std::max(GetSingle(zLeaf), 0.0f);
        // Off the grid there is no surface, and only the floor of 0 applies.
        if (const auto surface = SurfaceHeight(map, x, y)) z = std::max(z, *surface);
        SetSingle(zLeaf, z);
        if (EditControl* field = BoundEdit(zLeaf)) field->SetText(FormatSingle(z));
    }
}

}  // namespace quarnel
