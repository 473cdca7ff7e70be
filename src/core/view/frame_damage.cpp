#include "core/view/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quarnel {

namespace {

constexpr int kGrowPixels = 2;
// GL transforms vertices in single precision: a point's window position may be off by this share of
// the size of the terms that make it (several units of the last place), which far from the origin and
// near the eye can be pixels.
constexpr double kRounding = 1e-6;
// A point whose w is not above this has no window position worth the name.
constexpr double kEyeDistance = 1e-3;

using tPoint = std::array<double, 3>;

double Dot(const tClipMatrix& m, int row, const tPoint& p) {
    return m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
}

// The points of the box that GL's near plane keeps, a little more: w + z >= 0 is the near plane, and
// w + z + w / 100 >= 0 lies about half a percent of the near distance closer to the eye.
double Kept(const tClipMatrix& m, const tPoint& p) { return 1.01 * Dot(m, 3, p) + Dot(m, 2, p); }

}  // namespace

std::optional<tPixelRect> ProjectedRect(const tClipMatrix& m, const tWorldBox& box, int width, int height) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(box.Low[i]) || !std::isfinite(box.High[i])) return std::nullopt;
    }
    // What GL draws of geometry inside the box lies in the box cut by the near plane: a convex body whose
    // projection is the hull of its vertices' projections, which are the corners in front of the plane
    // and the points where the box's edges cross it.
    std::array<tPoint, 8> corners;
    std::array<double, 8> kept;
    for (int c = 0; c < 8; ++c) {
        corners[c] = {c & 1 ? box.High[0] : box.Low[0], c & 2 ? box.High[1] : box.Low[1], c & 4 ? box.High[2] : box.Low[2]};
        kept[c] = Kept(m, corners[c]);
    }
    std::vector<tPoint> points;
    for (int c = 0; c < 8; ++c) {
        if (kept[c] >= 0) points.push_back(corners[c]);
        for (const int axis : {1, 2, 4}) {
            const int d = c | axis;
            if (d == c || (kept[c] >= 0) == (kept[d] >= 0)) continue;
            const double t = kept[c] / (kept[c] - kept[d]);
            tPoint p;
            for (int i = 0; i < 3; ++i) p[i] = corners[c][i] + t * (corners[d][i] - corners[c][i]);
            points.push_back(p);
        }
    }
    if (points.empty()) return tPixelRect{};

    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    double slack = 0;
    for (const tPoint& p : points) {
        const double w = Dot(m, 3, p);
        if (!(w > kEyeDistance)) return std::nullopt;
        const double nx = Dot(m, 0, p) / w, ny = Dot(m, 1, p) / w;
        const auto size = [&p, &m](int row) {
            return std::abs(m[row] * p[0]) + std::abs(m[4 + row] * p[1]) + std::abs(m[8 + row] * p[2]) + std::abs(m[12 + row]);
        };
        slack = std::max(slack, kRounding * (size(0) + std::abs(nx) * size(3)) / w * 0.5 * width);
        slack = std::max(slack, kRounding * (size(1) + std::abs(ny) * size(3)) / w * 0.5 * height);
        // Window coordinates of the viewport.
        const double wx = (nx + 1) * 0.5 * width, wy = (ny + 1) * 0.5 * height;
        x0 = std::min(x0, wx);
        x1 = std::max(x1, wx);
        y0 = std::min(y0, wy);
        y1 = std::max(y1, wy);
    }
    const auto pixel = [](double v, int size) { return static_cast<int>(std::clamp(v, 0.0, double(size))); };
    const double grow = kGrowPixels + slack;
    const tPixelRect rect{pixel(std::floor(x0 - grow), width), pixel(std::floor(y0 - grow), height),
                          pixel(std::ceil(x1 + grow), width), pixel(std::ceil(y1 + grow), height)};
    return rect.Empty() ? tPixelRect{} : rect;
}

std::optional<tPixelRect> DamageRect(const tClipMatrix& clip, std::span<const tWorldBox> boxes, int width,
                                     int height) {
    tPixelRect damage;
    for (const tWorldBox& box : boxes) {
        const std::optional<tPixelRect> rect = ProjectedRect(clip, box, width, height);
        if (!rect) return std::nullopt;
        damage.Include(*rect);
    }
    if (2 * damage.Area() > std::int64_t{width} * height) return std::nullopt;
    return damage;
}

bool SameLook(const tFrameLook& a, const tFrameLook& b) {
    const tProjection &p = a.Projection, &q = b.Projection;
    const tRendererSettings &s = a.Settings, &t = b.Settings;
    return p.FieldOfView == q.FieldOfView && p.Aspect == q.Aspect && p.Near == q.Near && p.Far == q.Far &&
           p.Eye == q.Eye && p.Centre == q.Centre && p.Up == q.Up && a.Viewport == b.Viewport &&
           a.Framebuffer == b.Framebuffer && s.DomeColour == t.DomeColour && s.SeaColour == t.SeaColour &&
           s.SeaGroundColour == t.SeaGroundColour && s.DrawDome == t.DrawDome &&
           s.ViewTerrainMesh == t.ViewTerrainMesh && s.ViewObjectsThroughTerrain == t.ViewObjectsThroughTerrain &&
           s.VisitorMode == t.VisitorMode && a.DrawRealObjects == b.DrawRealObjects &&
           a.WorldObjectsVisible == b.WorldObjectsVisible && a.MissionObjectsVisible == b.MissionObjectsVisible &&
           a.WorldRoot == b.WorldRoot && a.MissionRoot == b.MissionRoot && a.SelectedNode == b.SelectedNode &&
           a.FeatureSet == b.FeatureSet;
}

}  // namespace quarnel
