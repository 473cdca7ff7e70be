// quarnel-cli gti paint, gti pick and gti reshape --relight: the brushes and the lighting on terrain files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;
using testing::RunCliJson;

// A "Clear terrain" grid of size by size vertices: heights -40, grey light, full cells.
std::string FlatTerrain(const testing::TempFolder& folder, int size = 4) {
    // The name is fixed, so a second call in the same folder overwrites the first grid. EXPECT
    // stands here because gtest's ASSERT needs a function that returns void, and this one returns
    // the path.
    const std::string path = (folder / "flat.gti").string();
    const auto made = RunCli({"gti", "new", path, "--width", std::to_string(size), "--height", std::to_string(size)});
    EXPECT_EQ(made.ExitCode, 0) << made.Err;
    return path;
}

// A copy, so that a loop over it outlives the dump.
json LightOf(const std::string& path) { return RunCliJson({"gti", "dump", path})["light"]; }

TEST(GtiPaintCli, PaintsHeightsAndColoursAndPrintsTheBlockWritten) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "out.gti").string();
    // Four numbers after --at are two points. At size 0 they hit the nearest vertices, (1, 1) and
    // (3, 3). Alpha 50 takes each height halfway from -40 to 60: -40 + 100 * 0.5 = 10.
    auto result = RunCli({"gti", "paint", in, out, "--at", "1.2,1.3,2.8,2.9", "--height", "60", "--size", "0",
                          "--alpha", "50"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // x1 and y1 are one past the last vertex written: the points reach vertex 3, so the block ends
    // at 4.
    EXPECT_EQ(json::parse(result.Out), (json{{"x0", 1}, {"y0", 1}, {"x1", 4}, {"y1", 4}}));
    // The index is y * width + x. Vertex (2, 2) lies inside the printed block but must keep -40,
    // because the two points are separate dabs and not the ends of a line.
    const json heights = RunCliJson({"gti", "dump", out})["heights"];
    EXPECT_EQ(heights[1 * 4 + 1], 10.0);
    EXPECT_EQ(heights[3 * 4 + 3], 10.0);
    EXPECT_EQ(heights[2 * 4 + 2], -40.0);

    // The input is still the unpainted grid, so nothing carries over from the first run. Without
    // --alpha the colour replaces the grey completely.
    result = RunCli({"gti", "paint", in, out, "--at", "0.5,0.5", "--color", "0,64,255", "--size", "0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(RunCliJson({"gti", "dump", out})["light"][0], (json{0, 64, 255, 0}));
}

TEST(GtiPaintCli, RemovesAndAddsTriangles) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "out.gti").string();
    auto result = RunCli({"gti", "paint", in, out, "--at", "0.2,0.2", "--triangles", "triangle", "--size", "0",
                          "--remove"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // A full cell has the flag value 5; taking away the triangle under 0.2,0.2 leaves 2.
    EXPECT_EQ(RunCliJson({"gti", "dump", out})["flags"][0], 2);
    // Input and output are the same path here, so the half-empty cell from the run before is the
    // starting point.
    result = RunCli({"gti", "paint", out, out, "--at", "0.2,0.2", "--triangles", "tiling", "--size", "0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(RunCliJson({"gti", "dump", out})["flags"][0], 2);  // tiling leaves single triangles alone
    // The program prints null in place of a block when the brush changed nothing.
    EXPECT_EQ(json::parse(result.Out), nullptr);
}

TEST(GtiPickCli, PicksTheMixedHeightAndColour) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string painted = (folder / "p.gti").string();
    // The nearest vertex is (2, 0). It goes the whole way to 60 while its neighbour (1, 0) stays
    // at -40.
    ASSERT_EQ(RunCli({"gti", "paint", in, painted, "--at", "1.9,0.1", "--height", "60", "--size", "0"}).ExitCode, 0);
    // The point lies midway between those two vertices, so they weigh the same: (-40 + 60) / 2 =
    // 10. The colour is still 128 because only a height was painted.
    const auto result = RunCli({"gti", "pick", painted, "--at", "1.5,0", "--size", "1"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(json::parse(result.Out), (json{{"height", 10.0}, {"color", {128, 128, 128}}}));
}

TEST(GtiPaintCli, RefusesPointsOffTheCellsAndBadOptions) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "out.gti").string();
    // Four vertices a side make three cells, so x = 3 is on the last vertex column but on no cell.
    // The command line itself is well formed, hence exit code 1 and not 2.
    const auto off = RunCli({"gti", "paint", in, out, "--at", "3,1", "--height", "5"});
    EXPECT_EQ(off.ExitCode, 1);
    EXPECT_NE(off.Err.find("The point 3,1 lies on no cell of the 4 by 4 terrain"), std::string::npos) << off.Err;
    // The first entry spells out its type because the list's element type is deduced from it. Each
    // entry needs at least two words, since the failure text prints extra[0] and extra[1].
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--height", "5", "--size", "22"}, {"--height", "5", "--alpha", "-1"},
          {"--color", "1,2"}, {"--triangles", "round"}, {"--height", "5", "--remove"}, {"--height", "5", "--color", "1,2,3"}}) {
        std::vector<std::string> words{"gti", "paint", in, out, "--at", "1,1"};
        words.insert(words.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunCli(words).ExitCode, 2) << extra[0] << " " << extra[1];
    }
}

TEST(GtiRelightCli, ColoursByHeightWithTheStartLevels) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder, 3);
    const std::string out = (folder / "lit.gti").string();
    const auto result = RunCli({"gti", "reshape", in, out, "--relight"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{128, 255, 0, 0}));
}

TEST(GtiRelightCli, TakesLevelsAndASun) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder, 3);
    const std::string out = (folder / "lit.gti").string();
    // A first level at or above the start values' second one (0) is no conflict for a whole new set.
    auto result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "0:0,0,0,50:200,128,20"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Height -40 is below the first level, 0, so the vertices take that level's colour unchanged.
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{0, 0, 0, 0}));
    // Between two levels the colour is interpolated: -40 is (-40 + 50) / 20 = 0.5 of the way,
    // which gives 200 / 2, 128 / 2 and 20 / 2.
    result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "-50:0,0,0,-30:200,128,20"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{100, 64, 10, 0}));  // halfway
    // A height exactly on a level takes that level's colour, with nothing mixed in from the one at
    // 500.
    result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "-40:100,64,10,500:0,0,0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{100, 64, 10, 0}));
    // Straight from above the flat grid gets sun, sky and top light in full: base * 255 / 128.
    result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "-40:100,64,10", "--sun", "0,0,2"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The results are rounded to the nearest whole number: 199.2 gives 199, 127.5 gives 128 and
    // 19.9 gives 20.
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{199, 128, 20, 0}));
}

TEST(GtiRelightCli, RefusesLevelsThatDoNotRise) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder, 3);
    // Both levels are at 0, and equal heights do not count as rising. The text parses, so this is
    // a refusal with exit code 1 and not a command line mistake.
    const auto result =
        RunCli({"gti", "reshape", in, (folder / "lit.gti").string(), "--relight", "--levels", "0:1,1,1,0:2,2,2"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Level height \"0\" is not a number above the level before it"), std::string::npos)
        << result.Err;
}

TEST(GtiRelightCli, RejectsMalformedOptions) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder, 3);
    const std::string out = (folder / "lit.gti").string();
    // The levels lack a colour part, exceed a byte with 256, or have no height before the colon.
    // The suns have no direction or the wrong number of parts.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--levels", "0:1,1"}, {"--levels", "0:1,1,256"}, {"--levels", "1,1,1"},
          {"--sun", "0,0,0"}, {"--sun", "1,2"}, {"--sun", "1,2,3,4"}}) {
        std::vector<std::string> words{"gti", "reshape", in, out, "--relight"};
        words.insert(words.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunCli(words).ExitCode, 2) << extra[0] << " " << extra[1];
    }
}

}  // namespace
}  // namespace quarnel
