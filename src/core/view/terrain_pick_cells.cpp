/*
 * Intersects a ray with the triangles of a grid cell. Cell picks the triangles from the cell's
 * flag bits and gives Test their corners, slopes and one corner on the plane; Test rejects misses
 * and updates the best hit, which lasts across cells.
 */
#include "core/view/terrain_pick_cells.h"

namespace quarnel::pick_detail {

namespace {

int Sign(double v) { return (v > 0) - (v < 0); }

// Whether the ray's line on the ground misses a triangle: all three corners lie strictly on one side.
bool GroundLineMisses(const tGridRay& ray, const double (&cx)[3], const double (&cy)[3]) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += Sign((ray.ox - cx[i]) * ray.dy - (ray.oy - cy[i]) * ray.dx);
    // A corner exactly on the line adds 0, so a sum of 1 + 1 + 0 is no miss.
    return sum == 3 || sum == -3;
}

}  // namespace

tGridRay GridRay(const TMap& map, const tVec3& direction, const tVec3& origin) {
    // Origin and direction are divided alike, so the ray parameter is the same as in world units.
    const double s = map.Stretch;
    return {(origin[0] - map.XOffset) / s, (origin[1] - map.YOffset) / s, origin[2],
            direction[0] / s,              direction[1] / s,              direction[2]};
}

void tCellTracer::Test(int x, int y, Inside which, const double (&cx)[3], const double (&cy)[3], double mx,
                       double my, int rx, int ry) {
    if (GroundLineMisses(ray_, cx, cy)) return;
    // Puts the ray into the plane z = H(rx, ry) + (gx - rx) * mx + (gy - ry) * my and solves for
    // t.
    const double rdotm = (rx - ray_.ox) * mx + (ry - ray_.oy) * my - (H(rx, ry) - ray_.oz);
    const double ddotm = ray_.dx * mx + ray_.dy * my - ray_.dz;
    const double t = rdotm / ddotm;
    // Written as a negation so that a NaN from 0 / 0 is rejected too.
    if (!(t > 0)) return;
    const double fx = ray_.ox + t * ray_.dx - x;
    const double fy = ray_.oy + t * ray_.dy - y;
    if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) return;
    bool inside = false;
    switch (which) {
        case Inside::A: inside = fy - fx >= 0; break;
        case Inside::B: inside = fy - fx <= 0; break;
        case Inside::C: inside = fx + fy < 1; break;
        case Inside::D: inside = fx + fy >= 1; break;
    }
    if (!inside) return;
    const std::size_t order = map_.Index(x, y) * 4 + static_cast<std::size_t>(which);
    if (best_.T == -1 || t < bestT_ || (t == bestT_ && order < bestOrder_)) {
        bestT_ = t;
        bestOrder_ = order;
        best_ = tPickResult{static_cast<float>(x + fx), static_cast<float>(y + fy), static_cast<float>(t)};
    }
}

void tCellTracer::Cell(int x, int y, bool includeHidden) {
    const int c = map_.Flags[map_.Index(x, y)] & kTriangleBits;
    const double X = x, Y = y;
    if (c == 4 || c == 5 || c == 7 || includeHidden) {
        Test(x, y, Inside::A, {X, X, X + 1}, {Y, Y + 1, Y + 1}, H(x + 1, y + 1) - H(x, y + 1), H(x, y + 1) - H(x, y),
             x, y);
    }
    if (c == 5 || c == 3 || includeHidden) {
        Test(x, y, Inside::B, {X, X + 1, X + 1}, {Y, Y, Y + 1}, H(x + 1, y) - H(x, y),
             H(x + 1, y + 1) - H(x + 1, y), x, y);
    }
    if (c == 1 || c == 6) {
        Test(x, y, Inside::C, {X, X, X + 1}, {Y, Y + 1, Y}, H(x + 1, y) - H(x, y), H(x, y + 1) - H(x, y), x, y);
    }
    if (c == 2 || c == 6) {
        // This triangle lacks the corner (x, y), so its plane is anchored at (x + 1, y).
        Test(x, y, Inside::D, {X + 1, X, X + 1}, {Y, Y + 1, Y + 1}, H(x + 1, y + 1) - H(x, y + 1),
             H(x + 1, y + 1) - H(x + 1, y), x + 1, y);
    }
}

}  // namespace quarnel::pick_detail
