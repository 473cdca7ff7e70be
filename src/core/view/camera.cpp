/*
 * Turns pointer drags, key steps and wheel movement into camera motion, and panel pixels into view
 * rays. Keys and wheel are converted to pixel distances and run through the same Turn and
 * MoveForward as drags. The motion is applied first and, with the dome drawn, the eye is confined
 * last.
 */
#include "core/view/camera.h"

#include <cmath>
#include <numbers>

namespace quarnel {

tFlyMotion ClassifyFly(tMouseButtons before, tMouseButtons now) {
    // An event that presses or releases a button moves nothing. The pair is tested before the
    // single buttons, because either single test would also match it.
    if (before != now) return tFlyMotion::None;
    if (now.Left && now.Right) return tFlyMotion::Forward;
    if (now.Left) return tFlyMotion::Turn;
    if (now.Right) return tFlyMotion::Slide;
    return tFlyMotion::None;
}

namespace {

void Yaw(tVec3& v, double a) {
    const double x = v[0], y = v[1];
    v[0] = static_cast<float>(x * std::cos(a) - y * std::sin(a));
    v[1] = static_cast<float>(x * std::sin(a) + y * std::cos(a));
}

void AddScaled(tVec3& to, const tVec3& v, double k) {
    for (int i = 0; i < 3; ++i) to[i] = static_cast<float>(to[i] + k * v[i]);
}

// 100 pixels make one radian. The yaw turns all three vectors about z; the pitch then leaves Side
// alone, because Side is its axis. A dx of 10 turns 0.1 radian to the right, a dy of 10 pitches
// 0.1 radian down.
void Turn(tCamera& camera, double dx, double dy) {
    const double a = -dx / 100.0;
    const double p = dy / 100.0;
    Yaw(camera.ViewDirection, a);
    Yaw(camera.Side, a);
    Yaw(camera.Up, a);
    const tVec3& d = camera.ViewDirection;
    const tVec3& u = camera.Up;
    tVec3 nd{}, nu{};
    for (int i = 0; i < 3; ++i) {
        nd[i] = static_cast<float>(std::cos(p) * d[i] - std::sin(p) * u[i]);
        nu[i] = static_cast<float>(std::sin(p) * d[i] + std::cos(p) * u[i]);
    }
    // An up vector pointing down would mean pitching past straight up or down.
    if (nu[2] > 0) {
        camera.ViewDirection = nd;
        camera.Up = nu;
    }
}

// Pointer up (a negative dy) moves forward.
void MoveForward(tCamera& camera, double dy, bool visitorMode) {
    AddScaled(camera.Eye, camera.ViewDirection, -dy * (visitorMode ? kVisitorFlySpeed : kFlySpeed));
}

}  // namespace

void KeepInsideDome(tVec3& eye) {
    // Raising comes first, and the scaling by a positive factor cannot bring z below 0 again:
    // (9000, 0, -100) becomes (9000, 0, 0), then (8192, 0, 0).
    if (eye[2] < 0) eye[2] = 0;
    const double length2 = double(eye[0]) * eye[0] + double(eye[1]) * eye[1] + double(eye[2]) * eye[2];
    if (length2 > double(kDomeEyeLimit) * kDomeEyeLimit) {
        const double k = kDomeEyeLimit / std::sqrt(length2);
        for (float& v : eye) v = static_cast<float>(v * k);
    }
}

void FlyAround(tCamera& camera, tMouseMemory& memory, int x, int y, tMouseButtons now, bool visitorMode,
               bool drawDome) {
    const int dx = x - memory.X;
    const int dy = y - memory.Y;
    const double k = visitorMode ? kVisitorFlySpeed : kFlySpeed;
    switch (ClassifyFly(memory.Buttons, now)) {
        case tFlyMotion::Turn: Turn(camera, dx, dy); break;
        case tFlyMotion::Slide:
            // Side points left, so outside visitor mode a drag of 5 pixels to the right moves the
            // eye 150 units right.
            AddScaled(camera.Eye, camera.Side, -dx * k);
            AddScaled(camera.Eye, camera.Up, -dy * k);
            break;
        case tFlyMotion::Forward: MoveForward(camera, dy, visitorMode); break;
        case tFlyMotion::None: break;
    }
    // Stored even when nothing moved, so the next event measures from here.
    memory.Buttons = now;
    memory.X = x;
    memory.Y = y;
    if (drawDome) KeepInsideDome(camera.Eye);
}

void StepCamera(tCamera& camera, tCameraStep step, bool fine, bool visitorMode, bool drawDome) {
    const double pixels = kKeyStepPixels * (fine ? kFineStepShare : 1);
    switch (step) {
        case tCameraStep::TurnLeft: Turn(camera, -pixels, 0); break;
        case tCameraStep::TurnRight: Turn(camera, pixels, 0); break;
        case tCameraStep::PitchUp: Turn(camera, 0, -pixels); break;
        case tCameraStep::PitchDown: Turn(camera, 0, pixels); break;
        case tCameraStep::Forward: MoveForward(camera, -pixels, visitorMode); break;
        case tCameraStep::Back: MoveForward(camera, pixels, visitorMode); break;
    }
    if (drawDome) KeepInsideDome(camera.Eye);
}

void WheelCamera(tCamera& camera, int angleDelta, bool fine, bool visitorMode, bool drawDome) {
    // The product is already a double when divided, so half a notch, 60, gives 5 pixels.
    const double pixels = kKeyStepPixels * (fine ? kFineStepShare : 1) * angleDelta / kWheelNotch;
    MoveForward(camera, -pixels, visitorMode);
    if (drawDome) KeepInsideDome(camera.Eye);
}

tVec3 ViewRay(const tCamera& camera, int x, int y, int panelWidth, int panelHeight) {
    // The size of one pixel on a plane at distance 1, used for both axes; panelHeight must not be
    // 0.
    const double f = 2 * std::tan(camera.FieldOfView * std::numbers::pi / 180 / 2) / panelHeight;
    // Negated because x grows to the right while Side points left; the panel's centre gives
    // ViewDirection itself.
    const double a = -(x - panelWidth / 2.0) * f;
    const double b = -(y - panelHeight / 2.0) * f;
    tVec3 ray{};
    for (int i = 0; i < 3; ++i) {
        ray[i] = static_cast<float>(camera.ViewDirection[i] + a * camera.Side[i] + b * camera.Up[i]);
    }
    return ray;
}

}  // namespace quarnel
