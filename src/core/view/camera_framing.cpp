#include "core/view/camera_framing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnel {

namespace {

tVec3 Vec(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The heading (radians about z) the camera looks along; looking straight down, the up vector points
// where the view is headed.
double Heading(const tCamera& camera) {
    for (const tVec3& v : {camera.ViewDirection, camera.Up}) {
        if (std::hypot(v[0], v[1]) > 1e-6) return std::atan2(v[1], v[0]);
    }
    return 0;
}

}  // namespace

void FrameWholeMap(tCamera& camera, const TMap& map, double aspect, double farPlane, bool insideDome) {
    if (map.SizeX < 1 || map.SizeY < 1 || map.VertexCount() == 0) return;
    tHeightRange heights = HeightRange(map);
    if (!(heights.Min <= heights.Max)) heights = {0, 0};  // no vertex with a usable height
    const double width = std::abs(double(map.SizeX - 1) * map.Stretch);
    const double depth = std::abs(double(map.SizeY - 1) * map.Stretch);
    const double centreX = map.XOffset + (map.SizeX - 1) * double(map.Stretch) / 2;
    const double centreY = map.YOffset + (map.SizeY - 1) * double(map.Stretch) / 2;
    const double centreZ = (double(heights.Min) + heights.Max) / 2;
    const double radius = std::max(std::hypot(width, depth, double(heights.Max) - heights.Min) / 2, 1.0);

    // The sphere around the box fits the narrower of the two view angles.
    const double halfHeight = camera.FieldOfView * std::numbers::pi / 180 / 2;
    const double halfWidth = std::atan(std::tan(halfHeight) * std::max(aspect, 1e-3));
    const double fit = radius / std::sin(std::min(halfHeight, halfWidth));
    // Beyond the far plane the view is empty: a large map is seen in part rather than not at all.
    double distance = std::min(fit, std::max(farPlane - radius, farPlane / 2));

    const double heading = Heading(camera);
    const double pitch = kFramingPitch * std::numbers::pi / 180;
    const double cy = std::cos(heading), sy = std::sin(heading), cp = std::cos(pitch), sp = std::sin(pitch);
    if (insideDome) {
        // The eye is centre - d * w for the unit view direction w; |centre - d * w| = limit at the larger root.
        const double w[3] = {cy * cp, sy * cp, -sp};
        const double along = centreX * w[0] + centreY * w[1] + centreZ * w[2];
        const double outside = centreX * centreX + centreY * centreY + centreZ * centreZ -
                               double(kDomeEyeLimit) * kDomeEyeLimit;
        if (outside < 0) distance = std::min(distance, along + std::sqrt(along * along - outside));
    }
    camera.ViewDirection = Vec(cy * cp, sy * cp, -sp);
    camera.Up = Vec(cy * sp, sy * sp, cp);
    camera.Side = Vec(-sy, cy, 0);  // up x view direction: the left of the heading
    camera.Eye = Vec(centreX - distance * cy * cp, centreY - distance * sy * cp, centreZ + distance * sp);
    if (insideDome) KeepInsideDome(camera.Eye);
}

}  // namespace quarnel
