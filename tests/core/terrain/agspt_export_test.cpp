/*
 * Checks the export of a terrain grid as a ground picture, a height picture and a text config.
 * ExportAgspt is run as a whole against a picture codec that keeps its files in memory, while the
 * config goes to a temporary folder. The steps behind it, which are padding to powers of two,
 * drawing the two pictures, formatting the config and deriving names, are then tested one by one.
 * The pictures are written before the config, so a failing picture leaves no config behind.
 */
#include "core/terrain/agspt_export.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "memory_picture_codec.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::ClearedGrid;
using testing::MemoryPictureCodec;
using testing::TempFolder;

// Goes through the raw bytes so that the \r\n line ends can be compared exactly.
std::string FileText(const std::filesystem::path& path) {
    const tByteList bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(AgsptExport, ASixtyFourGridKeepsItsSizeAndWritesTheConfigExactly) {
    TempFolder folder;
    MemoryPictureCodec codec;
    TMap grid = ClearedGrid(64, 64);
    // With the cleared vertices at -40, this one vertex makes the range -40 to 1000. The config
    // holds a tenth of each: -4.000000 and 100.000000.
    grid.Heights[100] = 1000;
    const std::string base = (folder / "map").string();
    ExportAgspt(grid, base, codec, Features::Full);

    EXPECT_EQ(codec.Written, (std::vector<std::string>{base + "_l.bmp", base + "_h.bmp"}));
    const MemoryPicture& ground = codec.Files.at(base + "_l.bmp");
    EXPECT_EQ(ground.Width(), 64);
    EXPECT_EQ(ground.Height(), 64);
    EXPECT_EQ(ground.BitDepth(), 24);
    const MemoryPicture& heights = codec.Files.at(base + "_h.bmp");
    // The height picture is one pixel wider and higher than the 64 x 64 grid.
    EXPECT_EQ(heights.Width(), 65);
    EXPECT_EQ(heights.Height(), 65);
    EXPECT_EQ(FileText(base + ".cfg"),
              "# created by Quarnel 5.4\r\n"
              "set ti_name \"map\"\r\n"
              "set ti_groundtexture \"map_l.bmp\"\r\n"
              "set ti_imageheightmap \"map_h.bmp\"\r\n"
              "set ti_heightmapred \"ShiftLeft16Bits\"\r\n"
              "set ti_heightmapgreen \"ShiftLeft8Bits\"\r\n"
              "set ti_heightmapblue \"ShiftLeft0Bits\"\r\n"
              "set ti_heightmapmetersperpixel 4\r\n"
              "set ti_heightmapvaluerange 16777215\r\n"
              "set ti_heightmaprescalemax 100.000000\r\n"
              "set ti_heightmaprescalemin -4.000000\r\n"
              "set ti_mindetail 4\r\n"
              "set ti_maxdetail 128\r\n"
              "set ti_sectorlength 128\r\n");
}

TEST(AgsptExport, ConfigNumbersAreRoundedAndPadded) {
    // The backslash in the name is written unescaped. The numbers are divided by ten: 25 gives
    // 2.5, which rounds to the even 2, and 12345.5 gives 1234.55.
    const std::string text = AgsptConfig("a\\b", 25, tHeightRange{-0.5f, 12345.5f});
    EXPECT_NE(text.find("set ti_name \"a\\b\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("set ti_heightmapmetersperpixel 2\r\n"), std::string::npos);  // 2.5 to even
    EXPECT_NE(text.find("set ti_heightmaprescalemax 1234.550000\r\n"), std::string::npos);
    EXPECT_NE(text.find("set ti_heightmaprescalemin -0.050000\r\n"), std::string::npos);
    const std::string small = AgsptConfig("n", 4, tHeightRange{0, 1});
    EXPECT_NE(small.find("set ti_heightmapmetersperpixel 0\r\n"), std::string::npos);
    EXPECT_NE(small.find("set ti_heightmaprescalemax 0.100000\r\n"), std::string::npos);
    EXPECT_NE(small.find("set ti_heightmaprescalemin 0.000000\r\n"), std::string::npos);
    // -0.1 rounds to zero and must be written without a minus sign; the space before the 0 in the
    // search text ensures that.
    EXPECT_NE(AgsptConfig("n", -1, tHeightRange{0, 1}).find("metersperpixel 0\r\n"), std::string::npos);
}

TEST(AgsptExport, PadsToPowersOfTwoWithTheTerrainInTheMiddle) {
    TMap grid = ClearedGrid(100, 40);
    grid.Heights.assign(4000, 5);
    grid.Stretch = 10;
    grid.XOffset = 1;
    grid.YOffset = 2;
    grid.Heights[grid.Index(99, 39)] = 77;
    grid.Light[grid.Index(0, 0)] = {1, 2, 3, 0};
    grid.Flags[grid.Index(0, 0)] = 0x16;
    grid.Flags[grid.Index(99, 0)] = 0;  // last column: no cell
    // 100 x 40 grows to 128 x 64, so the margins are (128 - 100) / 2 = 14 columns and (64 - 40) /
    // 2 = 12 rows. The offsets move back by the margins times Stretch, to -139 and -118, which
    // keeps the terrain at its old place in the world.
    const TMap padded = AgsptPaddedGrid(grid);
    EXPECT_EQ(padded.SizeX, 128);
    EXPECT_EQ(padded.SizeY, 64);
    EXPECT_EQ(padded.Stretch, 10.0f);
    EXPECT_EQ(padded.XOffset, 1.0f - 14 * 10.0f);
    EXPECT_EQ(padded.YOffset, 2.0f - 12 * 10.0f);
    EXPECT_EQ(padded.Heights[padded.Index(14 + 99, 12 + 39)], 77.0f);
    EXPECT_EQ(padded.Light[padded.Index(14, 12)], (tLightColor{1, 2, 3, 0}));
    EXPECT_EQ(padded.Flags[padded.Index(14, 12)], 0x16);
    // The 0 set in the last column is not copied, since no cell starts there; the padded grid
    // keeps the 5 of a cleared cell.
    EXPECT_EQ(padded.Flags[padded.Index(14 + 99, 12)], 5);
    // The vertices just outside the terrain lie at -40, not at the terrain's edge height of 5.
    EXPECT_EQ(padded.Heights[padded.Index(13, 12)], -40.0f);
    EXPECT_EQ(padded.Heights[padded.Index(14, 11)], -40.0f);
    EXPECT_EQ(padded.Light[padded.Index(0, 0)], (tLightColor{128, 128, 128, 0}));
    // The added vertices lower the range to -40.
    const tHeightRange range = HeightRange(padded);
    EXPECT_EQ(range.Min, -40.0f);
    EXPECT_EQ(range.Max, 77.0f);

    // Sizes that are already a power of two stay as they are, and others go up to the next one.
    for (const auto& [size, side] : std::vector<std::pair<int, int>>{{2, 2}, {3, 4}, {64, 64}, {65, 128}, {4096, 4096}}) {
        EXPECT_EQ(AgsptPaddedGrid(ClearedGrid(size, 2)).SizeX, side) << size;
    }
}

TEST(AgsptExport, PicturesHoldTheirBytesInTheUnusualOrder) {
    TMap padded = ClearedGrid(2, 2);
    padded.Light[padded.Index(1, 0)] = {10, 20, 30, 0};
    // The range is exactly 16777215 wide from -40, so the value written for a vertex is its height
    // plus 40, with no rounding involved.
    padded.Heights = {-40, 0x123456 - 40, -40, 16777215 - 40};
    const MemoryPicture ground = AgsptGroundTexture(padded);
    // Colour values hold red in the byte a BMP stores last, so red is stored first here.
    EXPECT_EQ(ground.Color(1, 1), RgbColor(30, 20, 10));

    const MemoryPicture heights = AgsptHeightMap(padded, HeightRange(padded));
    ASSERT_EQ(heights.Width(), 3);
    ASSERT_EQ(heights.Height(), 3);
    // Vertex (x, y) at column x, image row A - y; stored bytes v div 65536 first, so the colour value is v.
    EXPECT_EQ(heights.Color(1, 2), 0x123456u);
    EXPECT_EQ(heights.Color(1, 1), 0xFFFFFFu);
    EXPECT_EQ(heights.Color(0, 1), 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(heights.Color(i, 0), 0u);  // top row
        EXPECT_EQ(heights.Color(2, i), 0u);  // rightmost column
    }
    // No height range: every value 0.
    padded.Heights.assign(4, 3);
    const MemoryPicture flat = AgsptHeightMap(padded, HeightRange(padded));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(flat.Color(c, r), 0u);
    }
}

TEST(AgsptExport, BaseNamesFollowTheChosenFile) {
    // One trailing .cfg is removed in any letter case. A bare \"cfg\" has no dot and is kept.
    for (const char* chosen : {"map.cfg", "map.CfG", "map"}) EXPECT_EQ(AgsptBasePath(chosen), "map") << chosen;
    EXPECT_EQ(AgsptBasePath("x.cfg.cfg"), "x.cfg");
    EXPECT_EQ(AgsptBasePath("cfg"), "cfg");
    EXPECT_EQ(AgsptBaseName("C:\\maps\\island"), "island");
    EXPECT_EQ(AgsptBaseName("/home/u/maps/island"), "island");
    // The name starts after the last separator of either kind, even when both are mixed.
    EXPECT_EQ(AgsptBaseName("C:\\maps/sub\\island"), "island");
    EXPECT_EQ(AgsptBaseName("a/b\\c/d"), "d");
    EXPECT_EQ(AgsptBaseName("plain"), "plain");
}

TEST(AgsptExport, StopsAtAFileThatCannotBeWrittenAndLiteWritesNothing) {
    TempFolder folder;
    const std::string base = (folder / "m").string();
    MemoryPictureCodec codec;
    // The height picture is the second file, so the ground picture already exists when the export
    // throws, and the config is never reached.
    codec.Unwritable.insert(base + "_h.bmp");
    EXPECT_THROW(ExportAgspt(ClearedGrid(2, 2), base, codec, Features::Full), FileError);
    EXPECT_EQ(codec.Written, std::vector<std::string>{base + "_l.bmp"});
    EXPECT_FALSE(std::filesystem::exists(base + ".cfg"));

    MemoryPictureCodec lite;
    // In the Lite build the call returns without an exception and without files.
    ExportAgspt(ClearedGrid(2, 2), base, lite, Features::Lite);
    EXPECT_TRUE(lite.Written.empty());
    EXPECT_FALSE(std::filesystem::exists(base + ".cfg"));
}

}  // namespace
}  // namespace quarnel
