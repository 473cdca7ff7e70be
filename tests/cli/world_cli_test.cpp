/*
 * Checks world dump, world roundtrip and mission dump on small binary files put together chunk by
 * chunk. Dumps are parsed as JSON and compared leaf by leaf, and round trips byte by byte. The
 * failing cases also check that no output file appears, since a partly written map would be worse
 * than none.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/file_io.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "world_bytes.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::RunCli;

TEST(WorldCli, DumpPrintsTheTreeAsTheContractSays) {
    testing::TempFolder folder;
    testing::WorldBytes w;
    w.Box = "b\xE9";  // Latin-1 e acute
    // One object: an int32 type and four floats, which become leaves 0 to 4. The next chunk
    // belongs to the same object and adds TeamID as leaf 5.
    w.Id(0x2A).I32(3).F32(0.1f).F32(-2).F32(1e-9f).F32(0);
    w.Id(0x52).I32(-7);
    w.Id(0x2C).Str("music", 32);
    WriteWholeFile(folder / "w_map.bin", w.Build());
    const auto result = RunCli({"world", "dump", (folder / "w_map.bin").string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const json tree = json::parse(result.Out);
    EXPECT_EQ(tree["name"], "Map data");
    const json& start = tree["children"][0];
    EXPECT_EQ(start["name"], "[FileStart]");
    EXPECT_EQ(start["description"], "automatic");
    // The single Latin-1 byte E9 has to become the two UTF-8 bytes C3 A9, because JSON text is
    // UTF-8. A limit of -1 appears on this string, while the 32 byte field below reports 32.
    EXPECT_EQ(start["leaves"][0], (json{{"name", "Box"}, {"kind", "string"}, {"value", "b\xC3\xA9"}, {"limit", -1}}));
    const json& object = tree["children"][1]["children"][0];
    EXPECT_EQ(object["name"], "Object");
    EXPECT_EQ(object["leaves"][0], (json{{"name", "Type"}, {"kind", "int32"}, {"value", 3}}));
    // Floats are written with nine significant digits, which is enough to restore any 32-bit float
    // exactly. Comparing the dumped text and not the number shows those digits: 0.1f is really
    // 0.100000001.
    EXPECT_EQ(object["leaves"][1]["value"].dump(), "0.100000001");
    EXPECT_EQ(object["leaves"][3]["value"].dump(), "9.99999972e-10");
    EXPECT_EQ(object["leaves"][5], (json{{"name", "TeamID"}, {"kind", "int32"}, {"value", -7}}));
    EXPECT_EQ(tree["children"][2]["leaves"][0]["limit"], 32);
}

TEST(WorldCli, RoundtripWritesTheEditorsBytesAndItsReport) {
    testing::TempFolder folder;
    testing::WorldBytes w;
    w.Id(0x44).Id(0x29).F32(1).F32(2).U8(3).U8(4).U8(5).Id(0x45);
    const tByteList original = w.Build();
    WriteWholeFile(folder / "in.bin", original);
    const auto result = RunCli({"world", "roundtrip", (folder / "in.bin").string(), (folder / "out.bin").string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The output must equal the input to the last byte, even though the report on stderr names
    // nodes that were not scanned.
    EXPECT_EQ(ReadWholeFile(folder / "out.bin"), original);
    EXPECT_NE(result.Err.find("ScanNode debug report\nThe following nodes were not scanned:\nUntouched: ;?AnimTime\n"),
              std::string::npos);
    EXPECT_NE(result.Err.find("\n\nThese items were not included in the saved map file; all other items should be "
                              "allright.\n"),
              std::string::npos);
}

TEST(WorldCli, ARefusedHeaderOrMissingFileExitsWithOne) {
    testing::TempFolder folder;
    // Ten bytes are too few for a valid header. The refusal must leave stdout empty, so that a
    // caller never takes it for a tree.
    WriteWholeFile(folder / "short.bin", tByteList(10, 0));
    const auto refused = RunCli({"world", "dump", (folder / "short.bin").string()});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Err, "This is not a valid map file\n");
    EXPECT_EQ(refused.Out, "");
    const auto missing = RunCli({"world", "roundtrip", (folder / "nope.bin").string(), (folder / "out.bin").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("Cannot open file"), std::string::npos);
    // The input is missing, so the command must fail before it creates the output.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
}

TEST(WorldCli, AWriterFailureCreatesNoOutput) {
    testing::TempFolder folder;
    // A file whose other sections are cut off: the fx section is read as an empty node, which the
    // writer cannot save.
    WriteWholeFile(folder / "cut.bin", testing::ObjectsOnly(testing::WorldBytes()));
    const auto result = RunCli({"world", "roundtrip", (folder / "cut.bin").string(), (folder / "out.bin").string()});
    EXPECT_EQ(result.ExitCode, 1);
    // Both messages are expected: the reader reports the cut and goes on with an empty node, and
    // the run fails only when the writer then misses the leaf p0.
    EXPECT_NE(result.Err.find("Error: the fx section runs past the end of the data (FilePos 49)\n"), std::string::npos);
    EXPECT_NE(result.Err.find("Child leaf \"p0\" does not exist\n"), std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
}

TEST(WorldCli, UsageErrorsExitWithTwoAndHelpWithZero) {
    EXPECT_EQ(RunCli({}).ExitCode, 2);
    EXPECT_EQ(RunCli({"nonsense"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"world", "dump"}).ExitCode, 2);
    // One path too many is refused as well as one too few.
    EXPECT_EQ(RunCli({"world", "dump", "a", "b"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"world", "dump", "--bogus", "a"}).ExitCode, 2);
    const auto help = RunCli({"world", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("world roundtrip IN OUT"), std::string::npos);
    EXPECT_EQ(RunCli({"--help"}).ExitCode, 0);
    // --help is accepted even though the file argument is not given.
    EXPECT_EQ(RunCli({"mission", "dump", "--help"}).ExitCode, 0);
}

TEST(MissionCli, DumpPrintsTheMissionTree) {
    testing::TempFolder folder;
    ByteWriter w;
    // The chunks start with ID 3, an object with an int32 and four floats like the world's
    // objects. ID 28 adds a leaf without a value, and ID 18 is not known to the reader.
    w.I32(4);
    w.U8(1);
    w.U8(3);
    w.I32(5);
    for (int i = 0; i < 4; ++i) w.F32(0);
    w.U8(28);
    w.U8(18);
    w.U8(2);
    WriteWholeFile(folder / "wm.bin", w.View());
    // The global options may also follow the command.
    const auto result = RunCli({"mission", "dump", "--verbose", (folder / "wm.bin").string()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const json tree = json::parse(result.Out);
    EXPECT_EQ(tree["name"], "Mission data");
    const json& object = tree["children"][0]["children"][0];
    // The leaf from chunk 28 has no data, so its kind is void and its value null. It comes last
    // because nothing after it could be read.
    EXPECT_EQ(object["leaves"].back(), (json{{"name", "SplinePath3D"}, {"kind", "void"}, {"value", nullptr}}));
    // Reading stops at the unknown chunk, yet the tree read up to there is printed and the exit
    // code stays 0.
    EXPECT_EQ(result.Err,
              "MissionRead: chunk ID 3\nMissionRead: chunk ID 28\nError: MissionRead does not understand chunk ID 18\n");
}

}  // namespace
}  // namespace quarnel
