/*
 * Runs the height, colour and triangle brushes on small grids in memory and compares the changed
 * vertices or cells with values worked out by hand or by a local formula. A test fills a grid,
 * sets the tool values, makes a stroke and then looks at the grid and at the region the stroke
 * returns. Regions are half-open, so vertex (2, 3) alone is {2, 3, 3, 4}. Height strokes also
 * report the cell that was hit, which RelightRegion needs together with the touched vertices.
 */
#include "core/terrain/brushes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/cleared_grid.h"

namespace quarnel {
namespace {

// The flag array has one entry per vertex, so the last row and column are filled too, although no
// cell of the grid starts there.
TMap Grid(int sizeX, int sizeY, std::uint8_t flags = kFullCell) {
    TMap map = testing::ClearedGrid(sizeX, sizeY);
    std::fill(map.Flags.begin(), map.Flags.end(), flags);
    return map;
}

float HeightAt(const TMap& map, int x, int y) { return map.Heights[map.Index(x, y)]; }
std::uint8_t FlagsAt(const TMap& map, int x, int y) { return map.Flags[map.Index(x, y)]; }

tToolValues Tools(float size, float alpha, float target) {
    tToolValues tools;
    tools.BrushSize = size;
    tools.BrushAlpha = alpha;
    tools.CurrentHeight = target;
    return tools;
}

// A cleared grid stands at -40 everywhere, so a different height marks a painted vertex. A target
// of -40 would go unnoticed, which is why the tests aim at other heights.
int ChangedHeights(const TMap& map) {
    return static_cast<int>(std::count_if(map.Heights.begin(), map.Heights.end(), [](float h) { return h != -40; }));
}

TEST(HeightBrush, SizeZeroMovesOnlyTheNearestVertexByAlpha) {
    struct Case {
        float X, Y;
        int VertexX, VertexY;
    };
    // The last two cases are ties and go to the even vertex: 2.5 becomes 2, while both 3.5 values
    // become 4.
    for (const Case c : {Case{2.2f, 3.4f, 2, 3}, Case{2.7f, 3.4f, 3, 3}, Case{2.5f, 3.5f, 2, 4},
                         Case{3.5f, 2.6f, 4, 3}}) {
        TMap map = Grid(8, 8);
        const tBrushStroke stroke = EditTerrain(map, Tools(0, 0.25f, 60), c.X, c.Y);
        // A quarter of the way from -40 to the target 60 is -15.
        EXPECT_EQ(HeightAt(map, c.VertexX, c.VertexY), -40 + 0.25f * 100) << c.X << "," << c.Y;
        EXPECT_EQ(ChangedHeights(map), 1);
        EXPECT_EQ(stroke.Touched, (tGridRegion{c.VertexX, c.VertexY, c.VertexX + 1, c.VertexY + 1}));
        // The reported cell is the hit cut down to whole numbers, not the nearest vertex: a hit at
        // (2.7, 3.4) paints vertex (3, 3) but lies in cell (2, 3).
        EXPECT_EQ(stroke.CellX, int(c.X));
        EXPECT_EQ(stroke.CellY, int(c.Y));
    }
}

TEST(HeightBrush, FullAlphaReachesTheTargetAndNoAlphaChangesNothing) {
    TMap map = Grid(4, 4);
    EditTerrain(map, Tools(0, 1, 123.25f), 1.1f, 1.1f);
    EXPECT_EQ(HeightAt(map, 1, 1), 123.25f);
    TMap untouched = Grid(4, 4);
    EditTerrain(untouched, Tools(5, 0, 500), 1.5f, 1.5f);
    EXPECT_EQ(ChangedHeights(untouched), 0);
}

TEST(HeightBrush, SizeOneWeightsTheCellCornersBilinearly) {
    TMap map = Grid(4, 4);
    const tBrushStroke stroke = EditTerrain(map, Tools(1, 1, 60), 1.25f, 2.5f);
    // With these fractions the left corners weigh 0.375 and the right ones 0.125, so the heights
    // become -2.5 at x = 1 and -27.5 at x = 2.
    const double fx = 0.25, fy = 0.5;
    EXPECT_FLOAT_EQ(HeightAt(map, 1, 2), float(-40 + 100 * (1 - fx) * (1 - fy)));
    EXPECT_FLOAT_EQ(HeightAt(map, 2, 2), float(-40 + 100 * fx * (1 - fy)));
    EXPECT_FLOAT_EQ(HeightAt(map, 1, 3), float(-40 + 100 * (1 - fx) * fy));
    EXPECT_FLOAT_EQ(HeightAt(map, 2, 3), float(-40 + 100 * fx * fy));
    EXPECT_EQ(ChangedHeights(map), 4);
    EXPECT_EQ(stroke.Touched, (tGridRegion{1, 2, 3, 4}));
}

TEST(HeightBrush, LargerSizesPaintAGaussianClippedAtTheGridBorder) {
    TMap map = Grid(10, 10);
    const float s = 2;
    const tBrushStroke stroke = EditTerrain(map, Tools(s, 0.5f, 60), 0.5f, 8.25f);
    // R = round(3 * 2) = 6 around the cell (0, 8): columns 0..6, rows 2..9.
    EXPECT_EQ(stroke.Touched, (tGridRegion{0, 2, 7, 10}));
    // For size 2 the divisor is 1, so at vertex (0, 8) d2 is 0.3125, w is about 0.366 and the
    // height about -3.4. The results are compared exactly, so a change in the precision or order
    // of the blend can fail here even if the shape is right.
    const auto expected = [&](int x, int y) {
        const double d2 = (x - 0.5) * (x - 0.5) + (y - 8.25) * (y - 8.25);
        const double w = 0.5 * std::exp(-d2 / ((s / 2) * (s / 2)));
        return float((1 - w) * -40 + w * 60);
    };
    EXPECT_EQ(HeightAt(map, 0, 8), expected(0, 8));
    EXPECT_EQ(HeightAt(map, 3, 5), expected(3, 5));
    EXPECT_EQ(HeightAt(map, 7, 8), -40);  // outside the reach
    EXPECT_EQ(HeightAt(map, 0, 1), -40);
}

TEST(HeightBrush, SizesBetweenZeroAndOnePaintNothing) {
    TMap map = Grid(4, 4);
    const tBrushStroke stroke = EditTerrain(map, Tools(0.5f, 1, 60), 1.5f, 1.5f);
    EXPECT_EQ(ChangedHeights(map), 0);
    EXPECT_TRUE(stroke.Touched.Empty());
}

TEST(HeightBrush, IgnoresHitsOutsideTheCells) {
    // A 4 by 4 grid has vertices 0 to 3 but cells 0 to 2, so a coordinate of 3 lies in no cell.
    // NaN compares false with everything, so a range check must ask whether the hit is inside;
    // asking whether it is outside would let NaN through.
    for (const auto& [x, y] : {std::pair{3.0f, 1.0f}, std::pair{1.0f, 3.0f}, std::pair{-0.1f, 1.0f},
                              std::pair{std::nanf(""), 1.0f}}) {
        TMap map = Grid(4, 4);
        EXPECT_TRUE(EditTerrain(map, Tools(3, 1, 60), x, y).Touched.Empty());
        EXPECT_EQ(ChangedHeights(map), 0);
        EXPECT_FALSE(PickHeight(map, 0, x, y));
    }
}

TEST(HeightBrush, RightButtonPicksTheNearestOrTheBilinearHeight) {
    TMap map = Grid(3, 3);
    map.Heights[map.Index(0, 0)] = 0;
    map.Heights[map.Index(1, 0)] = 10;
    map.Heights[map.Index(0, 1)] = 20;
    map.Heights[map.Index(1, 1)] = 40;
    EXPECT_EQ(PickHeight(map, 0, 0.7f, 0.2f), 10);
    // Any size but 0 may mix the corners; here size 2 gives 3.75 + 2.5 + 5 = 11.25, while size 0
    // above takes vertex (1, 0) as it is.
    EXPECT_FLOAT_EQ(*PickHeight(map, 2, 0.5f, 0.25f), float(0.375 * 0 + 0.375 * 10 + 0.125 * 20 + 0.125 * 40));
}

TEST(RelightRegion, CoversTheSpreadAroundTheCellAndTheChangedVertices) {
    TMap map = Grid(20, 20);
    // Size 0 near the upper-right corner of cell (5, 5) changes vertex (6, 6); its light and its
    // neighbours' shading must follow.
    tBrushStroke stroke = EditTerrain(map, Tools(0, 1, 60), 5.8f, 5.9f);
    // The touched region is {6, 6, 7, 7}; one more vertex on each side gives the expected region.
    EXPECT_EQ(RelightRegion(map, stroke, 0), (tGridRegion{5, 5, 8, 8}));
    stroke = EditTerrain(map, Tools(2, 1, 60), 10.5f, 1.5f);
    // Size 2 reaches 6 vertices from cell (10, 1), and one more for the shading makes 7: columns 3
    // to 17, and rows 0 to 8 after clipping at the border.
    EXPECT_EQ(RelightRegion(map, stroke, 2), (tGridRegion{3, 0, 18, 9}));
}

TEST(ColorBrush, PaintsEveryChannelTowardsTheBrushColourAndRounds) {
    TMap map = Grid(4, 4);
    // The fourth byte starts at 7 to show that painting leaves it alone; only the three colour
    // channels are mixed.
    for (auto& light : map.Light) light = {100, 100, 100, 7};
    tToolValues tools = Tools(0, 0.5f, 0);
    tools.BrushColor = RgbColor(201, 0, 255);
    const tBrushStroke stroke = PaintTerrain(map, tools, 1.2f, 1.2f);
    EXPECT_EQ(map.Light[map.Index(1, 1)], (tLightColor{150, 50, 178, 7}));  // 150.5 -> 150, 177.5 -> 178
    EXPECT_EQ(map.Light[map.Index(2, 1)], (tLightColor{100, 100, 100, 7}));
    EXPECT_EQ(stroke.Touched, (tGridRegion{1, 1, 2, 2}));
}

TEST(ColorBrush, RightButtonPicksTheNearestOrTheRoundedMix) {
    TMap map = Grid(3, 3);
    map.Light[map.Index(0, 0)] = {0, 10, 255, 0};
    map.Light[map.Index(1, 0)] = {100, 11, 255, 0};
    map.Light[map.Index(0, 1)] = {0, 10, 255, 0};
    map.Light[map.Index(1, 1)] = {100, 11, 255, 0};
    EXPECT_EQ(PickColor(map, 0, 0.6f, 0.9f), RgbColor(100, 11, 255));
    EXPECT_EQ(PickColor(map, 3, 0.5f, 0.5f), RgbColor(50, 10, 255));  // 10.5 rounds to even
    EXPECT_FALSE(PickColor(map, 3, 2.5f, 0.5f));
}

TEST(CornerTriangles, AddAndRemoveTheTrianglesThatContainTheCorner) {
    struct Corner {
        tCellCorner Which;
        int X, Y;
    };
    for (const Corner c : {Corner{tCellCorner::P00, 0, 0}, Corner{tCellCorner::P10, 1, 0},
                           Corner{tCellCorner::P01, 0, 1}, Corner{tCellCorner::P11, 1, 1}}) {
        TMap map = Grid(2, 2, 0);
        // Starting from an empty cell, adding must bring in a triangle that uses the corner.
        // Starting from a full one, removing must drop the corner yet keep the triangle of the
        // other three.
        map.Flags[0] = CornerTriangles(c.Which, 0, true);
        EXPECT_TRUE(map.VertexUsed(c.X, c.Y));
        map.Flags[0] = CornerTriangles(c.Which, kFullCell, false);
        EXPECT_FALSE(map.VertexUsed(c.X, c.Y));
        EXPECT_NE(map.Flags[0], 0);  // the opposite triangle stays
    }
}

TEST(TriangleTool, SizeZeroPaintsAtTheCornerNearestToTheHit) {
    // The upper five bits are set to show that they survive the strokes. The lower three go from 0
    // to 1 when P00 is added, to 5 when P11 completes the cell, to 2 when P00 is removed and back
    // to 0 when P11 goes.
    TMap map = Grid(3, 3, 0xF8);
    PaintTriangles(map, tTriangleTool::Triangle, 0, 1.2f, 0.3f, true);
    EXPECT_EQ(FlagsAt(map, 1, 0), 0xF8 | 1);
    PaintTriangles(map, tTriangleTool::Triangle, 0, 1.8f, 0.9f, true);
    EXPECT_EQ(FlagsAt(map, 1, 0), 0xF8 | 5);
    PaintTriangles(map, tTriangleTool::Triangle, 0, 1.1f, 0.1f, false);
    EXPECT_EQ(FlagsAt(map, 1, 0), 0xF8 | 2);
    const tGridRegion written = PaintTriangles(map, tTriangleTool::Triangle, 0, 1.9f, 0.6f, false);
    EXPECT_EQ(FlagsAt(map, 1, 0), 0xF8 | 0);
    EXPECT_EQ(written, (tGridRegion{1, 0, 2, 1}));
    EXPECT_EQ(FlagsAt(map, 0, 0), 0xF8);
}

TEST(TriangleTool, SizesBetweenZeroAndOnePaintNothing) {
    TMap map = Grid(3, 3, 0);
    EXPECT_TRUE(PaintTriangles(map, tTriangleTool::Triangle, 0.5f, 1.2f, 0.3f, true).Empty());
    EXPECT_TRUE(std::all_of(map.Flags.begin(), map.Flags.end(), [](std::uint8_t f) { return f == 0; }));
}

TEST(PaintVertexTriangles, VisitsTheFourCellsInOrderAndSkipsMissingOnes) {
    TMap map = Grid(3, 3, 0);
    // Vertex (1, 1) is a different corner of each of the four cells around it. A cell gets the
    // triangle of that corner and its two neighbours along the cell's edges.
    EXPECT_EQ(PaintVertexTriangles(map, 1, 1, true), (tGridRegion{0, 0, 2, 2}));
    EXPECT_EQ(FlagsAt(map, 1, 1), 1);  // P00 of cell (1, 1)
    EXPECT_EQ(FlagsAt(map, 0, 0), 2);  // P11 of cell (0, 0)
    EXPECT_EQ(FlagsAt(map, 0, 1), 3);  // P10 of cell (0, 1)
    EXPECT_EQ(FlagsAt(map, 1, 0), 7);  // P01 of cell (1, 0)

    TMap corner = Grid(3, 3, 0);
    // Only cell (1, 1) exists around the last vertex, so the region covers one cell. Around (3, 3)
    // there is none, and the region is empty.
    EXPECT_EQ(PaintVertexTriangles(corner, 2, 2, true), (tGridRegion{1, 1, 2, 2}));
    EXPECT_EQ(FlagsAt(corner, 1, 1), 2);
    EXPECT_TRUE(PaintVertexTriangles(corner, 3, 3, true).Empty());
    EXPECT_EQ(std::count(corner.Flags.begin(), corner.Flags.end(), 0), 8);
}

TEST(TriangleTool, SizeOneAndAboveRemoveAroundTheNearestVertices) {
    TMap map = Grid(8, 8);
    // Removing a vertex clears it from all four cells around it, but their opposite triangles
    // stay, so the neighbouring vertices are still used.
    PaintTriangles(map, tTriangleTool::Triangle, 1, 3.6f, 3.4f, false);  // vertex (4, 3)
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(map.VertexUsed(x, y), !(x == 4 && y == 3)) << x << "," << y;

    TMap disc = Grid(12, 12);
    PaintTriangles(disc, tTriangleTool::Triangle, 2, 6.1f, 5.9f, false);  // vertex (6, 6), dx^2 + dy^2 < 4
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The bound is strict: (1, 1) gives 2 and is removed, (2, 0) gives 4 and stays. The
            // result is a block of 3 by 3 unused vertices.
            const int d2 = (x - 6) * (x - 6) + (y - 6) * (y - 6);
            EXPECT_EQ(disc.VertexUsed(x, y), d2 >= 4) << x << "," << y;
        }
    }
}

TEST(TriangleTool, LargeStrokesAtTheBorderStayInsideTheGrid) {
    TMap map = Grid(4, 4);
    const tGridRegion written = PaintTriangles(map, tTriangleTool::Triangle, 21, 0.1f, 2.9f, false);
    EXPECT_EQ(written, (tGridRegion{0, 0, 3, 3}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(FlagsAt(map, x, y), 0);
}

// Cell (0, 0) of a 2 by 2 grid with heights that make the split along P10-P01 the smooth one.
TMap RidgeCell(std::uint8_t flags) {
    TMap map = Grid(2, 2, flags);
    map.Heights[map.Index(1, 1)] = 100;  // B = |h(P11) - h(P00)| = 140 > A = 0
    return map;
}

TEST(TilingTool, SwitchesOnlyFullCells) {
    for (int v = 0; v < 8; ++v) {
        // All eight values of the triangle bits are tried with another flag bit set. The second
        // stroke works on the result of the first, so 5 and 6 both go to 6 and then to 5, while
        // the others never change.
        TMap map = Grid(2, 2, static_cast<std::uint8_t>(0x40 | v));
        PaintTriangles(map, tTriangleTool::Tiling, 0, 0.5f, 0.5f, true);
        EXPECT_EQ(map.Flags[0], (v == 5 || v == 6) ? 0x46 : 0x40 | v) << v;
        PaintTriangles(map, tTriangleTool::Tiling, 0, 0.5f, 0.5f, false);
        EXPECT_EQ(map.Flags[0], (v == 5 || v == 6) ? 0x45 : 0x40 | v) << v;
    }
}

TEST(SmoothingTool, ChoosesTheSplitAlongTheSmallerHeightDifference) {
    TMap map = RidgeCell(5);
    PaintTriangles(map, tTriangleTool::Smoothing, 0, 0.5f, 0.5f, true);
    EXPECT_EQ(map.Flags[0], 6);
    PaintTriangles(map, tTriangleTool::Smoothing, 0, 0.5f, 0.5f, false);
    EXPECT_EQ(map.Flags[0], 5);
    // A is the height difference between P01 and P10, now |500 - (-40)|. With A above B = 140 the
    // same left-button stroke picks 5 instead of 6.
    map.Heights[map.Index(0, 1)] = 500;  // now A = 540 > B
    PaintTriangles(map, tTriangleTool::Smoothing, 0, 0.5f, 0.5f, true);
    EXPECT_EQ(map.Flags[0], 5);
    // A cell with a single triangle has no split to choose, so smoothing leaves its flags as they
    // are.
    TMap single = RidgeCell(3);
    PaintTriangles(single, tTriangleTool::Smoothing, 0, 0.5f, 0.5f, true);
    EXPECT_EQ(single.Flags[0], 3);
}

TEST(FillTool, GivesAHoleAmongFullCellsTheSmoothOrTheCoarseSplit) {
    // Cell (1, 1) is a hole, but the cells around it use all its corners: u = 15.
    TMap map = Grid(4, 4);
    map.Flags[map.Index(1, 1)] = 0x80;
    // This is P11 of the hole, so the heights differ by 140 along P00-P11 and by 0 along P10-P01,
    // and 6 is the smooth split. Bit 0x80 must survive both strokes.
    map.Heights[map.Index(2, 2)] = 100;
    PaintTriangles(map, tTriangleTool::Fill, 0, 1.5f, 1.5f, true);
    EXPECT_EQ(FlagsAt(map, 1, 1), 0x86);  // smooth split
    PaintTriangles(map, tTriangleTool::Fill, 0, 1.5f, 1.5f, false);
    EXPECT_EQ(FlagsAt(map, 1, 1), 0x85);  // coarse split
}

TEST(FillTool, MapsThreeUsedCornersToTheTriangleBetweenThem) {
    struct Case {
        std::uint8_t Start;  // a single triangle that uses three corners
        std::uint8_t Left;
    };
    // 1 uses P01, P00, P10: u = 1 + 2 + 4 = 7 -> 1; 3 uses P10, P00, P11: u = 11 -> 3;
    // 7 (as 4) uses P01, P00, P11: u = 13 -> 7; 2 uses P10, P01, P11: u = 14 -> 2.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{4, 7}, Case{2, 2}}) {
        // The grid has one cell, so its corners are used only by its own triangle. The left button
        // rewrites that triangle, turning 4 into 7; the right button empties the cell.
        TMap map = Grid(2, 2, c.Start);
        PaintTriangles(map, tTriangleTool::Fill, 0, 0.5f, 0.5f, true);
        EXPECT_EQ(map.Flags[0], c.Left) << int(c.Start);
        map.Flags[0] = c.Start;
        PaintTriangles(map, tTriangleTool::Fill, 0, 0.5f, 0.5f, false);
        EXPECT_EQ(map.Flags[0], 0) << int(c.Start);
    }
}

TEST(CellTools, ReachOnlyCellsInsideTheDisc) {
    TMap map = Grid(10, 10);
    const tGridRegion written = PaintTriangles(map, tTriangleTool::Tiling, 2, 0.5f, 8.5f, true);
    // Distance is counted from the hit cell (0, 8), not from the nearest vertex. Cells run from 0
    // to 8 here, so clipping leaves columns 0 and 1 and rows 7 and 8.
    EXPECT_EQ(written, (tGridRegion{0, 7, 2, 9}));
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const int dx = x - 0, dy = y - 8;
            EXPECT_EQ(FlagsAt(map, x, y), dx * dx + dy * dy < 4 ? 6 : 5) << x << "," << y;
        }
    }
}

TEST(TriangleToolHint, NamesBothButtons) {
    EXPECT_STREQ(TriangleToolHint(tTriangleTool::Triangle), "Left button: paint triangles; right button: remove triangles");
    EXPECT_STREQ(TriangleToolHint(tTriangleTool::Tiling), "Left button: normal tiling; right button: alternate tiling");
    EXPECT_STREQ(TriangleToolHint(tTriangleTool::Fill),
                 "Left button: Auto-select tiling (smooth); right button: make coarse");
}

}  // namespace
}  // namespace quarnel
