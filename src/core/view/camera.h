#pragma once
// The camera of the 3D view and the mouse navigation that moves it.

#include <array>

namespace quarnel {

using tVec3 = std::array<float, 3>;

struct tCamera {
    tVec3 Eye{-2000.0f, 0.314f, 200.0f};
    tVec3 ViewDirection{1, 0, 0};  // kept unit length by the rotations, never normalised
    tVec3 Up{0, 0, 1};
    tVec3 Side{0, 1, 0};           // points left: up x view direction at start
    float FieldOfView = 65;        // vertical, degrees
};

struct tMouseButtons {
    bool Left = false;
    bool Right = false;
    friend bool operator==(const tMouseButtons&, const tMouseButtons&) = default;
};

// What navigation remembers between pointer events.
struct tMouseMemory {
    int X = 0;
    int Y = 0;
    tMouseButtons Buttons;
    // Where the last button press on the view panel was, for object editing's drag threshold.
    int PressX = 0;
    int PressY = 0;
};

enum class tFlyMotion { None, Turn, Slide, Forward };

// The motion of a pointer event: only an event whose buttons are the same as before moves.
tFlyMotion ClassifyFly(tMouseButtons before, tMouseButtons now);

// Slide and forward move this many units per pixel.
inline constexpr float kFlySpeed = 30;
inline constexpr float kVisitorFlySpeed = 1;
// With the dome drawn the eye stays above the sea ground and inside this distance from the origin.
inline constexpr float kDomeEyeLimit = 8192;
// Puts an eye below the sea ground up to z = 0, then one beyond kDomeEyeLimit back onto that sphere.
void KeepInsideDome(tVec3& eye);

// Moves the camera for a pointer event at (x, y) with the buttons now held and remembers the event.
// The caller redraws afterwards.
void FlyAround(tCamera& camera, tMouseMemory& memory, int x, int y, tMouseButtons now, bool visitorMode,
               bool drawDome);

// The keyboard's and the wheel's camera steps, each the same as a pointer drag: a step turns or pitches
// as a left drag of kKeyStepPixels, or moves forward or back as a two-button drag of as many pixels.
// A fine step (Shift held) is a tenth of that.
enum class tCameraStep { TurnLeft, TurnRight, PitchUp, PitchDown, Forward, Back };
inline constexpr double kKeyStepPixels = 10;
inline constexpr double kFineStepShare = 0.1;
// One notch of a mouse wheel, in Qt's eighths of a degree.
inline constexpr int kWheelNotch = 120;

void StepCamera(tCamera& camera, tCameraStep step, bool fine, bool visitorMode, bool drawDome);
// Moves forward (positive `angleDelta`, the wheel turned away from the user) or back, one step of
// kKeyStepPixels per notch; parts of a notch (smooth wheels, touch pads) move that part of a step.
void WheelCamera(tCamera& camera, int angleDelta, bool fine, bool visitorMode, bool drawDome);

// The direction from the eye through pixel (x, y) of a panel of the given size; not normalised.
tVec3 ViewRay(const tCamera& camera, int x, int y, int panelWidth, int panelHeight);

}  // namespace quarnel
