// The terrain exports and the import wizard over real BMP files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "core/base/file_io.h"
#include "core/data/tree_manager.h"
#include "core/terrain/agspt_export.h"
#include "core/terrain/bitmap_export.h"
#include "core/terrain/import_wizard.h"
#include "images/qimage_codec.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::TempFolder;

// The same seed gives the same grid on each run with one standard library. Heights, light and
// flags draw from one generator in turn, so reordering the loops changes the data. The fourth
// light byte stays 0 because a 24-bit light picture carries only three, and the exact comparison
// after import would fail otherwise.
TMap RandomGrid(int width, int height, unsigned seed) {
    TMap grid;
    grid.SetSize(width, height);
    grid.Clear();
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> heights(-40.0f, 1000.0f);
    std::uniform_int_distribution<int> bytes(0, 255);
    for (float& h : grid.Heights) h = heights(random);
    for (auto& light : grid.Light) {
        light = {static_cast<std::uint8_t>(bytes(random)), static_cast<std::uint8_t>(bytes(random)),
                 static_cast<std::uint8_t>(bytes(random)), 0};
    }
    for (auto& flags : grid.Flags) flags = static_cast<std::uint8_t>(bytes(random));
    return grid;
}

// The stored pixel bytes of a bottom-up BMP: row 0 is the bottom image row.
const std::uint8_t* StoredPixel(const tByteList& bmp, int column, int rowFromBottom) {
    // Bytes 10, 18 and 28 hold the pixel offset, the width and the bit count of a file with a
    // 40-byte info header. The result points into bmp, so the list must outlive it and stay
    // unchanged.
    ByteReader reader(bmp, 10);
    const std::uint32_t offset = reader.U32();
    reader.Seek(18);
    const std::int32_t width = reader.I32();
    reader.Seek(28);
    const int bits = reader.U16();
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    // Dividing by 8 finds a pixel only at whole-byte depths such as 8, 24 and 32.
    return &bmp.at(offset + stride * static_cast<std::size_t>(rowFromBottom) +
                   static_cast<std::size_t>(column) * static_cast<std::size_t>(bits / 8));
}

TEST(TerrainPictures, HeightMapsImportBackFromTheirFilesWithinTheirPrecision) {
    TempFolder folder;
    QtPictureCodec codec;
    const TMap grid = RandomGrid(65, 33, 11);
    // One range serves both the export and the wizard's black and white levels; with different
    // ranges the heights would come back scaled or shifted.
    const tHeightRange range = HeightRange(grid);
    struct Case {
        tHeightMapType type;
        const char* name;
        bool redMostSignificant;
        double allowedSteps;
        double steps;
    };
    // A step is the height range divided by the largest stored value. Over a range of about 1040
    // that is roughly 0.00006 for 24 bits and 4.1 for grey. The 24-bit maps may miss by half a
    // step, the grey map by a whole one.
    const Case cases[] = {{tHeightMapType::BlueMostSignificant24, "blue.bmp", false, 0.5, 16777215},
                          {tHeightMapType::RedMostSignificant24, "red.bmp", true, 0.5, 16777215},
                          {tHeightMapType::Grey8, "grey.bmp", true, 1, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codec.SaveBmp(folder / c.name, HeightMapPicture(grid, c.type, range));
        ImportWizard wizard(codec);
        wizard.Reset();
        wizard.Row(tImportRole::Height) = {true, (folder / c.name).string()};
        wizard.BlackLevelText = FormatSingle(range.Min);
        wizard.WhiteLevelText = FormatSingle(range.Max);
        wizard.RedMostSignificant = c.redMostSignificant;
        TMap back = grid;
        // Zeroed heights make sure that the values compared below come from the picture. The flags
        // stay as they were, to show that a height import leaves them alone.
        back.Heights.assign(back.Heights.size(), 0);
        while (!wizard.Done()) ASSERT_EQ(wizard.Next(back), std::nullopt);
        // The byte order matters only when a height spans several bytes, so the wizard does not
        // ask for it with an 8-bit picture.
        EXPECT_EQ(wizard.AsksColourOrder(), c.type != tHeightMapType::Grey8);
        const double step = (static_cast<double>(range.Max) - range.Min) / c.steps;
        for (std::size_t i = 0; i < grid.Heights.size(); ++i) {
            // The extra 1e-4 covers float rounding: between 512 and 1024 neighbouring floats are
            // about 0.00006 apart, as much as a whole 24-bit step.
            ASSERT_NEAR(back.Heights[i], grid.Heights[i], c.allowedSteps * step + 1e-4) << i;
        }
        EXPECT_EQ(back.Flags, grid.Flags);
    }
}

TEST(TerrainPictures, LightAndTriangleMapsImportBackExactly) {
    TempFolder folder;
    QtPictureCodec codec;
    // Width 7 leaves padding in both files: 7 bytes grow to 8 and 21 grow to 24. A reader that
    // ignored the stride would slant the picture.
    const TMap grid = RandomGrid(7, 5, 3);
    codec.SaveBmp(folder / "l.bmp", LightMapPicture(grid));
    codec.SaveBmp(folder / "t.bmp", TriangleMapPicture(grid));
    EXPECT_EQ(ByteReader(ReadWholeFile(folder / "t.bmp"), 28).U16(), 8);
    EXPECT_EQ(ByteReader(ReadWholeFile(folder / "l.bmp"), 28).U16(), 24);

    ImportWizard wizard(codec);
    wizard.Reset();
    // The target map starts without a size of its own, so the 7 by 5 checked below has to come
    // from the pictures.
    wizard.CloseExistingMap = true;
    wizard.Row(tImportRole::Light) = {true, (folder / "l.bmp").string()};
    wizard.Row(tImportRole::Triangles) = {true, (folder / "t.bmp").string()};
    TMap back;
    while (!wizard.Done()) ASSERT_EQ(wizard.Next(back), std::nullopt);
    ASSERT_EQ(back.SizeX, 7);
    ASSERT_EQ(back.SizeY, 5);
    EXPECT_EQ(back.Light, grid.Light);
    EXPECT_EQ(back.Flags, grid.Flags);
}

TEST(TerrainPictures, AgsptPicturesStoreRedAndTheHighByteFirst) {
    TempFolder folder;
    QtPictureCodec codec;
    TMap grid;
    grid.SetSize(2, 2);
    grid.Clear();
    grid.Light[0] = {10, 20, 30, 0};
    // The picture stores height + 40 as a 24-bit number: these become 0x123456, 0xFFFFFF, 0 and 0.
    // All of them are whole numbers below 2^24, which a float holds exactly.
    grid.Heights = {0x123456 - 40.0f, 16777215 - 40.0f, -40, -40};
    const std::string base = (folder / "a").string();
    ExportAgspt(grid, base, codec, Features::Full);

    const tByteList ground = ReadWholeFile(base + "_l.bmp");
    const std::uint8_t* first = StoredPixel(ground, 0, 0);
    // Red comes first here, in the place where a BMP reader expects blue.
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[1], 20);
    EXPECT_EQ(first[2], 30);

    const tByteList heights = ReadWholeFile(base + "_h.bmp");
    // The 2 by 2 grid gives a 3 by 3 height picture, one column and one row more than the grid.
    EXPECT_EQ(ByteReader(heights, 18).I32(), 3);
    EXPECT_EQ(ByteReader(heights, 22).I32(), 3);
    // Grid row 0 is image row A, the bottom row.
    const std::uint8_t* v = StoredPixel(heights, 0, 0);
    EXPECT_EQ(v[0], 0x12);
    EXPECT_EQ(v[1], 0x34);
    EXPECT_EQ(v[2], 0x56);
    const std::uint8_t* top = StoredPixel(heights, 1, 0);
    EXPECT_EQ(top[0], 0xFF);
    EXPECT_EQ(top[2], 0xFF);
    // The top image row and the rightmost column stay black.
    for (int i = 0; i < 3; ++i) {
        // Joined with OR, the three bytes give 0 only if each of them is 0.
        EXPECT_EQ(StoredPixel(heights, i, 2)[0] | StoredPixel(heights, i, 2)[1] | StoredPixel(heights, i, 2)[2], 0);
        EXPECT_EQ(StoredPixel(heights, 2, i)[0] | StoredPixel(heights, 2, i)[1] | StoredPixel(heights, 2, i)[2], 0);
    }
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon behind it, so find returns npos and min turns that into the
        // end of the string. For "/bin:/usr/bin" the ends are 4 and 13; start then becomes 14 and
        // the loop stops.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        // An empty PATH entry leaves a bare program name without a parent folder. It is skipped,
        // so the current folder is not searched, and an unset PATH finds nothing.
        if (!candidate.parent_path().empty() && std::filesystem::exists(candidate)) return candidate.string();
        start = end + 1;
    }
    return {};
}

TEST(TerrainPictures, ExportedPicturesOpenInImageMagick) {
    const std::string identify = FindOnPath("identify");
    if (identify.empty()) GTEST_SKIP() << "ImageMagick's identify is not installed";
    TempFolder folder;
    QtPictureCodec codec;
    const TMap grid = RandomGrid(5, 3, 1);
    codec.SaveBmp(folder / "light.bmp", LightMapPicture(grid));
    codec.SaveBmp(folder / "triangles.bmp", TriangleMapPicture(grid));
    codec.SaveBmp(folder / "grey.bmp", HeightMapPicture(grid, tHeightMapType::Grey8, HeightRange(grid)));
    struct Case {
        const char* name;
        const char* expected;
    };
    // PseudoClass is ImageMagick's word for pictures with a palette, DirectClass for those that
    // store colours in their pixels.
    for (const Case& c : {Case{"light.bmp", "BMP3 5x3 DirectClass sRGB"}, Case{"triangles.bmp", "BMP3 5x3 PseudoClass Gray"},
                          Case{"grey.bmp", "BMP3 5x3 PseudoClass Gray"}}) {
        SCOPED_TRACE(c.name);
        const auto result = testing::RunProgram(identify, {"-format", "%m %wx%h %r", (folder / c.name).string()});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        // Only the start of the output is compared, so text after the expected words does not
        // matter.
        EXPECT_EQ(result.Out.rfind(c.expected, 0), 0u) << result.Out;
        EXPECT_EQ(result.Err, "");
    }
}

}  // namespace
}  // namespace quarnel
