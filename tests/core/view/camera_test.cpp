/*
 * Exercises the flying camera, the ray through a pixel and the jump to typed coordinates.
 * FlyAround is given the pointer's position and buttons on each call and measures them against the
 * mouse memory, so a drag is a series of calls sharing one camera and one memory. A test either
 * makes a first call as the press or starts with a memory that already holds the button. The two
 * trailing flags of FlyAround are visitor mode and whether the dome is drawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/view/camera.h"
#include "core/view/go_to_location.h"
#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

constexpr tMouseButtons kNone{false, false};
constexpr tMouseButtons kLeft{true, false};
constexpr tMouseButtons kRight{false, true};
constexpr tMouseButtons kBoth{true, true};

void ExpectNear(const tVec3& a, const tVec3& b, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TEST(Camera, StartsBehindTheOriginLookingAlongX) {
    const tCamera camera;
    EXPECT_EQ(camera.Eye, (tVec3{-2000, 0.314f, 200}));
    EXPECT_EQ(camera.ViewDirection, (tVec3{1, 0, 0}));
    EXPECT_EQ(camera.Up, (tVec3{0, 0, 1}));
    EXPECT_EQ(camera.Side, (tVec3{0, 1, 0}));
    EXPECT_EQ(camera.FieldOfView, 65);
    const tMouseMemory memory;
    EXPECT_EQ(memory.X, 0);
    EXPECT_EQ(memory.Y, 0);
    // With no buttons remembered, the first call that has one held counts as a press, not as a
    // drag from (0, 0).
    EXPECT_EQ(memory.Buttons, kNone);
}

TEST(FlyAround, MovesOnlyWhenTheButtonsStayTheSame) {
    struct Case {
        tMouseButtons Before, Now;
        tFlyMotion Motion;
    };
    // Motion needs the same buttons before and now. Going from left to both gives none, although
    // the left button stays down throughout.
    for (const Case c : {Case{kLeft, kLeft, tFlyMotion::Turn}, Case{kRight, kRight, tFlyMotion::Slide},
                         Case{kBoth, kBoth, tFlyMotion::Forward}, Case{kNone, kNone, tFlyMotion::None},
                         Case{kNone, kLeft, tFlyMotion::None}, Case{kLeft, kBoth, tFlyMotion::None},
                         Case{kBoth, kRight, tFlyMotion::None}, Case{kRight, kNone, tFlyMotion::None},
                         Case{kLeft, kRight, tFlyMotion::None}}) {
        EXPECT_EQ(ClassifyFly(c.Before, c.Now), c.Motion);
    }
}

TEST(FlyAround, APressOnlyRecordsThePositionAndTheNextMoveStartsThere) {
    tCamera camera;
    tMouseMemory memory;
    FlyAround(camera, memory, 300, 200, kRight, false, false);
    // Compared exactly, since a press must leave the eye untouched rather than nearly so.
    EXPECT_EQ(camera.Eye, tCamera{}.Eye);
    FlyAround(camera, memory, 302, 200, kRight, false, false);
    // Slide: eye - dx * 30 * side.
    ExpectNear(camera.Eye, {-2000, 0.314f - 60, 200});
}

TEST(FlyAround, ReleasingOneOfTwoButtonsEndsForwardMotionWithoutAJump) {
    tCamera camera;
    tMouseMemory memory;
    FlyAround(camera, memory, 10, 10, kBoth, false, false);
    FlyAround(camera, memory, 10, 8, kBoth, false, false);
    ExpectNear(camera.Eye, {-2000 + 60, 0.314f, 200});  // pointer up moves forward
    // The pointer jumps by (40, 82) as a button is released; the changed buttons make this call
    // record the position only.
    FlyAround(camera, memory, 50, 90, kLeft, false, false);
    ExpectNear(camera.Eye, {-1940, 0.314f, 200});
    EXPECT_EQ(camera.ViewDirection, (tVec3{1, 0, 0}));
    // The pointer has not moved since the release, so nothing turns. Had the release not stored
    // its position, this call would turn the view by the whole jump.
    FlyAround(camera, memory, 50, 90, kLeft, false, false);
    EXPECT_EQ(camera.ViewDirection, (tVec3{1, 0, 0}));
}

TEST(FlyAround, TurnsRightAndTiltsDownWithThePointer) {
    tCamera camera;
    // The memory starts as if the left button had been pressed at (100, 100), so the first call
    // already turns.
    tMouseMemory memory{100, 100, kLeft};
    FlyAround(camera, memory, 110, 100, kLeft, false, false);
    // A pixel turns by 0.01 rad, so 10 pixels give 0.1, negative because a turn to the right is
    // clockwise seen from above.
    const float a = -0.1f;
    ExpectNear(camera.ViewDirection, {std::cos(a), std::sin(a), 0});
    ExpectNear(camera.Side, {-std::sin(a), std::cos(a), 0});
    EXPECT_LT(camera.ViewDirection[1], 0);  // right of +x is -y, since the side vector points left
    FlyAround(camera, memory, 110, 120, kLeft, false, false);
    const float p = 0.2f;
    // The tilt turns about the side vector and keeps the earlier yaw; direction and up tilt
    // together and stay perpendicular.
    ExpectNear(camera.ViewDirection, {std::cos(p) * std::cos(a), std::cos(p) * std::sin(a), -std::sin(p)});
    ExpectNear(camera.Up, {std::sin(p) * std::cos(a), std::sin(p) * std::sin(a), std::cos(p)});
}

TEST(FlyAround, RefusesAPitchPastStraightDownButKeepsTheYaw) {
    tCamera camera;
    tMouseMemory memory{0, 0, kLeft};
    FlyAround(camera, memory, 0, 150, kLeft, false, false);  // 1.5 rad down
    const tVec3 direction = camera.ViewDirection;
    // The 20 pixels across still turn by 0.2 rad, although the pitch in the same call is refused.
    FlyAround(camera, memory, 20, 250, kLeft, false, false);  // another 1 rad would pass straight down
    EXPECT_NEAR(camera.ViewDirection[2], direction[2], 1e-6);
    // A positive z in the up vector means that the camera has not tipped over.
    EXPECT_GT(camera.Up[2], 0);
    const float a = -0.2f;
    // The expected direction is the old one rotated about the world's z axis, with its height
    // unchanged.
    EXPECT_NEAR(camera.ViewDirection[0], direction[0] * std::cos(a) - direction[1] * std::sin(a), 1e-6);
    EXPECT_NEAR(camera.ViewDirection[1], direction[0] * std::sin(a) + direction[1] * std::cos(a), 1e-6);
}

TEST(FlyAround, SlidesAlongSideAndUpAndVisitorModeMovesOneUnitPerPixel) {
    for (bool visitor : {false, true}) {
        tCamera camera;
        camera.Eye = {0, 0, 500};
        tMouseMemory memory{0, 0, kRight};
        FlyAround(camera, memory, 3, -2, kRight, visitor, false);
        const float k = visitor ? 1 : 30;
        // Pointer right moves the eye against the side vector, pointer up raises it: (0, -90, 560)
        // normally and (0, -3, 502) in visitor mode.
        ExpectNear(camera.Eye, {0, -3 * k, 500 + 2 * k});
    }
}

TEST(FlyAround, KeepsTheEyeInsideTheDomeOnlyWhileTheDomeIsDrawn) {
    tCamera camera;
    camera.Eye = {0, 0, 100};
    tMouseMemory memory{0, 0, kRight};
    FlyAround(camera, memory, 0, 10, kRight, false, true);  // 300 down
    // The move would end at 100 - 300 = -200; with the dome drawn the eye stops at height 0.
    ExpectNear(camera.Eye, {0, 0, 0});
    camera.Eye = {9000, 0, 4000};
    // The pointer is still at (0, 10), so this call adds no motion and shows the limit alone.
    FlyAround(camera, memory, 0, 10, kRight, false, true);
    const float length = std::hypot(9000.f, 4000.f);
    // The eye is scaled towards the origin to a distance of 8192, which keeps its bearing: roughly
    // (7486, 0, 3327).
    ExpectNear(camera.Eye, {9000 * 8192 / length, 0, 4000 * 8192 / length}, 0.01f);
    camera.Eye = {9000, 0, 100};
    FlyAround(camera, memory, 0, 20, kRight, false, false);
    // Without the dome neither limit applies: the eye sinks below 0 and stays more than 8192 out.
    ExpectNear(camera.Eye, {9000, 0, -200});
}

TEST(ViewRay, GoesThroughThePixelFromTheEye) {
    tCamera camera;
    ExpectNear(ViewRay(camera, 400, 300, 800, 600), {1, 0, 0});
    // The size of one pixel at distance 1, about 0.00212. The ray is not normalised: its part
    // along the view direction is 1.
    const float f = 2 * std::tan(65.f / 2 * 3.14159265f / 180) / 600;
    // Left edge: plus side (left); top row: plus up.
    ExpectNear(ViewRay(camera, 0, 0, 800, 600), {1, 400 * f, 300 * f});
    // Odd sizes: the centre lies between pixels.
    const float g = f * 600 / 601;
    // This is the lower right corner, 400.5 and 300.5 pixels from the centre; both parts are
    // negative since side points left and rows count downwards.
    ExpectNear(ViewRay(camera, 801, 601, 801, 601), {1, -400.5f * g, -300.5f * g});
}

TEST(GoToLocation, MovesTheEyeWhenAllThreeFieldsAreNumbers) {
    tCamera camera;
    camera.ViewDirection = {0, 1, 0};
    testing::ScriptedPrompter prompter;
    // A leading blank is accepted.
    EXPECT_TRUE(GoToLocation(camera, " 1500.5", "-7000", "30", prompter));
    EXPECT_EQ(camera.Eye, (tVec3{1500.5f, -7000, 30}));
    EXPECT_EQ(camera.ViewDirection, (tVec3{0, 1, 0}));
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST(GoToLocation, NamesTheFirstFieldThatIsNotANumber) {
    struct Case {
        const char *X, *Y, *Z, *Message;
    };
    // Checking goes in the order X, Y, Z and stops at the first bad field, so the first case names
    // only X. Empty text, trailing characters as in "3,5", infinities and NaN are all refused.
    for (const Case c : {Case{"a", "b", "c", "Error: X is invalid!"}, Case{"1", "", "c", "Error: Y is invalid!"},
                         Case{"1", "2", "3,5", "Error: Z is invalid!"}, Case{"inf", "2", "3", "Error: X is invalid!"},
                         Case{"1", "nan", "3", "Error: Y is invalid!"}}) {
        tCamera camera;
        testing::ScriptedPrompter prompter;
        prompter.AnswerMessage(DialogButton::Ok);
        EXPECT_FALSE(GoToLocation(camera, c.X, c.Y, c.Z, prompter));
        EXPECT_EQ(prompter.Shown(), std::vector<std::string>{c.Message});
        // The eye stays put even when the fields before the bad one were valid.
        EXPECT_EQ(camera.Eye, tCamera{}.Eye);
    }
}

}  // namespace
}  // namespace quarnel
