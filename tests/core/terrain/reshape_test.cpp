/*
 * Exercises the operations that create or reshape a terrain grid, and the checks on the text
 * fields that feed them. A check turns field texts into either a message or usable values, and the
 * accepted values then go to a function that changes the grid or returns a new one. Grids are
 * stored row by row. The low three bits of a vertex's flags choose the triangles of the cell that
 * starts there, so the last row and column have flags but no cell. Many expected arrays depend on
 * that difference between vertices and cells.
 */
#include "core/terrain/reshape.h"

#include <gtest/gtest.h>

#include "support/cleared_grid.h"

#include <cmath>
#include <set>

#include "core/data/tree_manager.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/gti_file.h"

namespace quarnel {
namespace {

// A grid whose heights, light and flags differ at every vertex, so that misplaced copies show.
TMap NumberedMap(int sizeX, int sizeY) {
    TMap map = testing::ClearedGrid(sizeX, sizeY);
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        map.Heights[i] = static_cast<float>(i);
        map.Light[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 2), 0};
        // 0x40 lies above the three triangle bits, so on small grids a copied value such as 0x45
        // cannot be mistaken for a fresh 0 or 5. Light and flags are bytes and repeat after 256
        // vertices; the heights do not.
        map.Flags[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    return map;
}

// Gives the message as an optional string, so that it compares by text with a literal, and an
// accepted check compares equal to nullopt.
std::optional<std::string> Message(const auto& check) { return check.Message; }

TEST(NewTerrain, ChecksWidthThenHeightWithTheDialogsMessages) {
    // The width is judged completely before the height, so "4097" with "x" reports the width.
    // 99999999999 does not fit 32 bits and therefore counts as invalid, not as too large.
    const struct {
        const char* Width;
        const char* Height;
        const char* Message;
    } cases[] = {
        {"1", "100", "The width value is invalid!"},
        {"ten", "100", "The width value is invalid!"},
        {"", "100", "The width value is invalid!"},
        {"4097", "x", "The width value is by far too large!"},
        {"2", "1", "The height value is invalid!"},
        {"2", "2.5", "The height value is invalid!"},
        {"4096", "4097", "The height value is by far too large!"},
        {"99999999999", "2", "The width value is invalid!"},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(CheckNewTerrain(c.Width, c.Height)), c.Message) << c.Width << " " << c.Height;
    // Blanks around a number are allowed, and both limits, 2 and 4096, are themselves valid.
    const auto accepted = CheckNewTerrain(" 4096", "2 ");
    ASSERT_TRUE(accepted.Accepted());
    EXPECT_EQ(accepted.Values.Width, 4096);
    EXPECT_EQ(accepted.Values.Height, 2);
}

TEST(NewTerrain, RectangularTwoByTwoIsOneFullCellAtSeaGround) {
    TMap map = NumberedMap(5, 5);
    tGTIHeader header;
    // Filled with junk to show that ClearTerrain resets the whole header to the default and then
    // sets only the two sizes.
    header.Bytes.fill(0x77);
    EXPECT_EQ(ClearTerrain(map, header, 2, 2, tTerrainShape::Rectangular), 0);
    // Four vertices but one cell: the flags of the last row and column are 5 as well, although no
    // cell starts there.
    EXPECT_EQ(map.Flags, std::vector<std::uint8_t>(4, 5));
    EXPECT_EQ(map.Heights, std::vector<float>(4, -40.0f));
    EXPECT_EQ(map.XOffset, -40.0f);
    EXPECT_EQ(map.YOffset, -40.0f);
    tGTIHeader expected = tGTIHeader::Default();
    expected.SetSizeX(2);
    expected.SetSizeY(2);
    EXPECT_EQ(header, expected);

    // The same map is used again at another size, so the arrays must grow from 4 to 12 entries
    // with nothing left of the old contents.
    EXPECT_EQ(ClearTerrain(map, header, 3, 4, tTerrainShape::Invisible), 0);
    EXPECT_EQ(map.Flags, std::vector<std::uint8_t>(12, 0));
    EXPECT_EQ(map.Light[11], (tLightColor{128, 128, 128, 0}));
}

TEST(NewTerrain, SmallCircleCutsOnlyTheCornersWithTheInwardTriangles) {
    TMap map;
    tGTIHeader header;
    // 5 x 5 vertices make 4 x 4 cells, so the corner cells sit at indexes 0, 3, 15 and 18. Their
    // values 2, 7, 3 and 1 leave out P00, P10, P01 and P11 in that order. The fifth row and column
    // start no cell and keep 5.
    EXPECT_EQ(ClearTerrain(map, header, 5, 5, tTerrainShape::Circular), 0);
    // Each corner cell keeps the triangle without the grid's corner vertex.
    const std::vector<std::uint8_t> expected = {
        2, 5, 5, 7, 5,  //
        5, 5, 5, 5, 5,  //
        5, 5, 5, 5, 5,  //
        3, 5, 5, 1, 5,  //
        5, 5, 5, 5, 5,
    };
    EXPECT_EQ(map.Flags, expected);
}

TEST(NewTerrain, LargeCircleIsFullInsideEmptyInTheCornersWithARingOfTriangles) {
    // An odd and an even size are both needed, because the middle falls on a vertex in one case
    // and inside a cell in the other.
    for (const int size : {65, 64, 33}) {
        TMap map;
        tGTIHeader header;
        EXPECT_EQ(ClearTerrain(map, header, size, size, tTerrainShape::Circular), 0) << size;
        EXPECT_EQ(map.Flags[map.Index(size / 2 - 1, size / 2 - 1)], 5);
        EXPECT_EQ(map.Flags[map.Index(0, 0)], 0);
        EXPECT_EQ(map.Flags[map.Index(size - 2, size - 2)], 0);
        std::set<int> values;
        // Mirroring goes by cells, not vertices: with 64 cells, cell 0 pairs with cell 63.
        const int cells = size - 1;
        for (int y = 0; y < cells; ++y) {
            for (int x = 0; x < cells; ++x) {
                const std::uint8_t flags = map.Flags[map.Index(x, y)];
                values.insert(flags);
                // Holes mirror across both middle lines.
                EXPECT_EQ(flags == 0, map.Flags[map.Index(cells - 1 - x, y)] == 0) << size << ": " << x << "," << y;
                EXPECT_EQ(flags == 0, map.Flags[map.Index(x, cells - 1 - y)] == 0) << size << ": " << x << "," << y;
            }
            EXPECT_EQ(map.Flags[map.Index(size - 1, y)], 5);  // the last column keeps the 5 of Clear
        }
        // The ring uses the four one-triangle values 1, 2, 3 and 7; 4 and 6 must not occur.
        EXPECT_EQ(values, (std::set<int>{0, 1, 2, 3, 5, 7})) << size;
    }
}

TEST(NewTerrain, CircleReportsTheCellsItsRulesDoNotCoverAndLeavesThemEmpty) {
    // On 3 x 3 the circle passes exactly through the far corner of every cell: no rule covers that.
    TMap map;
    tGTIHeader header;
    // The result is the number of cells no rule covered. 3 x 3 vertices have four cells and all of
    // them fail, which leaves 0 at indexes 0, 1, 3 and 4.
    EXPECT_EQ(ClearTerrain(map, header, 3, 3, tTerrainShape::Circular), 4);
    EXPECT_EQ(map.Flags, (std::vector<std::uint8_t>{0, 0, 5, 0, 0, 5, 5, 5, 5}));
    // Long narrow outlines meet the same case at their ends.
    EXPECT_EQ(ClearTerrain(map, header, 11, 64, tTerrainShape::Circular), 4);
}

TEST(StretchDialog, ChecksTheThreeFieldsInOrder) {
    // Each field is checked for form and then for range before the next one is looked at, so
    // "-0.5" is reported ahead of the unreadable "x". The stretch runs from 0 to 40000 and the
    // offsets from -40000 to 40000. The expected texts contain a real backslash before each
    // quotation mark.
    const struct {
        StretchFields Fields;
        const char* Message;
    } cases[] = {
        {{"abc", "x", "y"}, "Invalid value in field \\\"Stretch\\\""},
        {{"nan", "0", "0"}, "Invalid value in field \\\"Stretch\\\""},
        {{"-0.5", "x", "0"}, "Out of range value in field \\\"Stretch\\\""},
        {{"40000.1", "0", "0"}, "Out of range value in field \\\"Stretch\\\""},
        {{"40", "1,5", "0"}, "Invalid value in field \\\"XOffset\\\""},
        {{"40", "-40001", "0"}, "Out of range value in field \\\"XOffset\\\""},
        {{"40", "40000", ""}, "Invalid value in field \\\"YOffset\\\""},
        {{"40", "0", "-40000.5"}, "Out of range value in field \\\"YOffset\\\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(CheckStretch(c.Fields)), c.Message) << c.Fields.Stretch;
}

TEST(StretchDialog, AcceptsAStretchOfZeroAndChangesOnlySpacingAndPosition) {
    // All three values lie exactly on a limit, and the limits are allowed.
    const auto check = CheckStretch({"0", "-40000", " 40000 "});
    ASSERT_TRUE(check.Accepted());
    TMap map = NumberedMap(3, 3);
    const TMap before = map;
    ApplyStretch(map, check.Values);
    EXPECT_EQ(map.Stretch, 0.0f);
    EXPECT_EQ(map.XOffset, -40000.0f);
    EXPECT_EQ(map.YOffset, 40000.0f);
    EXPECT_EQ(map.Heights, before.Heights);
    EXPECT_EQ(map.Flags, before.Flags);
    EXPECT_EQ(map.Light, before.Light);
}

TEST(StretchDialog, ShowsTheGridsValuesAndCentresTheMapFromTheStretchField) {
    TMap map = testing::ClearedGrid(64, 32);
    // Setting the stretch directly does not move the grid, so the offset shown is still the -1280
    // of the cleared grid.
    map.Stretch = 12.5f;
    const StretchFields shown = StretchFieldsOf(map);
    EXPECT_EQ(shown.Stretch, FormatSingle(12.5f));
    EXPECT_EQ(shown.XOffset, FormatSingle(-1280.0f));
    const auto centred = CenterMap(map, {"10", "1", "2"});
    ASSERT_TRUE(centred.has_value());
    EXPECT_EQ(centred->Stretch, "10");
    // An offset is minus half the vertex count times the stretch: 64 * 10 / 2 = 320 and 32 * 10 /
    // 2 = 160. The grid's own 12.5 would have given 400. The offsets typed in, 1 and 2, are
    // replaced.
    EXPECT_EQ(centred->XOffset, FormatSingle(-320.0f));
    EXPECT_EQ(centred->YOffset, FormatSingle(-160.0f));
    EXPECT_FALSE(CenterMap(map, {"ten", "1", "2"}).has_value());
}

TEST(CropDialog, ChecksTopBottomLeftRightThenWhatIsLeftOver) {
    const TMap map = testing::ClearedGrid(3, 3);
    // EdgeFields lists top, left, right, bottom, but the checks run top, bottom, left, right, so
    // "a" on the left with "b" at the bottom reports the bottom. In the last case top plus bottom
    // exceeds 32 bits; a wrapped sum of -2 would seem to leave 3 + 2 = 5 rows and pass.
    const struct {
        EdgeFields Fields;
        const char* Message;
    } cases[] = {
        {{"x", "0", "0", "y"}, "Top value is invalid"},
        {{"-1", "0", "0", "0"}, "Top value is invalid"},
        {{"0", "a", "0", "b"}, "Bottom value is invalid"},
        {{"0", "0", "a", "0"}, "Right value is invalid"},
        {{"0", "0", "0", "1.0"}, "Bottom value is invalid"},
        {{"0", "q", "0", "0"}, "Left value is invalid"},
        {{"1", "1", "1", "1"}, "At least 2x2 vertices must be left over"},
        {{"0", "1", "1", "0"}, "At least 2x2 vertices must be left over"},
        {{"2147483647", "0", "0", "2147483647"}, "At least 2x2 vertices must be left over"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message(CheckCrop(map, c.Fields)), c.Message) << c.Fields.Top << c.Fields.Left << c.Fields.Right << c.Fields.Bottom;
    }
    EXPECT_TRUE(CheckCrop(map, {"1", "1", "0", "0"}).Accepted());
    EXPECT_EQ(CurrentSizeLine(map), "Current map size: 3 x 3 vertices");
    // For the size line an unreadable field counts as 0, and a size too small to accept is still
    // shown: 3 wide, and 3 - 1 - 1 = 1 high. Borders add instead: 3 + 2 + 3 = 8 by 3 + 1 + 0 = 4.
    EXPECT_EQ(CropNewSizeLine(map, {"1", "x", "0", "1"}), "New map size: 3 x 1 vertices");
    EXPECT_EQ(BordersNewSizeLine(map, {"1", "2", "3", ""}), "New map size: 8 x 4 vertices");
}

TEST(CropDialog, PreviewWhitensWhatEachIntegerFieldCutsOff) {
    TMap map = testing::ClearedGrid(4, 3);
    // No pixel starts out white, so every W below comes from the preview.
    for (std::size_t i = 0; i < map.VertexCount(); ++i) map.Light[i] = {1, 2, static_cast<std::uint8_t>(i), 0};
    const auto white = [](const std::vector<tLightColor>& pixels) {
        std::string marks;
        for (const tLightColor& c : pixels) marks += c == tLightColor{255, 255, 255, 0} ? 'W' : '.';
        return marks;
    };
    EXPECT_EQ(white(CropPreview(map, {"0", "0", "0", "0"})), "............");
    EXPECT_EQ(CropPreview(map, {"0", "0", "0", "0"}), map.Light);
    // Top 1 whitens the first row and right 1 the last column of each row; the unreadable bottom
    // field is passed over.
    EXPECT_EQ(white(CropPreview(map, {"1", "0", "1", "x"})), "WWWW...W...W");
    EXPECT_EQ(white(CropPreview(map, {"x", "1", "y", "1"})), "W...W...WWWW");
    // 99 is more than the four columns, so whitening has to stop at the picture's edges.
    EXPECT_EQ(white(CropPreview(map, {"-2", "99", "0", "0"})), "WWWWWWWWWWWW");
}

TEST(CropDialog, CroppingLeftAndTopKeepsTheFarCellAndEmptiesTheNewLastRowAndColumn) {
    TMap map = NumberedMap(3, 3);
    map.XOffset = 10;
    map.YOffset = 20;
    map.Stretch = 5;
    const TMap cropped = Crop(map, {1, 1, 0, 0});
    ASSERT_EQ(cropped.SizeX, 2);
    ASSERT_EQ(cropped.SizeY, 2);
    // The new first cell is the old cell at (1, 1), index 4. The other three vertices form the new
    // last row and column, where no cell can start, so their flags become 0 instead of being
    // copied.
    EXPECT_EQ(cropped.Flags, (std::vector<std::uint8_t>{map.Flags[4], 0, 0, 0}));
    EXPECT_EQ(cropped.Heights, (std::vector<float>{4, 5, 7, 8}));
    EXPECT_EQ(cropped.Light[3], map.Light[8]);
    EXPECT_EQ(cropped.Stretch, 5.0f);
    // The remaining vertices keep their place in the world: one column and one row of spacing 5
    // are gone, so 10 becomes 15 and 20 becomes 25.
    EXPECT_EQ(cropped.XOffset, 15.0f);
    EXPECT_EQ(cropped.YOffset, 25.0f);

    const TMap inner = Crop(NumberedMap(5, 4), {1, 1, 2, 0});  // top, left, right, bottom
    ASSERT_EQ(inner.SizeX, 2);
    ASSERT_EQ(inner.SizeY, 3);
    // Width 5 - 1 - 2 = 2 and height 4 - 1 = 3. The first vertex kept is (1, 1), which is index 1
    // * 5 + 1 = 6.
    EXPECT_EQ(inner.Heights, (std::vector<float>{6, 7, 11, 12, 16, 17}));
}

TEST(AddBordersDialog, ChecksTheFieldsThenTheTotalSize) {
    // Top plus bottom and left plus right may each reach 16384, so 16000 + 385 fails by one. The
    // two sums also limit each other: 5000 by 8000, a product of 40000000, passes, while 5000 by
    // 8001 does not.
    const struct {
        EdgeFields Fields;
        std::optional<std::string> Message;
    } cases[] = {
        {{"0", "-3", "0", "0"}, "Left value is invalid"},
        {{"0", "0", "0", "z"}, "Bottom value is invalid"},
        {{"16000", "0", "0", "385"}, "Your values are a bit too large..."},
        {{"0", "16384", "1", "0"}, "Your values are a bit too large..."},
        {{"5000", "8001", "0", "0"}, "Your values are a bit too large..."},
        {{"5000", "8000", "0", "0"}, std::nullopt},
        {{"16384", "0", "0", "0"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(CheckAddBorders(c.Fields)), c.Message) << c.Fields.Top << " " << c.Fields.Left;
}

TEST(AddBordersDialog, PutsTheOldGridInsideASolidOrInvisibleBorder) {
    TMap map = NumberedMap(2, 2);
    map.XOffset = 100;
    map.YOffset = 100;
    map.Stretch = 10;
    const TMap left = AddBorders(map, {0, 1, 0, 0}, true);
    ASSERT_EQ(left.SizeX, 3);
    ASSERT_EQ(left.SizeY, 2);
    EXPECT_EQ(left.XOffset, 90.0f);
    EXPECT_EQ(left.YOffset, 100.0f);
    EXPECT_EQ(left.Stretch, 10.0f);
    EXPECT_EQ(left.Heights, (std::vector<float>{-40, 0, 1, -40, 2, 3}));
    // Only old vertex 0 started a cell, so only its flags are carried over. The old last row and
    // column now start border cells or lie on the new edge, and take the border's 5.
    EXPECT_EQ(left.Flags, (std::vector<std::uint8_t>{5, map.Flags[0], 5, 5, 5, 5}));
    EXPECT_EQ(left.Light[0], (tLightColor{128, 128, 128, 0}));
    EXPECT_EQ(left.Light[5], map.Light[3]);

    const TMap around = AddBorders(map, {1, 1, 1, 1}, false);
    ASSERT_EQ(around.SizeX, 4);
    ASSERT_EQ(around.SizeY, 4);
    EXPECT_EQ(around.YOffset, 90.0f);
    std::vector<std::uint8_t> flags(16, 0);
    // With an invisible border the old cell at (1, 1) is the only one with triangles, while
    // heights are copied for all four old vertices.
    flags[around.Index(1, 1)] = map.Flags[0];
    EXPECT_EQ(around.Flags, flags);
    EXPECT_EQ(around.Heights[around.Index(2, 2)], 3.0f);
}

TEST(AddBordersDialog, AGridBeyondTheFileLimitIsSavedButNotReadBack) {
    // 2 + 4095 gives 4097 columns, one more than the widest new terrain. EncodeGTI still writes
    // the grid and puts its size in the header; DecodeGTI refuses it.
    const TMap wide = AddBorders(testing::ClearedGrid(2, 2), {0, 4095, 0, 0}, true);
    ASSERT_EQ(wide.SizeX, 4097);
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(wide, header);
    EXPECT_EQ(header.SizeX(), 4097);
    TMap read;
    EXPECT_FALSE(DecodeGTI(file, read, header));
}

TEST(FixOpenEdges, ClampsEveryVertexThatIsNotClosed) {
    // 4 x 4 vertices, all cells full: only the four inner vertices are closed.
    TMap map = testing::ClearedGrid(4, 4);
    // The width is even, so heights alternate by column and both 10 and -50 occur among the open
    // and the closed vertices.
    for (std::size_t i = 0; i < map.VertexCount(); ++i) map.Heights[i] = i % 2 == 0 ? 10.0f : -50.0f;
    const TMap original = map;
    const auto inner = [](int x, int y) { return x >= 1 && x <= 2 && y >= 1 && y <= 2; };

    const struct {
        tClampLevel Level;
        tClampEdges Edges;
        float High, Low;  // what the open vertices at 10 and at -50 become
    } cases[] = {
        {tClampLevel::SeaGround, tClampEdges::All, -40, -40},
        {tClampLevel::Sea, tClampEdges::All, 0, 0},
        {tClampLevel::Sea, tClampEdges::AboveLevel, 0, -50},
        {tClampLevel::SeaGround, tClampEdges::AboveLevel, -40, -50},
    };
    // All moves open vertices to the level from either side, so -50 rises to -40. AboveLevel only
    // lowers: 10 comes down, while -50, already below both levels, stays. The map is restored each
    // time because clamping overwrites it.
    for (const auto& c : cases) {
        map = original;
        FixOpenEdges(map, c.Level, c.Edges);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const float before = original.Heights[map.Index(x, y)];
                const float expected = inner(x, y) ? before : before > 0 ? c.High : c.Low;
                EXPECT_EQ(map.Heights[map.Index(x, y)], expected) << x << "," << y;
            }
        }
        EXPECT_EQ(map.Flags, original.Flags);
    }
}

TEST(FixOpenEdges, AVertexIsOpenWhenOneOfItsCellsLacksATriangleThroughIt) {
    TMap map = testing::ClearedGrid(4, 4);
    map.Flags[map.Index(1, 1)] = 0xF9;  // triangle 1 (P01, P00, P10): vertex (2, 2) is on no triangle of it
    EXPECT_TRUE(VertexClosed(map, 1, 1));
    EXPECT_TRUE(VertexClosed(map, 2, 1));
    EXPECT_TRUE(VertexClosed(map, 1, 2));
    EXPECT_FALSE(VertexClosed(map, 2, 2));
    // A vertex on the grid's edge is always open, since it lacks cells on one side.
    EXPECT_FALSE(VertexClosed(map, 0, 1));
    FixOpenEdges(map, tClampLevel::Sea, tClampEdges::All);
    EXPECT_EQ(map.Heights[map.Index(2, 2)], 0.0f);
    EXPECT_EQ(map.Heights[map.Index(1, 1)], -40.0f);
}

TEST(Soften, GivesFullCellsTheSmoothSplitAndLeavesTheRestAlone) {
    TMap map = testing::ClearedGrid(3, 2);
    map.Heights = {0, 10, 0, 0, 0, 0};  // cell 0: P10 - P01 steeper; cell 1: P00 - P11 steeper
    map.Flags = {0xE6, 0x85, 0x05, 0x06, 0x06, 0x06};
    SoftenMap(map);
    // Only the low three bits of full cells change: 0xE6 becomes 0xE5 and 0x85 becomes 0x86.
    // Indexes 2 to 5 are the last column and row and stay untouched.
    EXPECT_EQ(map.Flags, (std::vector<std::uint8_t>{0xE5, 0x86, 0x05, 0x06, 0x06, 0x06}));
    map.Flags = {0x03, 0x04, 0x06, 0x06, 0x06, 0x06};
    SoftenMap(map);
    EXPECT_EQ(map.Flags[0], 0x03);
    EXPECT_EQ(map.Flags[1], 0x04);
}

TEST(Soften, IncludingEdgesFillsACellFromTheCornersItsTrianglesUse) {
    // A single cell: its own triangles decide which corners are used.
    const std::uint8_t expected[8] = {0, 1, 2, 3, 7, 6, 6, 7};  // 5 and 6 take the smooth split, here 6
    for (int value = 0; value < 8; ++value) {
        TMap map = testing::ClearedGrid(2, 2);
        // 0xA8 leaves the three low bits clear, so the result also shows that the upper bits
        // survive. Value 4 uses the same three corners as 7 and comes out as 7; a cell with no
        // triangles has no used corners and stays empty.
        map.Flags[0] = static_cast<std::uint8_t>(0xA8 | value);
        SoftenMapIncludingEdges(map);
        EXPECT_EQ(map.Flags[0], 0xA8 | expected[value]) << value;
        EXPECT_EQ(map.Flags[3], 5);
    }
}

TEST(Soften, IncludingEdgesSeesTheCellsChangedBeforeIt) {
    // Cells: (0,0) hole, (1,0) full, (0,1) full, (1,1) hole.
    TMap map = testing::ClearedGrid(3, 3);
    map.Flags[map.Index(0, 0)] = 0;
    map.Flags[map.Index(1, 1)] = 0;
    // A corner counts as used when a neighbouring cell has a triangle through it. The two full
    // cells give the hole at (0, 0) its corners (1, 0), (0, 1) and (1, 1), but nothing reaches (0,
    // 0), hence 2. The full cells are flat and get 6, the split for equal slopes.
    SoftenMapIncludingEdges(map);
    EXPECT_EQ(map.Flags[map.Index(0, 0)], 2);  // three corners used by the neighbours
    EXPECT_EQ(map.Flags[map.Index(1, 0)], 6);
    EXPECT_EQ(map.Flags[map.Index(0, 1)], 6);
    EXPECT_EQ(map.Flags[map.Index(1, 1)], 1);  // its far corner (2, 2) is used by nothing
}

TEST(ParabolicShape, CentresTheBowlOnTheMiddleVertex) {
    TMap map = NumberedMap(64, 64);
    const TMap before = map;
    CreateInverseParabolicShape(map);
    // The lowest point lies at half the size, rounded down, plus 0.5. For 64 that is 32.5, so (32,
    // 32) gets 0.25 + 0.25 = 0.5 and (0, 0) gets 2 * 32.5 * 32.5 = 2112.5. For 5 x 3 it is (2.5,
    // 1.5).
    EXPECT_EQ(map.Heights[map.Index(32, 32)], 0.5f);
    EXPECT_EQ(map.Heights[map.Index(0, 0)], 2112.5f);
    EXPECT_EQ(map.Flags, before.Flags);
    EXPECT_EQ(map.Light, before.Light);
    TMap odd = testing::ClearedGrid(5, 3);
    CreateInverseParabolicShape(odd);
    EXPECT_EQ(odd.Heights[odd.Index(4, 0)], 1.5f * 1.5f + 1.5f * 1.5f);
}

TEST(DefaultTerrain, IsTheSameRippledHillEveryTime) {
    TMap first;
    tGTIHeader header;
    header.Bytes.fill(0x55);
    header.SetMinHeight(-3);
    header.SetMaxHeight(77);
    header.SetSizeX(9);
    header.SetSizeY(11);
    // The header goes back to the default except for its height range and sizes. These stay at 9 x
    // 11 although the grid becomes 64 x 64.
    SetDefaultTerrain(first, header);
    tGTIHeader expected = tGTIHeader::Default();
    expected.SetMinHeight(-3);
    expected.SetMaxHeight(77);
    expected.SetSizeX(9);
    expected.SetSizeY(11);
    EXPECT_EQ(header, expected);
    ASSERT_EQ(first.SizeX, 64);
    ASSERT_EQ(first.SizeY, 64);
    EXPECT_EQ(first.XOffset, -640.0f);
    EXPECT_EQ(first.YOffset, -640.0f);
    EXPECT_EQ(first.Stretch, 40.0f);
    EXPECT_EQ(first.Flags, std::vector<std::uint8_t>(64 * 64, 5));
    EXPECT_NEAR(first.Heights[first.Index(31, 31)], 400.0f, 0.001f);

    std::set<int> noise;
    for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
            const tLightColor light = first.Light[first.Index(i, j)];
            // Takes the smooth pattern, which runs from 0 to 224, off the red value, so that e is
            // the added noise. The bounds below allow for one step of rounding.
            const int e = light.Red - static_cast<int>(std::nearbyint(std::sin((i * i - j * j) / 1000.0) * 112 + 112));
            ASSERT_GE(e, -1) << i << "," << j;
            ASSERT_LE(e, 32) << i << "," << j;
            noise.insert(e);
            EXPECT_EQ(light.Reserved, 0);
        }
    }
    // More than 20 different values show that the noise really varies and is not a constant
    // offset.
    EXPECT_GT(noise.size(), 20u);

    // Starts from a different grid, so equal results prove that neither old contents nor an
    // earlier call affects the noise.
    TMap second = NumberedMap(3, 3);
    SetDefaultTerrain(second, header);
    EXPECT_EQ(second.Heights, first.Heights);
    EXPECT_EQ(second.Light, first.Light);
}

}  // namespace
}  // namespace quarnel

namespace quarnel {
namespace {

// The third argument is the top of the picture: 8 + 400 + 5 = 413. At a height of 237 the sum is
// exactly the minimum of 250, and 238 is the first to exceed it.
TEST(CropDialogSize, IsTheWidthPlus224AndTheBottomEdgePlus5ButAtLeast250High) {
    EXPECT_EQ(CropDialogSize(64, 64, 8), (tWindowSize{288, 250}));
    EXPECT_EQ(CropDialogSize(300, 400, 8), (tWindowSize{524, 413}));
    EXPECT_EQ(CropDialogSize(10, 237, 8), (tWindowSize{234, 250}));
    EXPECT_EQ(CropDialogSize(10, 238, 8), (tWindowSize{234, 251}));
}

}  // namespace
}  // namespace quarnel
