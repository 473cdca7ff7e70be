// A brush step from the view's pointer: the pick under the mouse, the stroke or the right-button pick,
// and the status text, for the three terrain modes.
#include "core/editor/brush_step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/cleared_grid.h"
#include "support/top_down_camera.h"

namespace quarnel {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// An 11 x 11 grid at height 0, vertex (c, r) at (10 c, 10 r), seen straight from above: the panel's
// centre looks at vertex (5, 5).
class BrushStepTest : public ::testing::Test {
protected:
    BrushStepTest() {
        map = testing::ClearedGrid(11, 11);
        std::fill(map.Heights.begin(), map.Heights.end(), 0.0f);
        map.XOffset = 0;
        map.YOffset = 0;
        map.Stretch = 10;
        camera = testing::TopDownCamera(50, 50, 100);
        tools.BrushSize = 0;
        tools.CurrentHeight = 30;
    }
    tBrushStep Step(tEditMode mode, bool left, bool right, int x = kWidth / 2, int y = kHeight / 2) {
        return BrushStep(map, mode, tools, camera, {x, y, left, right, kWidth, kHeight});
    }
    float Height(int x, int y) const { return map.Heights[map.Index(x, y)]; }
    std::uint8_t Flags(int x, int y) const { return map.Flags[map.Index(x, y)]; }

    TMap map;
    tCamera camera;
    tToolValues tools;
};

TEST_F(BrushStepTest, WithoutAButtonOnlyTheMousePositionIsShown) {
    const TMap before = map;
    const tBrushStep step = Step(tEditMode::emHeight, false, false, 12, 34);
    EXPECT_EQ(step.Status, "X=12 Y=34");
    EXPECT_TRUE(step.Written.Empty());
    EXPECT_EQ(map.Heights, before.Heights);
    EXPECT_FALSE(step.Redraw());
    // The triangle brush shows nothing in the status bar.
    EXPECT_FALSE(Step(tEditMode::emTriangle, false, false).Status.has_value());
}

TEST_F(BrushStepTest, HeightBrushPaintsTheNearestVertexAndNamesItsCell) {
    const tBrushStep step = Step(tEditMode::emHeight, true, false);
    EXPECT_EQ(Height(5, 5), 30);
    EXPECT_EQ(Height(4, 5), 0);
    EXPECT_EQ(step.Status, "X=5 Y=5");
    EXPECT_EQ(step.Written, (tGridRegion{5, 5, 6, 6}));
    EXPECT_FALSE(step.Relight.Empty());
    EXPECT_FALSE(step.PickedHeight.has_value());
    EXPECT_TRUE(step.Redraw());
}

TEST_F(BrushStepTest, RightButtonPicksInsteadOfPainting) {
    map.Heights[map.Index(5, 5)] = 12.5f;
    map.Light[map.Index(5, 5)] = {10, 20, 30, 7};
    const TMap before = map;
    // With both buttons held the right-button action wins.
    const tBrushStep height = Step(tEditMode::emHeight, true, true);
    EXPECT_EQ(height.PickedHeight, 12.5f);
    const tBrushStep colour = Step(tEditMode::emLight, false, true);
    EXPECT_EQ(colour.PickedColor, RgbColor(10, 20, 30));
    EXPECT_EQ(map.Heights, before.Heights);
    EXPECT_EQ(map.Light, before.Light);
    EXPECT_TRUE(height.Relight.Empty());
    EXPECT_FALSE(height.Redraw() || colour.Redraw());
}

TEST_F(BrushStepTest, ColourBrushPaintsTowardsTheBrushColour) {
    tools.BrushColor = RgbColor(200, 100, 50);
    const tBrushStep step = Step(tEditMode::emLight, true, false);
    EXPECT_EQ(map.Light[map.Index(5, 5)], (tLightColor{200, 100, 50, 0}));
    EXPECT_EQ(map.Light[map.Index(6, 5)], (tLightColor{128, 128, 128, 0}));
    EXPECT_EQ(step.Status, "X=5 Y=5");
    EXPECT_TRUE(step.Relight.Empty());
}

TEST_F(BrushStepTest, HolesStopTheHeightBrushButNotTheTriangleBrush) {
    std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0});
    const TMap before = map;
    const tBrushStep height = Step(tEditMode::emHeight, true, false);
    EXPECT_EQ(map.Heights, before.Heights);
    EXPECT_TRUE(height.Written.Empty());
    EXPECT_EQ(height.Status, "X=320 Y=240");

    // Just past vertex (5, 5) towards larger columns and rows: cell (5, 5), nearest corner P00.
    const tBrushStep triangles = Step(tEditMode::emTriangle, true, false, kWidth / 2 - 1, kHeight / 2 - 1);
    EXPECT_FALSE(triangles.Written.Empty());
    EXPECT_NE(map.Flags, before.Flags);
}

TEST_F(BrushStepTest, TheChosenTriangleToolActs) {
    // Every cell split along P00-P11 (5); the tiling tool's left button turns the split into 6.
    tools.TriangleTool = tTriangleTool::Tiling;
    Step(tEditMode::emTriangle, true, false, kWidth / 2 - 1, kHeight / 2 - 1);
    EXPECT_EQ(Flags(5, 5) & 7, 6);
    EXPECT_EQ(Flags(3, 3) & 7, 5);
    Step(tEditMode::emTriangle, false, true, kWidth / 2 - 1, kHeight / 2 - 1);
    EXPECT_EQ(Flags(5, 5) & 7, 5);
}

TEST_F(BrushStepTest, AMissAndTheOtherModesChangeNothing) {
    const TMap before = map;
    camera.ViewDirection = {0, 0, 1};
    const tBrushStep miss = Step(tEditMode::emHeight, true, false);
    EXPECT_EQ(miss.Status, "X=320 Y=240");
    camera.ViewDirection = {0, 0, -1};
    for (const tEditMode mode : {tEditMode::emCamera, tEditMode::emObject}) {
        const tBrushStep step = Step(mode, true, false);
        EXPECT_FALSE(step.Status.has_value());
    }
    EXPECT_EQ(map.Heights, before.Heights);
    EXPECT_EQ(map.Flags, before.Flags);
}

}  // namespace
}  // namespace quarnel
