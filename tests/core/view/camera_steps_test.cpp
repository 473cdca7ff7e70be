// The keyboard's and the wheel's camera steps, measured against the drags they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/view/camera.h"
#include "core/view/camera_framing.h"
#include "core/view/renderer_settings.h"

namespace quarnel {
namespace {

constexpr tMouseButtons kLeft{true, false};
constexpr tMouseButtons kBoth{true, true};

void ExpectNear(const tVec3& a, const tVec3& b, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// The eye gets the looser default tolerance because neighbouring floats near 2000 are already
// about 1e-4 apart. The other three are unit vectors, so 1e-6 is enough for them.
void ExpectSameCamera(const tCamera& a, const tCamera& b) {
    ExpectNear(a.Eye, b.Eye);
    ExpectNear(a.ViewDirection, b.ViewDirection, 1e-6f);
    ExpectNear(a.Up, b.Up, 1e-6f);
    ExpectNear(a.Side, b.Side, 1e-6f);
}

// The camera after a drag of (dx, dy) pixels with the buttons held.
tCamera Dragged(tMouseButtons buttons, int dx, int dy, bool visitorMode = false) {
    tCamera camera;
    tMouseMemory memory;
    // The first call is the press: the fresh memory holds no buttons, so it only records the
    // position. The second call sees the same buttons and turns the difference into motion;
    // without the first, nothing would move.
    FlyAround(camera, memory, 100, 100, buttons, visitorMode, false);
    FlyAround(camera, memory, 100 + dx, 100 + dy, buttons, visitorMode, false);
    return camera;
}

TEST(StepCamera, EachKeyStepIsATenPixelDrag) {
    const struct {
        tCameraStep Step;
        tMouseButtons Buttons;
        int Dx, Dy;
    } cases[] = {
        {tCameraStep::TurnLeft, kLeft, -10, 0},  {tCameraStep::TurnRight, kLeft, 10, 0},
        {tCameraStep::PitchUp, kLeft, 0, -10},   {tCameraStep::PitchDown, kLeft, 0, 10},
        {tCameraStep::Forward, kBoth, 0, -10},   {tCameraStep::Back, kBoth, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Step));
        tCamera camera;
        // The three flags are fine step, visitor mode and dome drawn, in that order.
        StepCamera(camera, c.Step, false, false, false);
        ExpectSameCamera(camera, Dragged(c.Buttons, c.Dx, c.Dy));
        tCamera fine;
        StepCamera(fine, c.Step, true, false, false);
        // Fine steps are a tenth as long, so the 10 pixels become 1; the integer division is exact
        // for these values.
        ExpectSameCamera(fine, Dragged(c.Buttons, c.Dx / 10, c.Dy / 10));
    }
}

TEST(StepCamera, MovesOneUnitPerPixelInVisitorModeAndStaysInsideTheDrawnDome) {
    tCamera visitor;
    StepCamera(visitor, tCameraStep::Forward, false, true, false);
    // Ten pixels move the eye 10 units here, against 10 * 30 = 300 outside visitor mode.
    ExpectSameCamera(visitor, Dragged(kBoth, 0, -10, true));
    tCamera inside;
    inside.Eye = {8000, 0, 0};
    // Unlimited, three steps of 300 would end at 8900. Repeating the step also shows that the eye
    // rests on the limit once it gets there.
    for (int i = 0; i < 3; ++i) StepCamera(inside, tCameraStep::Forward, false, false, true);
    ExpectNear(inside.Eye, {kDomeEyeLimit, 0, 0});
    tCamera outside;
    outside.Eye = {8000, 0, 0};
    StepCamera(outside, tCameraStep::Forward, false, false, false);
    // The same start without the dome: one step passes the limit freely, 8000 + 300.
    ExpectNear(outside.Eye, {8300, 0, 0});
}

TEST(WheelCamera, OneNotchAwayIsATenPixelForwardDragAndTowardsTheUserBack) {
    tCamera forward;
    WheelCamera(forward, kWheelNotch, false, false, false);
    ExpectSameCamera(forward, Dragged(kBoth, 0, -10));
    tCamera back;
    // Two notches arriving in one call count in full, as a single drag of 20 pixels.
    WheelCamera(back, -2 * kWheelNotch, false, false, false);
    ExpectSameCamera(back, Dragged(kBoth, 0, 20));
    tCamera fine;
    WheelCamera(fine, kWheelNotch, true, false, false);
    ExpectSameCamera(fine, Dragged(kBoth, 0, -1));
    // A smooth wheel's half notch moves half a step.
    tCamera half;
    WheelCamera(half, kWheelNotch / 2, false, false, false);
    // Half a notch is worth 5 pixels, and 5 * 30 = 150 units along +x.
    ExpectNear(half.Eye, {-2000 + 150, 0.314f, 200});
}

// Whether the world point lies inside the view of a panel with the given aspect.
bool InView(const tCamera& camera, const tVec3& point, double aspect) {
    // The point is split into its distances along the camera's three axes, which must be
    // perpendicular unit vectors for the comparison below to hold. The near and far planes play no
    // part.
    double along = 0, left = 0, up = 0;
    for (int i = 0; i < 3; ++i) {
        const double v = double(point[i]) - camera.Eye[i];
        along += v * camera.ViewDirection[i];
        left += v * camera.Side[i];
        up += v * camera.Up[i];
    }
    // The field of view is vertical; the width follows from the aspect. At 65 degrees this is
    // about 0.637, so at depth 1000 a point may lie 637 up or down.
    const double half = std::tan(camera.FieldOfView * std::numbers::pi / 180 / 2);
    // The factor 1.0001 lets a corner exactly on the edge of the view pass despite rounding.
    return along > 0 && std::abs(up) <= half * along * 1.0001 && std::abs(left) <= half * aspect * along * 1.0001;
}

TEST(FrameWholeMap, PutsEveryCornerOfTheGridInViewAlongTheOldHeading) {
    TMap map;
    map.SetSize(65, 33);
    map.Clear();
    // Offsets away from the origin make a framing that aimed at the origin fail.
    map.XOffset = 1000;
    map.YOffset = -3000;
    // These two entries set the height range, -200 to 900, whose middle is the 350 used for the
    // centre below.
    map.Heights[5] = 900;
    map.Heights[40] = -200;
    // In the narrow panel the width limits the view, in the wide ones the height can, so both
    // bounds get tried.
    for (const double aspect : {4.0 / 3, 0.5, 3.0}) {
        SCOPED_TRACE(aspect);
        tCamera camera;
        camera.ViewDirection = {0, 1, 0};  // looking north
        // Side points to the left of the view, which is -x when looking along +y.
        camera.Side = {-1, 0, 0};
        FrameWholeMap(camera, map, aspect, tProjection{}.Far, false);
        // 65 vertices span 64 cells, so the far edge is at 1000 + 2560 = 3560.
        for (const float x : {1000.0f, 1000.0f + 64 * 40}) {
            for (const float y : {-3000.0f, -3000.0f + 32 * 40}) {
                for (const float z : {-200.0f, 900.0f}) {
                    EXPECT_TRUE(InView(camera, {x, y, z}, aspect)) << x << ", " << y << ", " << z;
                }
            }
        }
        EXPECT_NEAR(camera.ViewDirection[0], 0, 1e-6);
        EXPECT_GT(camera.ViewDirection[1], 0);
        EXPECT_LT(camera.ViewDirection[2], 0);
        EXPECT_GT(camera.Up[2], 0);
        // The view's centre is the grid's centre.
        const double toCentre[] = {1000 + 32 * 40 - camera.Eye[0], -3000 + 16 * 40 - camera.Eye[1],
                                   350 - camera.Eye[2]};
        // Dividing by the length gives a unit vector that can be compared with the view direction.
        const double length = std::hypot(toCentre[0], toCentre[1], toCentre[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(toCentre[i] / length, camera.ViewDirection[i], 1e-5) << i;
    }
}

TEST(FrameWholeMap, KeepsTheHeadingWhenLookingStraightDownAndLeavesAnEmptyGridAlone) {
    TMap map;
    map.SetSize(2, 2);
    map.Clear();
    tCamera down;
    down.ViewDirection = {0, 0, -1};
    // Looking straight down leaves no horizontal part in the view direction, so the heading has to
    // come from the up vector, here -x.
    down.Up = {-1, 0, 0};
    FrameWholeMap(down, map, 1, tProjection{}.Far, false);
    EXPECT_LT(down.ViewDirection[0], 0);
    // A grid without vertices has nothing to frame, so the camera must stay as it was.
    const tCamera before;
    tCamera untouched;
    FrameWholeMap(untouched, TMap{}, 1, tProjection{}.Far, false);
    ExpectSameCamera(untouched, before);
}

// Distance along the view direction, not straight to the point: this is what the near and far
// planes cut by. It is negative behind the eye.
double Depth(const tCamera& camera, const tVec3& point) {
    double along = 0;
    for (int i = 0; i < 3; ++i) along += (double(point[i]) - camera.Eye[i]) * camera.ViewDirection[i];
    return along;
}

TEST(FrameWholeMap, AMapLargerThanTheFarPlaneShowsItsCentreOrAllOfItsDepthButNeverAnEmptyView) {
    // Grids as wide as 4096 vertices at the usual stretch of 40, and one just too deep for the far plane.
    struct Case {
        float stretch;
        double farPlane;
        bool wholeDepthFits;
    };
    for (const Case c : {Case{2560, 40960, false}, Case{2560, 20480, false}, Case{400, 40960, true}}) {
        SCOPED_TRACE(c.stretch);
        SCOPED_TRACE(c.farPlane);
        TMap map;
        map.SetSize(65, 65);
        map.Clear();
        // The larger stretch gives the width without the vertices: 64 * 2560 = 163840, the same as
        // 4096 * 40.
        map.Stretch = c.stretch;
        map.XOffset = -32 * c.stretch;
        map.YOffset = -32 * c.stretch;
        tCamera camera;
        FrameWholeMap(camera, map, 4.0 / 3, c.farPlane, false);
        // Clear leaves the ground flat, so any entry gives the height of the centre.
        const tVec3 centre{0, 0, map.Heights[0]};
        EXPECT_GT(Depth(camera, centre), tProjection{}.Near);
        EXPECT_LT(Depth(camera, centre), c.farPlane);
        EXPECT_TRUE(InView(camera, centre, 4.0 / 3));
        if (c.wholeDepthFits) {
            for (const float x : {-32 * c.stretch, 32 * c.stretch}) {
                for (const float y : {-32 * c.stretch, 32 * c.stretch}) {
                    EXPECT_LE(Depth(camera, {x, y, centre[2]}), c.farPlane * 1.0001) << x << ", " << y;
                }
            }
        } else {
            // When the grid is too deep, its centre goes halfway to the far plane, for instance to
            // 20480 of 40960.
            EXPECT_NEAR(Depth(camera, centre), c.farPlane / 2, c.farPlane * 1e-4);
        }
    }
}

TEST(FrameWholeMap, WithTheDomeDrawnTheEyeKeepsTheFlyingRule) {
    // A 4096² grid at stretch 40 around the origin, one of a usual size, and one whose centre lies far
    // outside the dome: the eye stays above the sea ground and within the dome's limit of the origin.
    struct Case {
        int size;
        float offset;
        bool centreInsideDome;
    };
    for (const Case c : {Case{4096, -2048 * 40.0f, true}, Case{65, -32 * 40.0f, true}, Case{65, 50000, false}}) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.offset);
        TMap map;
        map.SetSize(c.size, c.size);
        map.Clear();
        map.XOffset = c.offset;
        map.YOffset = c.offset;
        tCamera camera;
        FrameWholeMap(camera, map, 4.0 / 3, tProjection{}.Far, true);
        const double length = std::hypot(camera.Eye[0], camera.Eye[1], camera.Eye[2]);
        EXPECT_LE(length, kDomeEyeLimit * 1.0001);
        EXPECT_GE(camera.Eye[2], 0);
        // Vertex spacing counts, not vertices: -81920 + 4095 * 40 / 2 = -20 for the largest grid,
        // 0 for the second and 51280 for the third.
        const float middle = c.offset + (c.size - 1) * 40.0f / 2;
        const tVec3 centre{middle, middle, 0};
        // With its centre far outside the dome, the third grid is held only to the limits on the
        // eye, not to the aim.
        if (c.centreInsideDome) {
            // Still aimed at the centre, from in front of it.
            EXPECT_TRUE(InView(camera, centre, 4.0 / 3));
            EXPECT_GT(Depth(camera, centre), tProjection{}.Near);
        }
        tCamera withoutDome;
        FrameWholeMap(withoutDome, map, 4.0 / 3, tProjection{}.Far, false);
        // Only where the plain framing already keeps within the limit must both cameras agree;
        // elsewhere the dome has to pull the eye in.
        if (std::hypot(withoutDome.Eye[0], withoutDome.Eye[1], withoutDome.Eye[2]) <= kDomeEyeLimit) {
            ExpectSameCamera(camera, withoutDome);  // a map that fits is framed as without the dome
        }
    }
}

}  // namespace
}  // namespace quarnel
