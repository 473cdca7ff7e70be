/*
 * Checks gti reshape --relight, which gives every vertex a new light colour from its height and,
 * if asked, from a sun. A flat grid is written first, so each vertex must end up with the same
 * colour and one expected value serves for the whole dump. Levels that parse but do not rise give
 * exit code 1, malformed options 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;

// A 3 by 3 "Clear terrain" grid (every height -40, grey light) in `folder`.
std::string FlatTerrain(const testing::TempFolder& folder) {
    const std::string path = (folder / "flat.gti").string();
    const auto made = RunCli({"gti", "new", path, "--width", "3", "--height", "3"});
    EXPECT_EQ(made.ExitCode, 0) << made.Err;
    return path;
}

// Returns by value on purpose: the parsed document is a temporary, and a reference to its "light"
// would dangle in the callers' loops.
json LightOf(const std::string& path) {
    const auto dumped = RunCli({"gti", "dump", path});
    EXPECT_EQ(dumped.ExitCode, 0) << dumped.Err;
    return json::parse(dumped.Out)["light"];
}

TEST(GtiRelightCli, ColoursByHeightWithTheStartLevels) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "lit.gti").string();
    const auto result = RunCli({"gti", "reshape", in, out, "--relight"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The fourth number is 0 because the file does not store that byte.
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{128, 255, 0, 0}));
}

TEST(GtiRelightCli, TakesLevelsAndASun) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "lit.gti").string();
    auto result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "-40:100,64,10,500:0,0,0"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The grid lies exactly on the first level, so the colour at 500 adds nothing.
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{100, 64, 10, 0}));
    // Straight from above the flat grid gets sun, sky and top light in full: base * 255 / 128.
    result = RunCli({"gti", "reshape", in, out, "--relight", "--levels", "-40:100,64,10", "--sun", "0,0,2"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // 100 * 255 / 128 is 199.2, 64 gives 127.5 and 10 gives 19.9, each rounded to the nearest.
    for (const auto& light : LightOf(out)) EXPECT_EQ(light, (json{199, 128, 20, 0}));
}

TEST(GtiRelightCli, RefusesLevelsThatDoNotRise) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const auto result =
        RunCli({"gti", "reshape", in, (folder / "lit.gti").string(), "--relight", "--levels", "0:1,1,1,0:2,2,2"});
    // Two levels at the same height are refused as well as falling ones.
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Level height \"0\" is not a number above the level before it"), std::string::npos)
        << result.Err;
}

TEST(GtiRelightCli, RejectsMalformedOptions) {
    testing::TempFolder folder;
    const std::string in = FlatTerrain(folder);
    const std::string out = (folder / "lit.gti").string();
    // 256 does not fit a colour byte, and a sun at 0,0,0 has no direction.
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
