/*
 * Exercises the package commands (new, info, includes and resave) on map archives in a temporary
 * folder. Terrain and World make small valid parts, WriteZip packs them, and EntryNames reads
 * archives back through ZipReader, so the results are not judged by the tool's own output alone.
 * Exit code 0 goes with questions and dropped entries, 1 with a refused request and 2 with wrong
 * usage. Questions and errors are expected on stderr, which leaves stdout as pure JSON for the
 * parser.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/file_io.h"
#include "core/package/empty_world.h"
#include "core/package/zip_archive.h"
#include "core/terrain/gti_file.h"
#include "core/worldfile/bin_w_read.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "support/cleared_grid.h"
#include "support/gzp_builder.h"

namespace quarnel {
namespace {

using nlohmann::json;
using testing::BytesOf;
using testing::RunCli;

// Encodes a cleared square grid of size x size vertices as a GTI file. The result is copied
// because the encoder returns another byte container than the one the archive helpers take.
tByteList Terrain(int size) {
    const TMap map = testing::ClearedGrid(size, size);
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header);
    return {file.begin(), file.end()};
}

// Gives the bytes of an empty world, enough for the package commands to load its objects file. The
// local root keeps the tree alive while the writer works through the handle taken from it.
tByteList World() {
    NullSink sink;
    const Schemas schemas = testing::ShippedSchemas();
    const tTree root = NewEmptyWorld(schemas.WorldDTD, sink);
    const tStreamBytes bytes = WriteWorldFile(HandleOf(root.get()), sink, Features::Full);
    return {bytes.begin(), bytes.end()};
}

// Packs the entries in the given order, so a test decides where each one stands in the archive.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, tByteList>>& entries) {
    std::vector<ZipEntryData> data;
    for (const auto& [name, bytes] : entries) data.push_back({name, bytes});
    WriteWholeFile(path, BuildZip(data));
}

std::vector<std::string> EntryNames(const std::filesystem::path& path) {
    return ZipReader::OpenFile(path).Names();
}

TEST(PackageCli, NewMakesAMapThatInfoReadsBack) {
    testing::TempFolder folder;
    WriteWholeFile(folder / "t.gti", Terrain(8));
    const std::string out = (folder / "canyon.gck").string();
    // The message contains a real line feed. It comes back from info below as a backslash and an
    // n, so the info file can keep it on one line.
    const auto made = RunCli({"package", "new", out, "--name", "canyon", "--type", "13", "--shareable", "--message",
                              "Hi\nthere", "--include-rules", "xx_test", "--terrain", (folder / "t.gti").string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_EQ(made.Out, "");
    // The order is fixed as terrain, objects, info file. For type 13 the objects file gets a type
    // part between "w_" and the map name; the custom type 127 in the next test gets none.
    EXPECT_EQ(EntryNames(out), (std::vector<std::string>{"default.gti", "w_M_Mecc_canyon.bin", "default.gmm"}));

    const auto info = RunCli({"package", "info", out});
    ASSERT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_EQ(json::parse(info.Out), (json{{"infoFileName", "default.gmm"},
                                           {"objectsFileName", "w_M_Mecc_canyon.bin"},
                                           {"terrainFileName", "default.gti"},
                                           {"shareable", true},
                                           {"mapType", 13},
                                           {"userMessage", "Hi\\nthere"},
                                           {"mustIncludeRules", "xx_test"},
                                           {"unknownInfoLines", json::array()},
                                           {"extraFileNames", json::array()},
                                           {"objectsLoaded", true},
                                           {"terrainLoaded", true}}));

    const auto includes = RunCli({"package", "includes", out});
    ASSERT_EQ(includes.ExitCode, 0) << includes.Err;
    const json list = json::parse(includes.Out);
    // The rule given with --include-rules is added after the others, so it has to be the last of
    // the 20.
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front(), "tx_lev1");
    EXPECT_EQ(list.back(), "xx_test");
}

TEST(PackageCli, NewWithACustomTypeAndTheObjectsOfAWorldFile) {
    testing::TempFolder folder;
    WriteWholeFile(folder / "w_base.bin", World());
    const std::string out = (folder / "x.gck").string();
    // The objects come from an existing world file instead of an empty one, which makes the
    // command ask about the terrain too.
    const auto made = RunCli({"package", "new", out, "--name", "x", "--type", "127", "--objects",
                              (folder / "w_base.bin").string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    // Nobody can answer here, so the question is only printed and the command still completes.
    EXPECT_NE(made.Err.find("Question: Do you also want to load the terrain?"), std::string::npos) << made.Err;
    const json info = json::parse(RunCli({"package", "info", out}).Out);
    EXPECT_EQ(info["objectsFileName"], "w_x.bin");
    EXPECT_EQ(info["mapType"], 127);
}

TEST(PackageCli, InfoShowsTheQuestionsOnStderrAndAnswersNoOrYes) {
    testing::TempFolder folder;
    const auto path = folder / "map.gck";
    // The archive has no GMM entry on purpose. The file of the same base name written beside it is
    // what the command asks about.
    WriteZip(path, {{"w_a.bin", World()}, {"a.gti", Terrain(4)}, {"sound.wav", BytesOf("wav")}});
    WriteWholeFile(folder / "map.gmm", BytesOf("Modinfo_BinType=49\r\nOdd=1"));

    // Without --yes the external file is declined: the map type stays unknown as -1 and a second
    // message asks for one.
    const auto no = RunCli({"package", "info", path.string()});
    ASSERT_EQ(no.ExitCode, 0) << no.Err;
    EXPECT_NE(no.Err.find("Error: No GMM file found in GCK file.\nHowever there's an external gmm file.\nIs it okay "
                          "to load that one?\n"),
              std::string::npos)
        << no.Err;
    EXPECT_NE(no.Err.find("Error: No GMM file found. Please select a map type.\n"), std::string::npos);
    const json declined = json::parse(no.Out);
    EXPECT_EQ(declined["mapType"], -1);
    EXPECT_EQ(declined["extraFileNames"], json::array({"sound.wav"}));

    // With --yes the same input takes type 49 from the external file, and the line it does not
    // know is kept instead of being lost.
    const auto yes = RunCli({"package", "info", path.string(), "--yes"});
    ASSERT_EQ(yes.ExitCode, 0) << yes.Err;
    const json accepted = json::parse(yes.Out);
    EXPECT_EQ(accepted["mapType"], 49);
    EXPECT_EQ(accepted["unknownInfoLines"], json::array({"Odd=1"}));
}

TEST(PackageCli, ResaveKeepsTheExtraEntries) {
    testing::TempFolder folder;
    const auto in = folder / "in.gck";
    WriteZip(in, {{"a.gmm", BytesOf("Modinfo_BinType=0")}, {"w_a.bin", World()}, {"a.gti", Terrain(4)},
                  {"a.abx", BytesOf("boxes")}, {"sound.wav", BytesOf("wav")}});
    const auto out = folder / "out.gck";
    const auto resaved = RunCli({"package", "resave", in.string(), out.string()});
    ASSERT_EQ(resaved.ExitCode, 0) << resaved.Err;
    // The entries are put into the fixed order of terrain, objects and info file, with the extra
    // entry behind them. a.abx does not appear among the extras that are carried over.
    EXPECT_EQ(EntryNames(out), (std::vector<std::string>{"a.gti", "w_a.bin", "a.gmm", "sound.wav"}));
    EXPECT_EQ(ZipReader::OpenFile(out).Extract("sound.wav"), BytesOf("wav"));
}

TEST(PackageCli, InfoAndResaveReportAnEntryThatCannotBeUnpacked) {
    testing::TempFolder folder;
    // The damaged entry is an extra, not one of the three parts a map needs, so the rest can still
    // be loaded.
    const tByteList wav(2000, 'w'), gmm = BytesOf("Modinfo_BinType=0"), world = World(), terrain = Terrain(4);
    const std::vector<ZipEntryData> entries = {{"bad.wav", wav}, {"a.gmm", gmm}, {"w_a.bin", world}, {"a.gti", terrain}};
    tByteList zip = BuildZip(entries);
    // A zip local header has 30 fixed bytes and "bad.wav" adds 7, so the data starts at offset 37.
    // The loop changes six bytes there and leaves the header and the directory readable. Renaming
    // the entry or moving it from first place would need another offset.
    for (std::size_t i = 37; i < 43; ++i) zip[i] ^= 0x5A;  // the first entry's data, after its header and name
    const auto in = folder / "in.gck";
    WriteWholeFile(in, zip);
    for (const auto& run : {RunCli({"package", "info", in.string()}),
                            RunCli({"package", "resave", in.string(), (folder / "out.gck").string()})}) {
        // Losing an extra entry is reported but is not a failure, for reading as well as for
        // saving.
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_NE(run.Err.find("Error: bad.wav was dropped because it cannot be unpacked ("), std::string::npos)
            << run.Err;
    }
    // The resaved archive must leave the entry out, not carry its damaged bytes along.
    EXPECT_EQ(EntryNames(folder / "out.gck"), (std::vector<std::string>{"a.gti", "w_a.bin", "a.gmm"}));
}

TEST(PackageCli, RefusalsAndUsageErrorsHaveTheirExitCodes) {
    testing::TempFolder folder;
    const auto missing = RunCli({"package", "info", (folder / "none.gck").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("Error: Map does not exist."), std::string::npos);

    // The command line is complete, so the bad name is a refusal with code 1, and it must come
    // before any file is created.
    const auto badName = RunCli({"package", "new", (folder / "x.gck").string(), "--name", "a:b", "--type", "0"});
    EXPECT_EQ(badName.ExitCode, 1);
    EXPECT_NE(badName.Err.find("Error: Invalid character in map name"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.gck"));

    // A missing --type and a type that is not a number are both caught as wrong usage, with code
    // 2.
    EXPECT_EQ(RunCli({"package", "new", (folder / "x.gck").string(), "--name", "a"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"package", "new", (folder / "x.gck").string(), "--name", "a", "--type", "x"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"package", "frob"}).ExitCode, 2);
    const auto help = RunCli({"package", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("quarnel-cli package info FILE [--yes]"), std::string::npos);
}

}  // namespace
}  // namespace quarnel
