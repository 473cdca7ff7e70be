/*
 * Runs the gti commands new, info, dump, roundtrip and reshape and checks their exit codes, their
 * messages and the files they leave. Input terrains come from the program itself, from a TMap
 * saved by WriteTerrainFile, or from bytes put together by hand. Results are mostly read back
 * through info and dump, and through the file size where the stored layout matters. Exit code 1
 * means a refused value or an unreadable file, 2 a mistake in the command line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/file_io.h"
#include "core/terrain/gti_file.h"
#include "support/cleared_grid.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;
using testing::RunCliJson;

// Saves the map under a default header and returns the path as the text RunCli takes.
std::string WriteTerrainFile(const testing::TempFolder& folder, const std::string& name, const TMap& map) {
    tGTIHeader header = tGTIHeader::Default();
    const std::string path = (folder / name).string();
    SaveGTI(path, map, header);
    return path;
}

TEST(GtiCli, NewDefaultTerrainReportsItsHeaderAsTheContractSays) {
    testing::TempFolder folder;
    const std::string path = (folder / "d.gti").string();
    const auto made = RunCli({"gti", "new", path, "--default"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_EQ(made.Out, "");
    const json info = RunCliJson({"gti", "info", path});
    // A plain json object sorts its keys by name, so the order in which the program prints them
    // can only be checked through ordered_json.
    const auto ordered = nlohmann::ordered_json::parse(RunCli({"gti", "info", path}).Out);
    std::vector<std::string> keys;
    for (const auto& item : ordered.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"signature", "sizeX", "sizeY", "xOffset", "yOffset", "stretch",
                                              "minHeight", "maxHeight", "version"}));
    EXPECT_EQ(info["signature"], 0x94965003u);
    EXPECT_EQ(info["sizeX"], 64);
    EXPECT_EQ(info["xOffset"], -640.0);
    EXPECT_EQ(info["stretch"], 40.0);
    EXPECT_EQ(info["maxHeight"].get<double>(), 400.0);
    EXPECT_EQ(info["version"], 3);
}

TEST(GtiCli, NewTerrainRefusesWithTheDialogsMessagesAndReportsUncoveredCells) {
    testing::TempFolder folder;
    const std::string path = (folder / "n.gti").string();
    // Width and height are both wrong here, but only the width is reported: the first bad value
    // ends the check.
    const auto tooWide = RunCli({"gti", "new", path, "--width", "4097", "--height", "0"});
    EXPECT_EQ(tooWide.ExitCode, 1);
    EXPECT_EQ(tooWide.Err, "The width value is by far too large!\n");
    // A refusal must come before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(RunCli({"gti", "new", path, "--shape", "round"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"gti", "new", path, "--default", "--width", "5"}).ExitCode, 2);

    // Three by three vertices make 2 * 2 = 4 cells, and the message comes four times, once for
    // each. These are warnings only: the exit code stays 0.
    const auto circle = RunCli({"gti", "new", path, "--width", "3", "--height", "3", "--shape", "circular"});
    ASSERT_EQ(circle.ExitCode, 0) << circle.Err;
    const std::string message =
        "There was a problem constructing this shape.\nPlease contact the author and don't forget to specify\nthe "
        "choices you made\n";
    EXPECT_EQ(circle.Err, message + message + message + message);

    ASSERT_EQ(RunCli({"gti", "new", path, "--shape", "invisible"}).ExitCode, 0);
    const json info = RunCliJson({"gti", "info", path});
    EXPECT_EQ(info["sizeX"], 100);
    // The terrain is centred on the origin: -(100 * 40) / 2 = -2000.
    EXPECT_EQ(info["xOffset"], -2000.0);
    // The file is a 96-byte header and one byte for each run of at most 128 absent vertices. 10000
    // / 128 is 78 with 16 left over, so 79 run bytes follow and the file has 175 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 96u + 10000 / 128 + 1);  // absent runs only
}

TEST(GtiCli, DumpListsEveryVertexInIndexOrder) {
    testing::TempFolder folder;
    TMap map = testing::ClearedGrid(2, 2);
    // 0.1f has no exact binary form. The dump must print it as 0.100000001, nine digits being
    // enough to get the same float back, so the text is compared below and not the numbers.
    map.Heights = {1.5f, 2, 3, 0.1f};
    map.Light[1] = {10, 20, 30, 99};
    // A value with bits beyond those of a full cell, 5, shows that the dump passes the whole flag
    // byte through.
    map.Flags[0] = 0x86;
    const auto result = RunCli({"gti", "dump", WriteTerrainFile(folder, "t.gti", map)});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const json dump = json::parse(result.Out);
    EXPECT_EQ(dump["sizeY"], 2);
    EXPECT_EQ(dump["heights"].dump(), "[1.5,2.0,3.0,0.100000001]");
    EXPECT_EQ(dump["flags"], (json{0x86, 5, 5, 5}));
    EXPECT_EQ(dump["light"][1], (json{10, 20, 30, 0}));  // the fourth byte is not stored
    EXPECT_EQ(dump["light"][0], (json{128, 128, 128, 0}));
}

TEST(GtiCli, RoundtripWritesVersion7FilesWithEightByteRecords) {
    testing::TempFolder folder;
    tGTIHeader header = tGTIHeader::Default();
    header.SetSizeX(2);
    header.SetSizeY(2);
    header.SetVersion(7);
    tByteList file(header.Bytes.begin(), header.Bytes.end());
    // A run byte holds the number of records less one, so 3 announces the four vertices of the 2
    // by 2 grid.
    file.push_back(3);
    for (int k = 0; k < 4; ++k) {
        // The first four bytes are the float 1.0 in little-endian order, then come the flag and
        // three light bytes. The ninth byte, 0xEE, is the one that the eight-byte records of the
        // output drop.
        const tByteList record = {0, 0, 0x80, 0x3F, 5, 1, 2, 3, 0xEE};  // height 1
        file.insert(file.end(), record.begin(), record.end());
    }
    WriteWholeFile(folder / "v7.gti", file);
    const auto result = RunCli({"gti", "roundtrip", (folder / "v7.gti").string(), (folder / "out.gti").string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const tByteList out = ReadWholeFile(folder / "out.gti");
    // Header, one run byte and four records of eight bytes: 96 + 1 + 32 = 129.
    ASSERT_EQ(out.size(), 96u + 1 + 4 * 8);
    EXPECT_EQ(out[52], 3);
    EXPECT_EQ(RunCliJson({"gti", "info", (folder / "out.gti").string()})["maxHeight"], 1.0);
}

TEST(GtiCli, LiteBuildWritesUnusedVerticesAsAbsent) {
    testing::TempFolder folder;
    TMap map = testing::ClearedGrid(2, 2);
    // One triangle in the only cell uses three of the four vertices, so one vertex is left unused.
    map.Flags = {1, 0, 0, 0};
    const std::string in = WriteTerrainFile(folder, "t.gti", map);
    const std::string out = (folder / "o.gti").string();
    ASSERT_EQ(RunCli({"gti", "roundtrip", in, out}).ExitCode, 0);
    // The normal build stores all four vertices: 129 bytes.
    EXPECT_EQ(std::filesystem::file_size(out), 96u + 1 + 4 * 8);
    ASSERT_EQ(RunCli({"--lite", "gti", "roundtrip", in, out}).ExitCode, 0);
    // With --lite the three used vertices form one run and the unused one becomes an absent run, a
    // single byte with no record: 96 + 1 + 24 + 1 = 122.
    EXPECT_EQ(std::filesystem::file_size(out), 96u + 1 + 3 * 8 + 1);
}

TEST(GtiCli, ReshapeRunsEachOperationOfTheTerrainMenu) {
    testing::TempFolder folder;
    TMap map = testing::ClearedGrid(4, 4);
    // Index 5 is vertex (1, 1) of the four-wide grid. It is the peak that MaxHeight follows
    // through the operations.
    map.Heights[5] = 50;
    const std::string in = WriteTerrainFile(folder, "in.gti", map);
    const std::string out = (folder / "out.gti").string();
    // The x offset starts at -80, and the second number of --crop and --borders is the left side.
    // Cropping one column there moves the offset by one stretch, -80 + 40 = -40, and adding two
    // columns gives -80 - 2 * 40 = -160. With --center it is worked out anew: -(4 * 10) / 2 = -20.
    // The peak keeps its 50 except under --parabolic, which leaves a quarter of it.
    const struct {
        std::vector<std::string> Options;
        int SizeX, SizeY;
        double XOffset, Stretch, MaxHeight;
    } cases[] = {
        {{"--stretch", "10", "--xoffset", "5"}, 4, 4, 5, 10, 50},
        {{"--stretch", "10", "--center"}, 4, 4, -20, 10, 50},
        {{"--yoffset", "1"}, 4, 4, -80, 40, 50},
        {{"--crop", "1,1,0,0"}, 3, 3, -40, 40, 50},
        {{"--borders", "0,2,0,1"}, 6, 5, -160, 40, 50},
        {{"--borders", "1,1,1,1", "--invisible"}, 6, 6, -120, 40, 50},
        {{"--fix-edges", "sea"}, 4, 4, -80, 40, 50},
        {{"--fix-edges", "sea-ground", "--all"}, 4, 4, -80, 40, 50},
        {{"--soften"}, 4, 4, -80, 40, 50},
        {{"--soften-edges"}, 4, 4, -80, 40, 50},
        {{"--parabolic"}, 4, 4, -80, 40, 12.5},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"gti", "reshape", in, out};
        words.insert(words.end(), c.Options.begin(), c.Options.end());
        const auto result = RunCli(words);
        ASSERT_EQ(result.ExitCode, 0) << c.Options[0] << ": " << result.Err;
        const json info = RunCliJson({"gti", "info", out});
        EXPECT_EQ(info["sizeX"], c.SizeX) << c.Options[0];
        EXPECT_EQ(info["sizeY"], c.SizeY) << c.Options[0];
        EXPECT_EQ(info["xOffset"], c.XOffset) << c.Options[0];
        EXPECT_EQ(info["stretch"], c.Stretch) << c.Options[0];
        EXPECT_EQ(info["maxHeight"], c.MaxHeight) << c.Options[0];
    }
}

TEST(GtiCli, ReshapeRefusalsAndMistakesGiveTheirExitCodes) {
    testing::TempFolder folder;
    const std::string in = WriteTerrainFile(folder, "in.gti", testing::ClearedGrid(3, 3));
    const std::string out = (folder / "out.gti").string();
    // An empty Err means that the message is not compared. A crop of 1 on each side leaves 3 - 2 =
    // 1 vertex, too few. A part that is no number gives 1, but a wrong number of parts gives 2.
    // The field messages do contain a backslash before each quote.
    const struct {
        std::vector<std::string> Options;
        int ExitCode;
        std::string Err;
    } cases[] = {
        {{"--crop", "1,1,1,1"}, 1, "At least 2x2 vertices must be left over\n"},
        {{"--crop", "0,x,0,0"}, 1, "Left value is invalid\n"},
        {{"--borders", "9000,0,0,9000"}, 1, "Your values are a bit too large...\n"},
        {{"--stretch", "40", "--yoffset", "50000"}, 1, "Out of range value in field \\\"YOffset\\\"\n"},
        {{"--stretch", "abc"}, 1, "Invalid value in field \\\"Stretch\\\"\n"},
        {{"--crop", "1,2"}, 2, ""},
        {{"--soften", "--parabolic"}, 2, ""},
        {{}, 2, ""},
        {{"--fix-edges", "lava"}, 2, ""},
        {{"--fix-edges", "sea", "--all", "--above"}, 2, ""},
        {{"--sharpen"}, 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"gti", "reshape", in, out};
        words.insert(words.end(), c.Options.begin(), c.Options.end());
        const auto result = RunCli(words);
        // One case has no options at all, so Options[0] may only be read after the check for
        // empty.
        EXPECT_EQ(result.ExitCode, c.ExitCode) << (c.Options.empty() ? "none" : c.Options[0]);
        if (!c.Err.empty()) {
            EXPECT_EQ(result.Err, c.Err);
        }
        // The folder is shared by the whole loop, so a single case that wrote the file would make
        // the later ones fail too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(GtiCli, AFileThatDoesNotDecodeExitsWithOne) {
    testing::TempFolder folder;
    // Fifty bytes are fewer than the 96 of a header, so decoding must stop there.
    WriteWholeFile(folder / "short.gti", tByteList(50, 0));
    for (const char* command : {"info", "dump"}) {
        const auto result = RunCli({"gti", command, (folder / "short.gti").string()});
        EXPECT_EQ(result.ExitCode, 1) << command;
        EXPECT_NE(result.Err.find("This is not a valid terrain file"), std::string::npos);
    }
    // A missing file is a failure of the run and gives 1, while a missing argument or an unknown
    // command gives 2.
    EXPECT_EQ(RunCli({"gti", "info", (folder / "missing.gti").string()}).ExitCode, 1);
    EXPECT_EQ(RunCli({"gti", "info"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"gti", "unknown"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"gti", "reshape", "--help"}).ExitCode, 0);
}

}  // namespace
}  // namespace quarnel
