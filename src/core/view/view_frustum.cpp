/*
 * Turns a frame's projection into planes and tests boxes against them. ClipMatrix builds the
 * combined matrix, FrustumPlanes reads six world-space planes out of its rows, and BoxMeets looks
 * for a plane that has the whole box outside. The FrustumPlanes for a pixel rectangle replaces the
 * four side planes and keeps near and far. The planes are not normalised, so their values are not
 * distances.
 */
#include "core/view/view_frustum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnel {

void tWorldBox::Include(const tWorldBox& other) {
    for (int i = 0; i < 3; ++i) {
        Low[i] = std::min(Low[i], other.Low[i]);
        High[i] = std::max(High[i], other.High[i]);
    }
}

void tPixelRect::Include(const tPixelRect& other) {
    // An empty rectangle still has coordinates: merging {0, 0, 0, 0} into {10, 10, 20, 20} by min
    // and max would give {0, 0, 20, 20}.
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    X0 = std::min(X0, other.X0);
    Y0 = std::min(Y0, other.Y0);
    X1 = std::max(X1, other.X1);
    Y1 = std::max(Y1, other.Y1);
}

namespace {

using tVec3d = std::array<double, 3>;

tVec3d Cross(const tVec3d& a, const tVec3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

tVec3d Normalised(const tVec3d& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of turning into NaN, as happens to the side when Up is
    // parallel to the view direction.
    return length == 0 ? v : tVec3d{v[0] / length, v[1] / length, v[2] / length};
}

// Row `row` of the clip matrix as a plane's coefficients.
tPlane Row(const tClipMatrix& m, int row) { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }

// ka a + kb b.
tPlane Sum(double ka, const tPlane& a, double kb, const tPlane& b) {
    return {ka * a[0] + kb * b[0], ka * a[1] + kb * b[1], ka * a[2] + kb * b[2], ka * a[3] + kb * b[3]};
}

}  // namespace

// The field of view is in degrees, and pi / 360 both halves it and turns it into radians: 90
// degrees gives tan(45 degrees) = 1 and f = 1. Near and Far must differ and Aspect must not be 0.
tClipMatrix ClipMatrix(const tProjection& p) {
    // The perspective, column-major.
    const double f = 1 / std::tan(p.FieldOfView * std::numbers::pi / 360);
    tClipMatrix perspective{};
    perspective[0] = f / p.Aspect;
    perspective[5] = f;
    perspective[10] = (p.Far + p.Near) / (p.Near - p.Far);
    perspective[11] = -1;
    perspective[14] = 2 * p.Far * p.Near / (p.Near - p.Far);
    // The look-at: rows side, up and back, then the eye moved to the origin.
    const tVec3d eye{p.Eye[0], p.Eye[1], p.Eye[2]};
    const tVec3d forward = Normalised({p.Centre[0] - eye[0], p.Centre[1] - eye[1], p.Centre[2] - eye[2]});
    const tVec3d side = Normalised(Cross(forward, {p.Up[0], p.Up[1], p.Up[2]}));
    const tVec3d up = Cross(side, forward);
    const std::array<tVec3d, 3> rows{side, up, tVec3d{-forward[0], -forward[1], -forward[2]}};
    tClipMatrix look{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) look[c * 4 + r] = rows[r][c];
        look[12 + r] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
    }
    look[15] = 1;
    tClipMatrix clip{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) clip[c * 4 + r] += perspective[k * 4 + r] * look[c * 4 + k];
        }
    }
    return clip;
}

tFrustumPlanes FrustumPlanes(const tClipMatrix& clip) {
    // w +- x, w +- y, w +- z, each >= 0 inside.
    const tPlane w = Row(clip, 3);
    tFrustumPlanes planes;
    for (int k = 0; k < 3; ++k) {
        planes[2 * k] = Sum(1, w, 1, Row(clip, k));
        planes[2 * k + 1] = Sum(1, w, -1, Row(clip, k));
    }
    return planes;
}

tFrustumPlanes FrustumPlanes(const tClipMatrix& clip, const tPixelRect& rect, int width, int height) {
    tFrustumPlanes planes = FrustumPlanes(clip);
    const tPlane w = Row(clip, 3), x = Row(clip, 0), y = Row(clip, 1);
    // Pixel p's left edge lies at x / w = 2 p / width - 1.
    const auto ndc = [](int pixel, int size) { return 2.0 * pixel / std::max(size, 1) - 1; };
    // n0 w <= x <= n1 w, likewise y.
    planes[0] = Sum(1, x, -ndc(rect.X0 - 1, width), w);
    // X1 is exclusive and so already the right edge. In a viewport 100 wide, X1 = 50 gives ndc(51)
    // = 0.02, and the plane keeps x <= 0.02 w.
    planes[1] = Sum(ndc(rect.X1 + 1, width), w, -1, x);
    planes[2] = Sum(1, y, -ndc(rect.Y0 - 1, height), w);
    planes[3] = Sum(ndc(rect.Y1 + 1, height), w, -1, y);
    return planes;
}

bool BoxMeets(const tFrustumPlanes& planes, const tWorldBox& box) {
    for (int i = 0; i < 3; ++i) {
        // An infinite bound times a zero coefficient would be NaN and spoil the sum below.
        if (!std::isfinite(box.Low[i]) || !std::isfinite(box.High[i])) return true;
    }
    for (const tPlane& p : planes) {
        // The corner farthest inside; the box is outside when even that one is outside.
        const double px = p[0] >= 0 ? box.High[0] : box.Low[0];
        const double py = p[1] >= 0 ? box.High[1] : box.Low[1];
        const double pz = p[2] >= 0 ? box.High[2] : box.Low[2];
        const double value = p[0] * px + p[1] * py + p[2] * pz + p[3];
        // The margin follows the size of the terms, so the planes need no normalising. For the
        // plane x - 10 >= 0, High[0] = 9 gives -1 against -0.0019 and is outside; 9.999 gives
        // -0.001 against about -0.002 and passes.
        const double scale = std::abs(p[0] * px) + std::abs(p[1] * py) + std::abs(p[2] * pz) + std::abs(p[3]);
        if (value < -1e-4 * scale) return false;
    }
    return true;
}

}  // namespace quarnel
