#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/file_io.h"
#include "support/bmp_file.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;
using testing::RunCliJson;
using testing::TempFolder;

// The picture commands exist only in a build with the QImage adapter.
bool HavePictureCommands() { return RunCli({"gti", "import", "--help"}).ExitCode == 0; }

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on. Put it first in the test body.
#define REQUIRE_PICTURE_COMMANDS() \
    if (!HavePictureCommands()) GTEST_SKIP() << "quarnel-cli was built without pictures"

std::string NewDefaultTerrain(const TempFolder& folder) {
    const std::string path = (folder / "t.gti").string();
    const auto result = RunCli({"gti", "new", path, "--default"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    return path;
}

TEST(GtiPictureCli, AnExportedHeightMapImportsBackWithTheReportedLevels) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string terrain = NewDefaultTerrain(folder);
    const json original = RunCliJson({"gti", "dump", terrain});
    // Each format is paired with the channel that holds its most significant byte. Import must be
    // told the same channel through --msb, or the heights come back scrambled.
    for (const auto& [format, msb] : std::vector<std::pair<std::string, std::string>>{{"blue24", "blue"}, {"red24", "red"}}) {
        SCOPED_TRACE(format);
        const std::string bmp = (folder / (format + ".bmp")).string();
        const auto exported = RunCli({"gti", "export-height", terrain, bmp, "--format", format});
        ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
        const json range = json::parse(exported.Out);
        // The range is read as float, the type of the stored heights, so that the exact comparison
        // below is not upset by the digits of the printed text.
        const float min = range["min"];
        const float max = range["max"];
        EXPECT_EQ(min, original["minHeight"].get<float>());
        EXPECT_EQ(max, original["maxHeight"].get<float>());
        const std::string back = (folder / (format + ".gti")).string();
        // The printed range goes back in as the black and white levels. The picture holds only
        // relative steps, so other levels would stretch or shift the heights.
        const auto imported = RunCli({"gti", "import", back, "--base", terrain, "--height", bmp, "--black",
                                      range["min"].dump(), "--white", range["max"].dump(), "--msb", msb});
        ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
        const json dump = RunCliJson({"gti", "dump", back});
        // 24 bits give 16777215 steps between min and max, and rounding costs at most half a step.
        // For a range of 400 that is about 0.000012; the added 1e-4 leaves room for float
        // rounding.
        const double allowed = (static_cast<double>(max) - min) / 16777215 / 2 + 1e-4;
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(dump["heights"].size(), original["heights"].size());
        for (std::size_t i = 0; i < dump["heights"].size(); ++i) {
            ASSERT_NEAR(dump["heights"][i].get<double>(), original["heights"][i].get<double>(), allowed) << i;
        }
        // Only a height picture was given, so flags and light must come unchanged from the --base
        // terrain.
        EXPECT_EQ(dump["flags"], original["flags"]);
        EXPECT_EQ(dump["light"], original["light"]);
    }
}

TEST(GtiPictureCli, ExportsWriteTheirPicturesAndVerboseShowsTheReport) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string terrain = NewDefaultTerrain(folder);
    const std::string light = (folder / "l.bmp").string();
    const std::string triangles = (folder / "t.bmp").string();
    ASSERT_EQ(RunCli({"gti", "export-light", terrain, light}).ExitCode, 0);
    ASSERT_EQ(RunCli({"gti", "export-triangles", terrain, triangles}).ExitCode, 0);
    // A BMP file stores its bits per pixel as a 16-bit number at offset 28: 24 for the light map,
    // 8 for the triangle map.
    EXPECT_EQ(ByteReader(ReadWholeFile(light), 28).U16(), 24);
    EXPECT_EQ(ByteReader(ReadWholeFile(triangles), 28).U16(), 8);
    const auto grey = RunCli({"--verbose", "gti", "export-height", terrain, (folder / "g.bmp").string(), "--format", "gray8"});
    ASSERT_EQ(grey.ExitCode, 0) << grey.Err;
    // rfind with position 0 can only match at the very start, so 0 means that the report begins
    // with this line. It goes to the error stream, which leaves standard output to the JSON.
    EXPECT_EQ(grey.Err.rfind("The minimum and maximum height values used for exporting are:\n", 0), 0u) << grey.Err;
    EXPECT_EQ(ByteReader(ReadWholeFile(folder / "g.bmp"), 28).U16(), 8);

    // Light and triangle maps rebuild a closed map of the picture's size.
    const std::string back = (folder / "back.gti").string();
    // Without --base there is no map to take the size from, so it comes from the pictures.
    const auto imported = RunCli({"gti", "import", back, "--light", light, "--triangles", triangles});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    const json original = RunCliJson({"gti", "dump", terrain});
    const json rebuilt = RunCliJson({"gti", "dump", back});
    EXPECT_EQ(rebuilt["sizeX"], original["sizeX"]);
    EXPECT_EQ(rebuilt["light"], original["light"]);
    EXPECT_EQ(rebuilt["flags"], original["flags"]);
}

TEST(GtiPictureCli, TheWizardsRefusalsExitWithOne) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string terrain = NewDefaultTerrain(folder);
    const std::string light = (folder / "l.bmp").string();
    ASSERT_EQ(RunCli({"gti", "export-light", terrain, light}).ExitCode, 0);
    const std::string small = (folder / "small.bmp").string();
    // A valid 2 by 2 picture in 8 bits, all black. It serves where the options or the size are to
    // be refused and not the picture itself.
    WriteWholeFile(small, testing::BmpFile(40, 2, 2, 8, {0}, {{0, 0}, {0, 0}}));
    const std::string narrow = (folder / "narrow.bmp").string();
    WriteWholeFile(narrow, testing::BmpFile(40, 1, 2, 8, {0}, {{0}, {0}}));
    const std::string oneBit = (folder / "mono.bmp").string();
    WriteWholeFile(oneBit, testing::BmpFile(40, 2, 2, 1, {0, 0xFFFFFF}, {{0}, {0}}));
    const tByteList whole = ReadWholeFile(light);
    const std::string cut = (folder / "cut.bmp").string();
    // Half of the file keeps the header whole but not the pixels, so the refusal must come from
    // comparing the size the header gives with the data present.
    WriteWholeFile(cut, tByteList(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    const std::string out = (folder / "out.gti").string();
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    // Some messages contain paths in the temporary folder, so the table is built after the files.
    // The mask message reads like a question, but here it is a refusal with exit code 1. "1.0.0"
    // begins with a valid number and is still refused, as the whole text must be one.
    const std::vector<Case> cases = {
        {{}, "There is nothing to do!"},
        {{"--mask", small, "--triangles", small}, "Mask map and triangle map must not be selected both at once"},
        {{"--height", oneBit}, "Heightmap must be either 8 bit or 24 bit (alpha channel optional)"},
        {{"--mask", light}, "Mask bitmap contains other colors than pure black and pure white. If you continue now the "
                            "mask pixels will be clamped to either black or white depending on their color."},
        {{"--triangles", light}, "Triangle map must be 8 bit"},
        {{"--base", terrain, "--light", small}, "Image dimensions are different from existing map"},
        {{"--light", narrow}, "Image dimensions must be between 2 and 4096 pixels"},
        {{"--height", small, "--black", "low"}, "Please enter a real number for minimum height"},
        {{"--height", small, "--white", "1.0.0"}, "Please enter a real number for maximum height"},
        {{"--light", terrain}, terrain + " is not a BMP or TGA picture"},
        {{"--height", cut}, "Cannot read file \"" + cut + "\": its pixel data is shorter than its header says"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> words = {"gti", "import", out};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const auto result = RunCli(words);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, c.message + "\n");
        // All cases share one output path, and none of them may create it.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(GtiPictureCli, RemoveZeroClearsCellsOnTheBlackLevel) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string height = (folder / "h.bmp").string();
    // Image row 0 is grid row 2: vertex (2, 2) is raised, so only the cell under it keeps a triangle.
    WriteWholeFile(height, testing::BmpFile(40, 3, 3, 8, {0}, {{0, 0, 255}, {0, 0, 0}, {0, 0, 0}}));
    const std::string out = (folder / "out.gti").string();
    const auto result = RunCli({"gti", "import", out, "--height", height, "--black", "0", "--white", "10", "--remove-zero"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const json dump = RunCliJson({"gti", "dump", out});
    // Index 8 is 2 * 3 + 2, vertex (2, 2). Its pixel value 255 is the white level, 10.
    EXPECT_EQ(dump["heights"][8], 10.0);
    // The four cells have the flags 0, 1, 3 and 4. Cell 4 touches the raised vertex and keeps its
    // 5, and the other three have all corners on the black level and become 0. The remaining
    // entries belong to the last row and column, which start no cell, so they stay 5.
    EXPECT_EQ(dump["flags"], json::parse("[0, 0, 5, 0, 5, 5, 5, 5, 5]"));
}

TEST(GtiPictureCli, WrongCommandLinesExitWithTwo) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string terrain = NewDefaultTerrain(folder);
    const std::string out = (folder / "o.bmp").string();
    // The mistakes are a missing or unknown format, a missing output path, --black without a
    // height picture, --remove-zero together with a triangle map, and an unknown channel. The
    // import cases name a picture that does not exist, so the result cannot depend on reading one.
    const std::vector<std::vector<std::string>> cases = {
        {"gti", "export-height", terrain, out},
        {"gti", "export-height", terrain, out, "--format", "rgb"},
        {"gti", "export-light", terrain},
        {"gti", "agspt", terrain},
        {"gti", "import", out, "--black", "0"},
        {"gti", "import", out, "--height", out, "--triangles", out, "--remove-zero"},
        {"gti", "import", out, "--height", out, "--msb", "green"},
    };
    for (const auto& words : cases) {
        const auto result = RunCli(words);
        EXPECT_EQ(result.ExitCode, 2) << words[1] << " " << words.back();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(GtiPictureCli, AgsptWritesThreeFilesAndTheLiteBuildNone) {
    REQUIRE_PICTURE_COMMANDS();
    TempFolder folder;
    const std::string terrain = NewDefaultTerrain(folder);
    // The ending is recognised in any mix of cases and taken off: the three files are named after
    // "map", and the config is written with a lower-case .cfg.
    const auto result = RunCli({"gti", "agspt", terrain, (folder / "map.CfG").string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_TRUE(std::filesystem::exists(folder / "map_l.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "map_h.bmp"));
    const tByteList config = ReadWholeFile(folder / "map.cfg");
    // Only the start of the config is compared, including its CRLF line ends and the name taken
    // from the path.
    EXPECT_EQ(std::string(config.begin(), config.end()).rfind("# created by Quarnel 5.4\r\nset ti_name \"map\"\r\n", 0), 0u);

    const auto lite = RunCli({"--lite", "gti", "agspt", terrain, (folder / "lite").string()});
    // The lite build reports success although it writes nothing, so the exit code alone does not
    // tell whether the files exist.
    ASSERT_EQ(lite.ExitCode, 0) << lite.Err;
    EXPECT_FALSE(std::filesystem::exists(folder / "lite.cfg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "lite_l.bmp"));
}

}  // namespace
}  // namespace quarnel
