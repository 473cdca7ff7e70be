/*
 * Runs the model and view commands through RunCli and checks the exit code, the JSON on stdout and
 * the messages on stderr. The inputs are mostly built in a temporary folder: a game archive with
 * one triangle model and its texture, damaged files, or a small terrain saved as GTI. The view
 * tests work on a 4 x 3 map whose expected numbers can be worked out by hand from its offset,
 * stretch and flags.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "../core/models/gbs_builder.h"
#include "core/base/file_io.h"
#include "core/terrain/gti_file.h"
#include "support/gzp_builder.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunCli;

TEST(ModelCli, LoadsATypesRealModelAndTexturesFromTheGame) {
    testing::TempFolder folder;
    fs::create_directories(folder / "bin");
    // The material names its texture "Bark", the archive holds bark.tga and the output says BARK,
    // so the lookup must not depend on letter case. The pixel data is 2 * 4 * 4 = 32 bytes. Each
    // level halves both sides but never goes below 1, hence 2x4, 1x2, 1x1.
    WriteWholeFile(folder / "bin" / "models.gzp",
                   testing::BuildGzp({testing::PackedMember("marker.gbs", testing::TriangleModel("Bark").Bytes()),
                                      testing::PackedMember("bark.tga", testing::TgaFile(2, 4, 32, tByteList(32, 7)))}));
    const auto result = RunCli({"model", "type", "679", folder.Path().string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const json out = json::parse(result.Out);
    EXPECT_EQ(out["modelFiles"], json::array({"marker"}));
    EXPECT_EQ(out["model"]["vertices"], 3);
    EXPECT_EQ(out["model"]["materials"][0]["texture"], "Bark");
    EXPECT_EQ(out["textures"], json::parse(R"([{"name": "BARK", "loaded": true, "hasAlpha": true,
                                                 "levels": [[2, 4], [1, 2], [1, 1]]}])"));

    // The archive has no member for the model that type 1052 asks for, so this is a failure with
    // exit code 1.
    const auto missing = RunCli({"model", "type", "1052", folder.Path().string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("Error: Object 1052 has model marker_spline but model was not found.\n"),
              std::string::npos)
        << missing.Err;
}

TEST(ModelCli, RefusesDamagedModelsAndTexturesInTheProductsWords) {
    testing::TempFolder folder;
    tByteList model = testing::TriangleModel().Bytes();
    // Cutting at 40 bytes leaves a count that promises more data than remains.
    model.resize(40);
    WriteWholeFile(folder / "m.gbs", model);
    // One pixel of 16 bits has its full two bytes here, so it is the format that gets refused, not
    // a short file.
    WriteWholeFile(folder / "t.tga", testing::TgaFile(1, 1, 16, {0, 0}));
    const auto gbs = RunCli({"model", "gbs", (folder / "m.gbs").string()});
    EXPECT_EQ(gbs.ExitCode, 1);
    EXPECT_EQ(gbs.Err, "Error: Model file " + (folder / "m.gbs").string() +
                           " is damaged: a count runs past the end of the data.\n");
    const auto tga = RunCli({"model", "tga", (folder / "t.tga").string()});
    EXPECT_EQ(tga.ExitCode, 1);
    EXPECT_EQ(tga.Err, "Error loading texture: no handler for " + (folder / "t.tga").string() + "\n");
}

TEST(ModelCli, ReadsTheShippedSimpleModelsAndShowsTheBoxesOfABrokenFile) {
    const auto shipped = RunCli({"model", "simple"});
    ASSERT_EQ(shipped.ExitCode, 0) << shipped.Err;
    EXPECT_EQ(shipped.Err, "");
    EXPECT_EQ(json::parse(shipped.Out)["types"].size(), 9u);

    testing::TempFolder folder;
    const std::string text = "[a]\n<Objects>\nmany\n";
    WriteWholeFile(folder / "MapObj.txt", tByteList(text.begin(), text.end()));
    const auto broken = RunCli({"model", "simple", (folder / "MapObj.txt").string()});
    // Bad text in the file is reported on stderr but does not make the command fail.
    EXPECT_EQ(broken.ExitCode, 0);
    EXPECT_EQ(broken.Err, "Number expected: many\n");
}

TEST(ViewCli, PicksTheTerrainAndCountsTheFramesTriangles) {
    testing::TempFolder folder;
    TMap map;
    map.SetSize(4, 3);
    map.Clear();  // centred on the origin, stretch 40, height -40
    // Flags of 0 hide the cell at (0, 0), and 6 gives the cell at (1, 0) the alternate triangles.
    map.Flags[map.Index(0, 0)] = 0;
    map.Flags[map.Index(1, 0)] = 6;
    tGTIHeader header = tGTIHeader::Default();
    SaveGTI(folder / "t.gti", map, header);
    const std::string gti = (folder / "t.gti").string();

    // The map starts at x = -4 * 40 / 2 = -80 and y = -3 * 40 / 2 = -60, so (-20, -10) lies at
    // grid (1.5, 1.25). The direction is not normalised: falling from 100 to -40 at 2 per step
    // gives t = 70.
    const auto hit = RunCli({"view", "pick", gti, "-20", "-10", "100", "0", "0", "-2"});
    ASSERT_EQ(hit.ExitCode, 0) << hit.Err;
    EXPECT_EQ(json::parse(hit.Out), json::parse(R"({"hit": true, "t": 70.0, "gx": 1.5, "gy": 1.25,
                                                    "x": -20.0, "y": -10.0, "z": -40.0})"));
    // This point is at grid (0.5, 0.25), inside the hidden cell.
    const auto hole = RunCli({"view", "pick", gti, "-60", "-50", "100", "0", "0", "-1"});
    EXPECT_EQ(json::parse(hole.Out)["hit"], false);
    const auto hidden = RunCli({"view", "pick", gti, "-60", "-50", "100", "0", "0", "-1", "--include-hidden"});
    EXPECT_EQ(json::parse(hidden.Out)["hit"], true);

    const auto frame = RunCli({"view", "frame", gti});
    ASSERT_EQ(frame.ExitCode, 0) << frame.Err;
    // 4 x 3 vertices span 3 x 2 = 6 cells. One is hidden and one is alternate, which leaves 4
    // normal cells of two triangles each.
    EXPECT_EQ(json::parse(frame.Out), json::parse(R"({"vertices": 12, "normalTriangles": 8, "alternateTriangles": 2,
                                                      "domeTriangles": 512, "seaTriangles": 32})"));
    EXPECT_EQ(RunCli({"view", "pick", gti, "1", "2"}).ExitCode, 2);
}

}  // namespace
}  // namespace quarnel
