/*
 * Checks the light, height and triangle maps that are drawn from a terrain grid, and the save
 * dialogs that go with them. Heights pass through two steps: HeightRange finds the lowest and
 * highest vertex, and HeightValue24 scales a height within that range to 24 bits, from which the
 * chosen picture type takes its bytes. Pictures have their rows reversed against the grid, so grid
 * row 0 is the bottom row. The last test sends exported heights back through the import wizard and
 * bounds the error.
 */
#include "core/terrain/bitmap_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/data/tree_manager.h"
#include "core/terrain/import_wizard.h"
#include "memory_picture_codec.h"

namespace quarnel {
namespace {

using testing::ClearedGrid;
using testing::MemoryPictureCodec;

TEST(BitmapExport, TheLightMapShowsTheLastGridRowOnTop) {
    TMap grid = ClearedGrid(3, 2);
    // The fourth component, 99, does not show up in the picture. In a grid of two rows, row 0 is
    // found in picture row 1.
    grid.Light[grid.Index(0, 0)] = {1, 2, 3, 99};
    grid.Light[grid.Index(2, 1)] = {200, 100, 50, 0};
    const MemoryPicture picture = LightMapPicture(grid);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(picture.BitDepth(), 24);
    EXPECT_EQ(picture.Color(0, 1), RgbColor(1, 2, 3));
    EXPECT_EQ(picture.Color(2, 0), RgbColor(200, 100, 50));
    EXPECT_EQ(picture.Color(1, 0), RgbColor(128, 128, 128));
}

TEST(BitmapExport, HeightValuesRoundHalfToEvenAndStayInRange) {
    // The range is twice 16777215 wide, so a value is half its height. Odd heights thus fall
    // exactly between two values and show the rounding.
    const tHeightRange range{0, 2 * 16777215.0f};
    EXPECT_EQ(HeightValue24(0, range), 0u);
    EXPECT_EQ(HeightValue24(1, range), 0u);  // 0.5
    EXPECT_EQ(HeightValue24(3, range), 2u);  // 1.5
    EXPECT_EQ(HeightValue24(5, range), 2u);  // 2.5
    EXPECT_EQ(HeightValue24(2 * 16777215.0f, range), 16777215u);
    EXPECT_EQ(HeightValue24(-5, range), 0u);
    EXPECT_EQ(HeightValue24(1e30f, range), 16777215u);
    // NaN fails ordinary comparisons, so clamping alone need not catch it; the expected result is
    // 0.
    EXPECT_EQ(HeightValue24(std::nanf(""), range), 0u);
    // Without a range every height is 0.
    EXPECT_EQ(HeightValue24(7, tHeightRange{7, 7}), 0u);
    // Here the minimum lies above the maximum, and this counts as no range too.
    EXPECT_EQ(HeightValue24(7, tHeightRange{1e20f, -1e20f}), 0u);
}

TEST(BitmapExport, HeightRangeScansEveryVertex) {
    TMap grid = ClearedGrid(3, 3);
    grid.Heights[4] = 1000;
    // Index 8 is the far corner, where no cell starts, and the next line clears all flags. Both
    // show that a vertex counts whether or not a triangle uses it.
    grid.Heights[8] = -41;
    grid.Flags.assign(9, 0);
    const tHeightRange range = HeightRange(grid);
    EXPECT_EQ(range.Min, -41.0f);
    EXPECT_EQ(range.Max, 1000.0f);
    EXPECT_EQ(HeightExportReport(range),
              "The minimum and maximum height values used for exporting are:\r-41.0000000\r1000.000000");
}

TEST(BitmapExport, EightBitHeightsGiveZeroAndTwoFiftyFiveAtTheEnds) {
    TMap grid = ClearedGrid(2, 2);
    // 480 is the middle of -40 to 1000: 520 / 1040 * 16777215 = 8388607.5, which rounds to the
    // even 8388608 and gives 128. 479.99 gives about 8388446, just short of 128 * 65536, hence
    // 127.
    grid.Heights = {-40, 1000, 480, 479.99f};
    const tHeightRange range = HeightRange(grid);
    const MemoryPicture picture = HeightMapPicture(grid, tHeightMapType::Grey8, range);
    EXPECT_EQ(picture.BitDepth(), 8);
    EXPECT_EQ(picture.Palette(), GreyPalette());
    EXPECT_EQ(picture.Index(0, 1), 0);
    EXPECT_EQ(picture.Index(1, 1), 255);
    EXPECT_EQ(picture.Index(0, 0), 128);  // exactly half: 8388608 div 65536
    EXPECT_EQ(picture.Index(1, 0), 127);
}

TEST(BitmapExport, TwentyFourBitHeightsPutTheHighByteInBlueOrRed) {
    TMap grid = ClearedGrid(2, 2);
    // 0x123456 of 0xFFFFFF over a range of 16777215.
    grid.Heights = {0, 16777215, 0x123456, 0};
    const tHeightRange range = HeightRange(grid);
    const MemoryPicture blue = HeightMapPicture(grid, tHeightMapType::BlueMostSignificant24, range);
    const MemoryPicture red = HeightMapPicture(grid, tHeightMapType::RedMostSignificant24, range);
    EXPECT_EQ(blue.BitDepth(), 24);
    EXPECT_EQ(blue.Color(0, 0), RgbColor(0x56, 0x34, 0x12));
    EXPECT_EQ(red.Color(0, 0), RgbColor(0x12, 0x34, 0x56));
    EXPECT_EQ(red.Color(1, 1), 0xFFFFFFu);
    EXPECT_EQ(red.Color(0, 1), 0u);
}

TEST(BitmapExport, EqualHeightsAreWrittenAsZeroAndStillReported) {
    TMap grid = ClearedGrid(3, 2);
    grid.Heights.assign(6, 12.5f);
    const tHeightRange range = HeightRange(grid);
    EXPECT_EQ(range.Min, 12.5f);
    EXPECT_EQ(range.Max, 12.5f);
    // A range of zero width must not lead to a division by zero in any of the three types.
    for (const auto type : {tHeightMapType::BlueMostSignificant24, tHeightMapType::RedMostSignificant24,
                            tHeightMapType::Grey8}) {
        const MemoryPicture picture = HeightMapPicture(grid, type, range);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(picture.Color(c, r), 0u);
                EXPECT_EQ(picture.Index(c, r), 0);
            }
        }
    }
}

TEST(BitmapExport, TheTriangleMapOfAClearedGridIsAllFives) {
    TMap grid = ClearedGrid(4, 3);
    MemoryPicture picture = TriangleMapPicture(grid);
    EXPECT_EQ(picture.BitDepth(), 8);
    EXPECT_EQ(picture.Palette(), GreyPalette());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(picture.Index(c, r), 5);
    }
    // Whole bytes, the last column and row included.
    grid.Flags[grid.Index(3, 2)] = 0xA1;
    grid.Flags[grid.Index(0, 0)] = 0;
    picture = TriangleMapPicture(grid);
    EXPECT_EQ(picture.Index(3, 0), 0xA1);
    EXPECT_EQ(picture.Index(0, 2), 0);
}

TEST(BitmapExport, SaveDialogsCarryTitlesOnlyInTheFullBuild) {
    EXPECT_EQ(LightMapSaveRequest(Features::Full).Title, "Save light map as...");
    EXPECT_EQ(HeightMapSaveRequest(Features::Full).Title, "Save height map as...");
    EXPECT_EQ(TriangleMapSaveRequest(Features::Full).Title, "Save triangle map as...");
    EXPECT_EQ(LightMapSaveRequest(Features::Lite).Title, "");
    EXPECT_EQ(HeightMapSaveRequest(Features::Lite).Title, "");
    EXPECT_EQ(TriangleMapSaveRequest(Features::Lite).Title, "");
    EXPECT_EQ(TriangleMapSaveRequest(Features::Lite).Filter, "Bitmap (*.BMP)|*.bmp|All files (*.*)|*.*");
    // Filter positions count from 1. A position past the three height map types yields no type
    // instead of a default.
    EXPECT_EQ(HeightMapTypeOfFilter(1), tHeightMapType::BlueMostSignificant24);
    EXPECT_EQ(HeightMapTypeOfFilter(2), tHeightMapType::RedMostSignificant24);
    EXPECT_EQ(HeightMapTypeOfFilter(3), tHeightMapType::Grey8);
    EXPECT_EQ(HeightMapTypeOfFilter(4), std::nullopt);
}

// Exports random heights and imports them back with the matching levels and colour order.
TEST(BitmapExport, AnExportedHeightMapImportsBackWithinItsPrecision) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> heights(-40.0f, 1000.0f);
    TMap grid = ClearedGrid(33, 17);
    for (float& h : grid.Heights) h = heights(random);
    const tHeightRange range = HeightRange(grid);
    struct Case {
        tHeightMapType type;
        bool redMostSignificant;
        // The highest value the format can store, which is the number of steps the height range is
        // divided into.
        double steps;
    };
    const Case cases[] = {{tHeightMapType::BlueMostSignificant24, false, 16777215},
                          {tHeightMapType::RedMostSignificant24, true, 16777215},
                          {tHeightMapType::Grey8, true, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        MemoryPictureCodec codec;
        codec.SaveBmp("h.bmp", HeightMapPicture(grid, c.type, range));
        ImportWizard wizard(codec);
        wizard.Row(tImportRole::Height) = {true, "h.bmp"};
        // The levels as the export's report shows them.
        wizard.BlackLevelText = FormatSingle(range.Min);
        wizard.WhiteLevelText = FormatSingle(range.Max);
        // The picture does not say which byte is the high one, so the wizard must be told the
        // order used by the export.
        wizard.RedMostSignificant = c.redMostSignificant;
        // Starts from a cleared grid, so heights that are not imported would miss the limit by
        // far.
        TMap back = ClearedGrid(33, 17);
        while (!wizard.Done()) ASSERT_EQ(wizard.Next(back), std::nullopt);
        // Half a step of the value, or a whole one for 8 bits (the index drops the low 16 bits), and the
        // rounding of the height to a single.
        const double step = (static_cast<double>(range.Max) - range.Min) / c.steps;
        // For a range of nearly 1040, a step is about 4.08 with 255 steps and about 0.00006 with
        // 16777215. In the 24-bit case the added 1e-4 is therefore the larger part of the limit.
        const double allowed = (c.type == tHeightMapType::Grey8 ? 1.0 : 0.5) * step + 1e-4;
        double worst = 0;
        for (std::size_t i = 0; i < grid.Heights.size(); ++i) {
            worst = std::max(worst, std::abs(static_cast<double>(back.Heights[i]) - grid.Heights[i]));
        }
        EXPECT_LE(worst, allowed);
        // Some loss is unavoidable with random heights, so an error of exactly 0 would mean that
        // the data had not gone through the picture.
        EXPECT_GT(worst, 0.0);
    }
}

}  // namespace
}  // namespace quarnel
