// quarnel-cli objects ... and sounds list: object editing on world files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../core/models/gbs_builder.h"
#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/package/empty_world.h"
#include "core/terrain/gti_file.h"
#include "core/worldfile/bin_w_read.h"
#include "support/gzp_builder.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "world_bytes.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;
using testing::RunCliJson;
using namespace std::literals;

// Each test fills an empty in-memory world with Add, saves it with WorldFile, runs a command on
// that file and reads the result back with Objects. Members are initialised in the order they are
// declared, so sink and schemas must stay above world, which is made from them.
struct ObjectsCli : ::testing::Test {
    testing::TempFolder folder;
    NullSink sink;
    Schemas schemas = testing::ShippedSchemas();
    tTree world = NewEmptyWorld(schemas.WorldDTD, sink);

    // Puts an object into the <Objects> section, creating the section on the first call. The order
    // of the Add calls decides the index by which the commands address an object, starting at 0.
    // The handle is returned so that a test can append further leaves.
    tTreeHandle Add(std::int32_t type, float x, float y, float z) {
        const tTreeHandle object = AddNode(GetOrAddNode(HandleOf(world.get()), "<Objects>"), "Object");
        AddInt32Leaf(object, "Type", type);
        AddSingleLeaf(object, "X", x);
        AddSingleLeaf(object, "Y", y);
        AddSingleLeaf(object, "Z", z);
        AddSingleLeaf(object, "Angle", 0);
        return object;
    }
    // Saves the world as it is at the moment of the call, so objects added later are not in the
    // file. The path is the same each time, and a second call replaces the first file.
    std::string WorldFile() {
        const std::string path = (folder / "w_map.bin").string();
        WriteWholeFile(path, WriteWorldFile(HandleOf(world.get()), sink, Features::Full));
        return path;
    }
    // 11 x 11 vertices 100 apart from (0, 0), flat at `height`.
    std::string TerrainFile(float height) {
        TMap map;
        map.SetSize(11, 11);
        // Clear sets offset, stretch and heights itself, so it has to come before the lines that
        // set them here.
        map.Clear();
        map.XOffset = 0;
        map.YOffset = 0;
        map.Stretch = 100;
        std::fill(map.Heights.begin(), map.Heights.end(), height);
        tGTIHeader header = tGTIHeader::Default();
        const std::string path = (folder / "map.gti").string();
        WriteWholeFile(path, EncodeGTI(map, header));
        return path;
    }
    std::string Out() { return (folder / "out.bin").string(); }
    // The objects of a world file as "name": value maps.
    std::vector<json> Objects(const std::string& path) {
        std::vector<json> objects;
        // Reading goes through the tool's own world dump, so these tests also depend on that
        // command working.
        const json tree = RunCliJson({"world", "dump", path});
        for (const json& section : tree["children"]) {
            if (section["name"] != "<Objects>") continue;
            for (const json& object : section["children"]) {
                json leaves = json::object();
                // A leaf name can occur several times in one object, so each name maps to an array
                // in file order. push_back turns the null that a new key starts with into an
                // array, which is why the tests read ["Z"][0] even for a single value.
                for (const json& leaf : object["leaves"]) leaves[leaf["name"].get<std::string>()].push_back(leaf["value"]);
                objects.push_back(leaves);
            }
        }
        return objects;
    }
};

TEST_F(ObjectsCli, MarkersPrintsTheReportWithLineFeeds) {
    const tTreeHandle marker = Add(679, 0, 0, 0);
    AddByteLeaf(marker, "AIMode", 3);
    // The report is compared as a whole, so this also shows that the 1004 object adds no line to
    // it.
    Add(1004, 0, 0, 0);
    const auto result = RunCli({"objects", "markers", WorldFile()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "The following markers were found in this map:\n\nAIMode=3  \n");
}

TEST_F(ObjectsCli, SurfaceRaisesSunkenObjectsAndRefusesAnObjectWithoutZ) {
    // Over ground at 100, the object at 10 is lifted to 100 while the one at 500 stays where it
    // is: the command only moves objects up.
    Add(1, 150, 150, 10);
    Add(1, 150, 150, 500);
    const std::string terrain = TerrainFile(100);
    auto result = RunCli({"objects", "surface", WorldFile(), terrain, Out()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto objects = Objects(Out());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["Z"][0], 100);
    EXPECT_EQ(objects[1]["Z"][0], 500);

    // A file cut off inside an object's chunk leaves the object without its position.
    testing::WorldBytes cut;
    cut.EndStream = false;
    // The chunk ends after its type number, before the coordinates that should follow it.
    cut.Id(0x2A).I32(5);
    WriteWholeFile(folder / "w_cut.bin", testing::ObjectsOnly(cut));
    // The successful run above left its output here. Without removing it, the last check could not
    // tell whether the failing run had written a file.
    std::filesystem::remove(Out());
    result = RunCli({"objects", "surface", (folder / "w_cut.bin").string(), terrain, Out()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Child leaf \"X\" does not exist"), std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(ObjectsCli, PickPrintsTheTreeTheIndexAndTheTerrainPick) {
    // The farther object is added first on purpose. Both lie on the ray along x at y = 500, so
    // index 1 in the result proves that the nearest object wins and not the first in the file.
    Add(1, 900, 500, 0);
    Add(1, 500, 500, 0);
    const std::string path = WorldFile(), terrain = TerrainFile(-40);
    // The six numbers are the ray's origin and its direction. This ray runs level at z = 0 above
    // ground at -40, so it cannot meet the terrain.
    json out = RunCliJson({"objects", "pick", path, terrain, "0", "500", "0", "1", "0", "0"});
    EXPECT_EQ(out["found"], true);
    EXPECT_EQ(out["tree"], "world");
    EXPECT_EQ(out["index"], 1);
    EXPECT_EQ(out["terrain"]["hit"], false);
    // Along y the ray stays at x = 0 and passes both objects. With --through-terrain the terrain
    // is not tested at all, which shows as null and not as a hit of false.
    out = RunCliJson({"objects", "pick", path, terrain, "0", "500", "0", "0", "1", "0", "--through-terrain"});
    EXPECT_EQ(out, json::parse(R"({"found": false, "tree": null, "index": null, "terrain": null})"));
    // The ray falls straight through the object at (500, 500, 0), but --hide-world takes it out of
    // the pick, so only the ground at -40 is left to hit.
    out = RunCliJson({"objects", "pick", path, terrain, "500", "500", "1000", "0", "0", "-1", "--hide-world"});
    EXPECT_EQ(out["found"], false);
    EXPECT_EQ(out["terrain"]["hit"], true);
    EXPECT_EQ(out["terrain"]["z"], -40);
    // An incomplete ray is a usage error.
    EXPECT_EQ(RunCli({"objects", "pick", path, terrain, "0", "0"}).ExitCode, 2);
}

TEST_F(ObjectsCli, PickWithRealModelsTestsTheModelsTrianglesFromTheGame) {
    // A marker whose model is one triangle standing in the y-z plane: 200 wide at the ground, 200 high.
    Add(679, 500, 0, 0);
    testing::GbsFile model;
    model.Positions = {{0, -100, 0}, {0, 100, 0}, {0, 0, 200}};
    model.References = {0, 1, 2};
    testing::GbsMaterial material;
    material.Triangles = {{0, 1, 2}};
    model.Materials.push_back(material);
    const std::filesystem::path game = folder / "game";
    std::filesystem::create_directories(game / "bin");
    WriteWholeFile(game / "bin" / "models.gzp", testing::BuildGzp({testing::PackedMember("marker.gbs", model.Bytes())}));
    const std::string path = WorldFile(), terrain = TerrainFile(-40);
    // Shoots a ray along x from x = 0 at the given y and z towards the marker at x = 500. The
    // option takes the game's root folder, the one that contains bin. The terrain is left out so
    // that only the object test counts.
    const auto pick = [&](const char* y, const char* z, bool real) {
        std::vector<std::string> words{"objects", "pick", path, terrain, "0", y, z, "1", "0", "0", "--through-terrain"};
        if (real) words.insert(words.end(), {"--real-models", game.string()});
        return RunCliJson(words)["found"].get<bool>();
    };
    // High up the triangle's middle: the model is hit, the sphere of 50 is not.
    EXPECT_TRUE(pick("0", "150", true));
    // At height 150 the triangle still reaches 100 * (1 - 150 / 200) = 25 to each side of its
    // middle, so y = 0 meets it. The same ray passes 150 above the marker's position, well outside
    // the radius of 50.
    EXPECT_FALSE(pick("0", "150", false));
    // Beside the triangle's top but inside its bounding sphere: nothing.
    EXPECT_FALSE(pick("95", "100", true));
    // Near the ground the triangle is 90 wide to each side, so the ray meets it here as well.
    EXPECT_TRUE(pick("0", "20", true));
}

TEST_F(ObjectsCli, CopyPlacesACopyOfObjectNAtThePoint) {
    const tTreeHandle source = Add(1004, 1, 2, 3);
    AddSingleLeaf(source, "Scale", 2);
    // The arguments after the files are the index of the source object and the point for the copy.
    const auto result = RunCli({"objects", "copy", WorldFile(), Out(), "0", "10", "20", "30"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const auto objects = Objects(Out());
    ASSERT_EQ(objects.size(), 2u);
    // The copy is appended after the source and keeps its leaves, such as Scale and Angle; only
    // the position changes. nlohmann compares integers and floats by value, so [10] matches a
    // stored 10.0.
    EXPECT_EQ(objects[1], json::parse(R"({"Type": [1004], "X": [10], "Y": [20], "Z": [30], "Angle": [0],
                                          "Scale": [2]})"));
    // The file holds one object, so index 5 is well formed but does not exist: that is exit code
    // 1, not the usage code 2.
    const auto missing = RunCli({"objects", "copy", WorldFile(), Out(), "5", "0", "0", "0"});
    EXPECT_EQ(missing.ExitCode, 1);
}

TEST_F(ObjectsCli, GroupAddsRemovesAndEditsListsAsTheMoreMenuDoes) {
    Add(1, 0, 0, 0);
    const std::string path = WorldFile();
    ASSERT_EQ(RunCli({"objects", "group", path, Out(), "0", "--add", "0"}).ExitCode, 0);
    EXPECT_EQ(Objects(Out())[0]["LightColor 2"][0], 1);
    // Reads the untouched input again, so the difference between 1 and 0 comes from --lite alone
    // and not from the first run's output.
    ASSERT_EQ(RunCli({"--lite", "objects", "group", path, Out(), "0", "--add", "0"}).ExitCode, 0);
    EXPECT_EQ(Objects(Out())[0]["LightColor 2"][0], 0);
    // Input and output are the same file here, so the command must have finished reading before it
    // replaces the file.
    ASSERT_EQ(RunCli({"objects", "group", Out(), Out(), "0", "--remove", "0"}).ExitCode, 0);
    EXPECT_FALSE(Objects(Out())[0].contains("LightColor 0"));

    // The doubled space and the word that is not a number are skipped, which leaves 12, 7 and 3 as
    // three leaves of the same name, in the order typed.
    const auto list = RunCli({"objects", "group", path, Out(), "0", "--list", "3", "12  7 x 3"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    EXPECT_EQ(json::parse(list.Out), json::parse(R"({"marked": true})"));
    EXPECT_EQ(Objects(Out())[0]["MinishopMIcon"], json::parse("[12, 7, 3]"));
    // List 0 and group 13 lie outside the accepted numbers and count as usage errors.
    EXPECT_EQ(RunCli({"objects", "group", path, Out(), "0", "--list", "0", "1"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"objects", "group", path, Out(), "0", "--add", "13"}).ExitCode, 2);
}

TEST_F(ObjectsCli, SoundsListReadsTheAmbientFileInAnyLetterCase) {
    // The folder is still empty, so the message must name the file that was looked for.
    auto result = RunCli({"sounds", "list", folder.Path().string()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("xx_ambient.bin"), std::string::npos) << result.Err;
    std::filesystem::create_directories(folder / "BIN");
    // The sv suffix keeps the zero bytes that separate the names; a plain C string would end at
    // the first one. A name that begins with a digit from 0 to 7 must not follow \0 directly,
    // since the digit would become part of the octal escape.
    const std::string_view text = "A_wind\0wind_loop\0bird_1\0A_calm"sv;
    WriteWholeFile(folder / "BIN" / "XX_AMBIENT.bin", tByteList(text.begin(), text.end()));
    result = RunCli({"sounds", "list", folder.Path().string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The groups come out sorted, A_calm before A_wind, although the file has them the other way
    // round. The first name after A_wind joins its text and the next one becomes a child; A_calm
    // has nothing after it.
    EXPECT_EQ(json::parse(result.Out), json::parse(R"([{"text": "???   A_calm", "children": []},
        {"text": "???   A_wind : wind_loop", "children": ["bird_1"]}])"));
}

}  // namespace
}  // namespace quarnel
