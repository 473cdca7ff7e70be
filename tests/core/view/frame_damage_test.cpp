// What a frame after terrain changes redraws: the projection of the changed triangles' box to a pixel
// rectangle (none when it cannot be bounded or covers most of the view), the frustum of that rectangle
// for culling chunks (nothing that reaches one of its pixels is left out), and the look that must stay
// as it was for the last frame's pixels to be kept.
#include "core/view/frame_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace quarnel {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The camera at the origin looking along +x, up +z: world y to the left, z up.
tProjection AlongX() {
    tCamera camera;
    camera.Eye = {0, 0, 0};
    camera.ViewDirection = {1, 0, 0};
    return ProjectionFor(camera, kWidth, kHeight, false, Features::Full);
}

// Where a world point lands in window coordinates, and its w.
struct tProjected {
    double X = 0, Y = 0, Z = 0, W = 0;
};

tProjected Project(const tClipMatrix& m, double x, double y, double z) {
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    return {((m[0] * x + m[4] * y + m[8] * z + m[12]) / w + 1) * kWidth / 2,
            ((m[1] * x + m[5] * y + m[9] * z + m[13]) / w + 1) * kHeight / 2, (m[2] * x + m[6] * y + m[10] * z + m[14]) / w,
            w};
}

tWorldBox Box(double x0, double y0, double z0, double x1, double y1, double z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }

TEST(ClipMatrix, IsThePerspectiveOfTheFieldOfViewLookingFromTheEye) {
    const tClipMatrix m = ClipMatrix(AlongX());
    // Straight ahead: the middle of the view; the near plane at depth -1, the far one at +1.
    const tProjected ahead = Project(m, 1000, 0, 0);
    EXPECT_NEAR(ahead.X, kWidth / 2.0, 1e-9);
    EXPECT_NEAR(ahead.Y, kHeight / 2.0, 1e-9);
    EXPECT_NEAR(ahead.W, 1000, 1e-9);
    EXPECT_NEAR(Project(m, 40, 0, 0).Z, -1, 1e-9);
    EXPECT_NEAR(Project(m, 40960, 0, 0).Z, 1, 1e-9);
    // Half the field of view up is the top edge; world +y (the camera's left) is the left edge side.
    const double up = 1000 * std::tan(65.0 / 2 * std::numbers::pi / 180);
    EXPECT_NEAR(Project(m, 1000, 0, up).Y, kHeight, 1e-6);
    EXPECT_NEAR(Project(m, 1000, up * kWidth / kHeight, 0).X, 0, 1e-6);
    // From elsewhere, looking elsewhere: the point looked at is still the middle.
    tCamera camera;
    camera.Eye = {300, -2000, 900};
    camera.ViewDirection = {0.3f, 0.8f, -0.52f};
    const tProjection p = ProjectionFor(camera, kWidth, kHeight, true, Features::Full);
    const auto along = [&p](int i) { return p.Eye[i] + 50 * (double(p.Centre[i]) - p.Eye[i]); };
    const tProjected centre = Project(ClipMatrix(p), along(0), along(1), along(2));
    EXPECT_NEAR(centre.X, kWidth / 2.0, 1e-6);
    EXPECT_NEAR(centre.Y, kHeight / 2.0, 1e-6);
}

TEST(ProjectedRect, HoldsTheBoxsCornersWithTwoPixelsToSpare) {
    const tClipMatrix m = ClipMatrix(AlongX());
    const tWorldBox box = Box(900, -30, -20, 1100, 50, 10);
    const std::optional<tPixelRect> rect = ProjectedRect(m, box, kWidth, kHeight);
    ASSERT_TRUE(rect);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int corner = 0; corner < 8; ++corner) {
        const tProjected p = Project(m, corner & 1 ? box.High[0] : box.Low[0], corner & 2 ? box.High[1] : box.Low[1],
                                     corner & 4 ? box.High[2] : box.Low[2]);
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
    }
    // Two pixels beyond the corners, and the rounding of GL's transform (a small part of a pixel here).
    for (const auto& [edge, want] : {std::pair{rect->X0, x0 - 2}, {rect->Y0, y0 - 2}}) {
        EXPECT_LE(edge, want);
        EXPECT_GT(edge, want - 2);
    }
    for (const auto& [edge, want] : {std::pair{rect->X1, x1 + 2}, {rect->Y1, y1 + 2}}) {
        EXPECT_GE(edge, want);
        EXPECT_LT(edge, want + 2);
    }
}

TEST(ProjectedRect, IsClippedEmptyOrNoneAtTheEdgesOfWhatCanBeBounded) {
    const tClipMatrix m = ClipMatrix(AlongX());
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* Case;
        tWorldBox Box;
        std::optional<tPixelRect> Want;
    } cases[] = {
        {"wholly to the left of the view: empty", Box(500, 2000, -10, 600, 2100, 10), tPixelRect{}},
        {"wholly behind the eye", Box(-600, -10, -10, -500, 10, 10), tPixelRect{}},
        {"around the eye, nearer than the near plane", Box(-5, -5, -5, 5, 5, 5), tPixelRect{}},
        {"an infinite height range (a NaN height)", Box(500, -10, -inf, 600, 10, inf), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectedRect(m, c.Box, kWidth, kHeight), c.Want) << c.Case;
    }
    // Reaching from behind the eye to beyond the near plane (at 40): the part GL keeps, a little more.
    const std::optional<tPixelRect> through = ProjectedRect(m, Box(-100, -2, -2, 100, 2, 2), kWidth, kHeight);
    const std::optional<tPixelRect> beyond = ProjectedRect(m, Box(39.7, -2, -2, 100, 2, 2), kWidth, kHeight);
    ASSERT_TRUE(through && beyond);
    EXPECT_EQ(*through, *beyond);
    EXPECT_LT(through->Area(), 30 * 30);
    EXPECT_GT(through->Area(), ProjectedRect(m, Box(45, -2, -2, 100, 2, 2), kWidth, kHeight)->Area());
    // Wider than the view: clipped to it.
    const std::optional<tPixelRect> wide = ProjectedRect(m, Box(500, -5000, -10, 600, 5000, 10), kWidth, kHeight);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->X0, 0);
    EXPECT_EQ(wide->X1, kWidth);
    EXPECT_GT(wide->Y0, kHeight / 3);
    EXPECT_LT(wide->Y1, 2 * kHeight / 3);
}

TEST(ProjectedRect, GrowsByTheRoundingOfSinglePrecisionFarFromTheOriginNearTheEye) {
    tCamera camera;
    camera.Eye = {80000, 80000, 10};
    camera.ViewDirection = {1, 0, 0};
    const tClipMatrix m = ClipMatrix(ProjectionFor(camera, kWidth, kHeight, true, Features::Full));
    // A box two units in front of a visitor's eye, 80000 from the origin: a unit of the last place of
    // a float there is about 0.008, a few pixels this close.
    const std::optional<tPixelRect> rect = ProjectedRect(m, Box(80002, 79999.9, 9.9, 80002.1, 80000, 10), kWidth, kHeight);
    ASSERT_TRUE(rect);
    const tProjected left = Project(m, 80002, 80000, 10), right = Project(m, 80002, 79999.9, 10);
    EXPECT_LT(rect->X0, static_cast<int>(std::floor(left.X)) - 2);
    EXPECT_GT(rect->X1, static_cast<int>(std::ceil(right.X)) + 2);
}

TEST(DamageRect, JoinsTheBoxesRectanglesAndIsNoneWhenOneIsUnboundedOrTheyCoverHalfTheView) {
    const tClipMatrix m = ClipMatrix(AlongX());
    const tWorldBox left = Box(1000, 100, -10, 1010, 110, 10), right = Box(1000, -110, -10, 1010, -100, 10);
    const tPixelRect a = *ProjectedRect(m, left, kWidth, kHeight), b = *ProjectedRect(m, right, kWidth, kHeight);
    const std::vector<tWorldBox> both{left, right};
    EXPECT_EQ(DamageRect(m, both, kWidth, kHeight),
              (tPixelRect{a.X0, std::min(a.Y0, b.Y0), b.X1, std::max(a.Y1, b.Y1)}));
    EXPECT_EQ(DamageRect(m, {}, kWidth, kHeight), tPixelRect{});
    const std::vector<tWorldBox> behind{left, Box(-600, -10, -10, -500, 10, 10)};
    EXPECT_EQ(DamageRect(m, behind, kWidth, kHeight), a);
    const std::vector<tWorldBox> unbounded{left, Box(500, -10, -std::numeric_limits<double>::infinity(), 600, 10, 0)};
    EXPECT_EQ(DamageRect(m, unbounded, kWidth, kHeight), std::nullopt);
    // Most of the view, and a bit under half of it.
    const std::vector<tWorldBox> most{Box(100, -80, -55, 101, 80, 55)};
    EXPECT_EQ(DamageRect(m, most, kWidth, kHeight), std::nullopt);
    const std::vector<tWorldBox> under{Box(1000, -560, -400, 1001, 560, 400)};
    const std::optional<tPixelRect> part = DamageRect(m, under, kWidth, kHeight);
    ASSERT_TRUE(part);
    EXPECT_GT(part->Area(), kWidth * kHeight / 4);
}

// Random boxes in view of random cameras: a box whose sampled points reach a pixel of the rectangle
// (inside the near and far planes) always meets the rectangle's frustum, and most boxes far from it
// do not.
TEST(FrustumPlanes, OfARectangleKeepEveryBoxThatReachesOneOfItsPixels) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    int reaching = 0, missing = 0, culled = 0;
    for (int view = 0; view < 200; ++view) {
        tCamera camera;
        camera.Eye = {static_cast<float>(4000 * unit(random) - 2000), static_cast<float>(4000 * unit(random) - 2000),
                      static_cast<float>(50 + 800 * unit(random))};
        const double yaw = 6.3 * unit(random), pitch = -1.2 * unit(random);
        camera.ViewDirection = {static_cast<float>(std::cos(yaw) * std::cos(pitch)),
                                static_cast<float>(std::sin(yaw) * std::cos(pitch)), static_cast<float>(std::sin(pitch))};
        const tClipMatrix m = ClipMatrix(ProjectionFor(camera, kWidth, kHeight, view % 3 == 0, Features::Full));
        const int x0 = static_cast<int>(unit(random) * kWidth), y0 = static_cast<int>(unit(random) * kHeight);
        const tPixelRect rect{x0, y0, std::min(kWidth, x0 + 1 + static_cast<int>(unit(random) * 60)),
                              std::min(kHeight, y0 + 1 + static_cast<int>(unit(random) * 60))};
        const tFrustumPlanes whole = FrustumPlanes(m), part = FrustumPlanes(m, rect, kWidth, kHeight);
        for (int k = 0; k < 60; ++k) {
            // Half of them about a point seen near the rectangle, half anywhere around the eye.
            std::array<double, 3> at{camera.Eye[0] + 6000 * unit(random) - 3000, camera.Eye[1] + 6000 * unit(random) - 3000,
                                     400 * unit(random) - 100};
            if (k % 2 == 0) {
                const int px = rect.X0 + static_cast<int>(unit(random) * 80) - 10;
                const int py = kHeight - (rect.Y0 + static_cast<int>(unit(random) * 80) - 10);
                const tVec3 ray = ViewRay(camera, px, py, kWidth, kHeight);
                const double t = 0.1 + 8 * unit(random) * unit(random);
                for (int i = 0; i < 3; ++i) at[i] = camera.Eye[i] + t * 100 * ray[i];
            }
            const double size = 300 * unit(random) * unit(random);
            const tWorldBox box = Box(at[0] - size * unit(random), at[1] - size * unit(random), at[2] - size * unit(random),
                                      at[0] + size * unit(random), at[1] + size * unit(random), at[2] + size * unit(random));
            bool reaches = false, inView = false;
            for (int sample = 0; sample < 64 && !reaches; ++sample) {
                const double x = box.Low[0] + (box.High[0] - box.Low[0]) * unit(random);
                const double y = box.Low[1] + (box.High[1] - box.Low[1]) * unit(random);
                const double z = box.Low[2] + (box.High[2] - box.Low[2]) * unit(random);
                const tProjected p = Project(m, x, y, z);
                if (p.W <= 0 || p.Z < -1 || p.Z > 1) continue;
                inView = inView || (p.X >= 0 && p.X < kWidth && p.Y >= 0 && p.Y < kHeight);
                reaches = p.X >= rect.X0 && p.X < rect.X1 && p.Y >= rect.Y0 && p.Y < rect.Y1;
            }
            const bool meets = BoxMeets(part, box);
            if (reaches) {
                ++reaching;
                ASSERT_TRUE(meets) << "view " << view << " box " << k;
                ASSERT_TRUE(BoxMeets(whole, box));
            } else if (inView) {
                ++missing;
                culled += !meets;
            }
        }
    }
    EXPECT_GT(reaching, 100);
    EXPECT_GT(culled, missing / 2);
}

TEST(FrustumPlanes, KeepABoxWithABoundThatIsNotFinite) {
    const tFrustumPlanes planes = FrustumPlanes(ClipMatrix(AlongX()), {10, 10, 20, 20}, kWidth, kHeight);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(BoxMeets(planes, Box(-600, -10, -10, -500, 10, 10)));
    EXPECT_TRUE(BoxMeets(planes, Box(-600, -10, -inf, -500, 10, inf)));
}

TEST(SameLook, HoldsOnlyWhileEveryPartOfTheLookIsAsItWas) {
    tFrameLook base;
    base.Projection = AlongX();
    base.Viewport = {0, 0, kWidth, kHeight};
    base.Framebuffer = 3;
    static int world = 0, mission = 0, node = 0;
    const std::vector<std::pair<const char*, std::function<void(tFrameLook&)>>> changes{
        {"eye", [](tFrameLook& l) { l.Projection.Eye[2] += 1; }},
        {"looked-at point", [](tFrameLook& l) { l.Projection.Centre[0] += 0.5f; }},
        {"up", [](tFrameLook& l) { l.Projection.Up = {0, 1, 0}; }},
        {"field of view", [](tFrameLook& l) { l.Projection.FieldOfView = 60; }},
        {"aspect", [](tFrameLook& l) { l.Projection.Aspect = 1; }},
        {"near and far (visitor mode)", [](tFrameLook& l) { l.Projection.Near = 1; }},
        {"far", [](tFrameLook& l) { l.Projection.Far = 20480; }},
        {"viewport", [](tFrameLook& l) { l.Viewport[3] = kHeight - 1; }},
        {"framebuffer", [](tFrameLook& l) { l.Framebuffer = 4; }},
        {"dome colour", [](tFrameLook& l) { l.Settings.DomeColour = 1; }},
        {"sea colour", [](tFrameLook& l) { l.Settings.SeaColour = 1; }},
        {"sea ground colour", [](tFrameLook& l) { l.Settings.SeaGroundColour = 1; }},
        {"dome", [](tFrameLook& l) { l.Settings.DrawDome = false; }},
        {"mesh", [](tFrameLook& l) { l.Settings.ViewTerrainMesh = true; }},
        {"objects through terrain", [](tFrameLook& l) { l.Settings.ViewObjectsThroughTerrain = true; }},
        {"visitor mode", [](tFrameLook& l) { l.Settings.VisitorMode = true; }},
        {"real objects", [](tFrameLook& l) { l.DrawRealObjects = true; }},
        {"world objects hidden", [](tFrameLook& l) { l.WorldObjectsVisible = false; }},
        {"mission objects hidden", [](tFrameLook& l) { l.MissionObjectsVisible = false; }},
        {"world tree", [](tFrameLook& l) { l.WorldRoot = &world; }},
        {"mission", [](tFrameLook& l) { l.MissionRoot = &mission; }},
        {"selection", [](tFrameLook& l) { l.SelectedNode = &node; }},
        {"configuration", [](tFrameLook& l) { l.FeatureSet = Features::Lite; }},
    };
    EXPECT_TRUE(SameLook(base, base));
    for (const auto& [name, change] : changes) {
        tFrameLook other = base;
        change(other);
        EXPECT_FALSE(SameLook(base, other)) << name;
    }
}

}  // namespace
}  // namespace quarnel
