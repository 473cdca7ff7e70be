#include "core/view/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarnel {

namespace {

// Nearer to the eye than this (in the units of w, the distance along the view direction), a corner's
// projection is too far out to be of use.
constexpr double kEyeDistance = 1e-3;
constexpr int kGrowPixels = 2;
// GL transforms vertices in single precision: a corner's window position may be off by this share of
// the size of the terms that make it (several units of the last place), which far from the origin and
// near the eye can be pixels.
constexpr double kRounding = 1e-6;

}  // namespace

std::optional<tPixelRect> ProjectedRect(const tClipMatrix& m, const tWorldBox& box, int width, int height) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    double slack = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = corner & 1 ? box.High[0] : box.Low[0];
        const double y = corner & 2 ? box.High[1] : box.Low[1];
        const double z = corner & 4 ? box.High[2] : box.Low[2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nullopt;
        const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (!(w > kEyeDistance)) return std::nullopt;
        // Window coordinates of the viewport.
        const double nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
        const double ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
        const double wx = (nx + 1) * 0.5 * width, wy = (ny + 1) * 0.5 * height;
        const auto size = [x, y, z](double a, double b, double c, double d) {
            return std::abs(a * x) + std::abs(b * y) + std::abs(c * z) + std::abs(d);
        };
        const double sw = size(m[3], m[7], m[11], m[15]);
        slack = std::max(slack, kRounding * (size(m[0], m[4], m[8], m[12]) + std::abs(nx) * sw) / w * 0.5 * width);
        slack = std::max(slack, kRounding * (size(m[1], m[5], m[9], m[13]) + std::abs(ny) * sw) / w * 0.5 * height);
        x0 = std::min(x0, wx);
        x1 = std::max(x1, wx);
        y0 = std::min(y0, wy);
        y1 = std::max(y1, wy);
    }
    // The box lies in front of the eye, so its projection is the hull of its corners' projections.
    const auto pixel = [](double v, int size) { return static_cast<int>(std::clamp(v, 0.0, double(size))); };
    const double grow = kGrowPixels + std::ceil(slack);
    const tPixelRect rect{pixel(std::floor(x0) - grow, width), pixel(std::floor(y0) - grow, height),
                          pixel(std::ceil(x1) + grow, width), pixel(std::ceil(y1) + grow, height)};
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
