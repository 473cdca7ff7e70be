/*
 * Runs the command-line program as a separate process and checks its exit code, standard output
 * and standard error against archives and folders built in temporary places. The `gzp` tests work
 * on single archives, the `game` tests on a game folder with archives and loose override files,
 * and the `game find` tests on a given settings folder and Wine prefix. Results are expected as
 * JSON on standard output and messages on standard error, so the two streams are checked apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/base/file_io.h"
#include "support/fake_wine_prefix.h"
#include "support/gzp_builder.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::BuildGzp;
using testing::BytesOf;
using testing::PackedMember;
using testing::RunCli;
using testing::StoredMember;

void Put(const fs::path& path, const tByteList& bytes) { testing::WriteFileCreatingFolders(path, bytes); }

TEST(GzpCli, ListsEntriesAndExtractsOneByName) {
    testing::TempFolder folder;
    const tByteList terrain = BytesOf(std::string(3000, 'h') + "end");
    // One plain and one compressed member. The name holds the single byte E9, which the listing
    // must turn into the UTF-8 pair C3 A9, since JSON text is UTF-8.
    Put(folder / "a.gzp", BuildGzp({StoredMember("caf\xe9.txt", "plain"), PackedMember("Island.gti", terrain, 5)}));
    const std::string archive = (folder / "a.gzp").string();
    const auto list = RunCli({"gzp", "list", archive});
    // Stops the test on failure, because json::parse would throw on output that is not JSON and
    // hide the program's own message.
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    const json entries = json::parse(list.Out);
    // An assertion rather than an expectation: indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(entries.size(), 2u);
    // The stored size is 16 more than the 5 bytes of "plain", so it does not count the contents
    // alone.
    EXPECT_EQ(entries[0], (json{{"name", "caf\xC3\xA9.txt"}, {"storedSize", 21}, {"unpackedSize", 5}, {"offset", 8},
                                {"flags", 0}, {"compressed", false}}));
    EXPECT_EQ(entries[1]["name"], "Island.gti");
    // 3000 times 'h' plus the three letters of "end".
    EXPECT_EQ(entries[1]["unpackedSize"], 3003);
    EXPECT_EQ(entries[1]["flags"], 5);
    EXPECT_EQ(entries[1]["compressed"], true);

    // The name is given in another case than the stored "Island.gti", so this also checks that the
    // lookup ignores case.
    const auto extract = RunCli({"gzp", "extract", archive, "ISLAND.GTI", (folder / "out.gti").string()});
    ASSERT_EQ(extract.ExitCode, 0) << extract.Err;
    EXPECT_EQ(ReadWholeFile(folder / "out.gti"), terrain);

    const auto missing = RunCli({"gzp", "extract", archive, "x.gti", (folder / "x").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    // The message repeats the name as it was typed and gives the full archive path.
    EXPECT_EQ(missing.Err, "ZipRead failed on x.gti\n\nunable to find file in " + archive + "\n");
}

TEST(GzpCli, RefusesShortFilesAndWrongMagic) {
    testing::TempFolder folder;
    // Seven bytes, ending before offset 8, where the listing test finds its first entry.
    Put(folder / "short.gzp", {0x01, 0xF1, 0x08, 0x66, 8, 0, 0});
    // Eight bytes that begin with the ZIP signature instead.
    Put(folder / "zip.gzp", BytesOf("PK\3\4abcd"));
    for (const char* name : {"short.gzp", "zip.gzp"}) {
        const std::string path = (folder / name).string();
        const auto result = RunCli({"gzp", "list", path});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "Error: " + path + " is not a valid GZP file\n");
    }
    // A missing argument exits with 2, apart from the 1 of an archive that cannot be read.
    EXPECT_EQ(RunCli({"gzp", "list"}).ExitCode, 2);
    EXPECT_EQ(RunCli({"gzp", "list", "--help"}).ExitCode, 0);
}

TEST(GameCli, IndexesReadsAndListsTerrainsOfAGameFolder) {
    testing::TempFolder folder;
    const fs::path game = folder / "Giants";
    // Both archives hold a dunes.gti, in different case and with different contents, so the
    // results show which one wins. Island.gti exists both in b.gzp and as a loose override file.
    Put(game / "Bin" / "b.gzp", BuildGzp({StoredMember("island.gti", "archived"), StoredMember("dunes.gti", "d")}));
    Put(game / "Bin" / "a.gzp", BuildGzp({StoredMember("Dunes.GTI", "first")}));
    Put(game / "Bin" / "bad.gzp", BytesOf("nope"));
    Put(game / "Bin" / "Override" / "Island.gti", BytesOf("loose"));

    const auto index = RunCli({"game", "index", game.string()});
    ASSERT_EQ(index.ExitCode, 0) << index.Err;
    // The index holds archive members only, with names in upper case: a.gzp wins dunes.gti
    // although b.gzp was written first, and the loose island file does not appear.
    EXPECT_EQ(json::parse(index.Out), (json{{{"name", "DUNES.GTI"}, {"archive", "a.gzp"}},
                                            {{"name", "ISLAND.GTI"}, {"archive", "b.gzp"}}}));
    // A bad archive is reported but skipped; the exit code stays 0 and the other archives are
    // indexed.
    EXPECT_EQ(index.Err, "Error: Error: " + (game / "Bin" / "bad.gzp").string() + " is not a valid GZP file\n");

    const auto terrains = RunCli({"game", "terrains", game.string()});
    ASSERT_EQ(terrains.ExitCode, 0) << terrains.Err;
    // Here the override file replaces the archived island and keeps its own spelling, while the
    // archived name stays in upper case.
    EXPECT_EQ(json::parse(terrains.Out), (json{{{"name", "Island.gti"}, {"source", "<override>"}, {"comment", ""}},
                                               {{"name", "DUNES.GTI"}, {"source", "a.gzp"}, {"comment", ""}}}));

    const auto loose = RunCli({"game", "read", game.string(), "ISLAND.gti", (folder / "i").string()});
    ASSERT_EQ(loose.ExitCode, 0) << loose.Err;
    // "loose" rather than "archived" proves that reading prefers the override file too.
    EXPECT_EQ(ReadWholeFile(folder / "i"), BytesOf("loose"));
    const auto archived = RunCli({"game", "read", game.string(), "dunes.gti", (folder / "d").string()});
    ASSERT_EQ(archived.ExitCode, 0) << archived.Err;
    EXPECT_EQ(ReadWholeFile(folder / "d"), BytesOf("first"));

    const auto missing = RunCli({"game", "read", game.string(), "nowhere.gti", (folder / "n").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("ZipRead failed on file nowhere.gti\n"), std::string::npos);
    // A failed read must not leave an empty output file behind.
    EXPECT_FALSE(fs::exists(folder / "n"));
    const auto outside = RunCli({"game", "read", game.string(), "../../etc/passwd", (folder / "p").string()});
    EXPECT_EQ(outside.ExitCode, 1);
    EXPECT_NE(outside.Err.find("Error: refused to read the game file ../../etc/passwd"), std::string::npos);
}

// `game find` with the environment of a user whose editor settings and Wine prefix are given.
testing::ProgramResult FindGame(const fs::path& config, const fs::path& prefix, std::vector<std::string> extra = {}) {
    // env takes the NAME=value assignments before the program to run; whatever follows the
    // program's path goes to the program, which is why `extra` is appended last.
    std::vector<std::string> arguments = {"XDG_CONFIG_HOME=" + config.string(), "WINEPREFIX=" + prefix.string(),
                                          (testing::ProgramFolder() / "quarnel-cli").string(), "game", "find"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return testing::RunProgram("/usr/bin/env", arguments);
}

TEST(GameFindCli, FindsTheGameAndTheModManagerInTheWinePrefix) {
    testing::FakeWinePrefix wine;
    const fs::path config = wine.folder / "config";
    // The settings folder does not exist yet, so this first run has only the prefix to go by.
    const auto found = FindGame(config, wine.prefix);
    ASSERT_EQ(found.ExitCode, 0) << found.Err;
    EXPECT_EQ(json::parse(found.Out), (json{{"gameFolder", wine.Drive("Games/Giants").string() + "/"},
                                            {"modManagerFolder", wine.Drive("GMM").string() + "/"}}));
    EXPECT_EQ(found.Err, "");
    EXPECT_FALSE(fs::exists(config)) << "the editor's settings are only read";

    // The editor's own setting comes first, as at the editor's start-up.
    const fs::path own = wine.folder / "own";
    // The file is empty, so accepting the folder cannot depend on what giants.exe contains.
    Put(own / "giants.exe", {});
    const std::string ini = "[Software]\nBrindlecote\\Quarnel\\GiantsDir=" + own.string() + "/\n";
    Put(config / "Quarnel" / "registry.ini", BytesOf(ini));
    EXPECT_EQ(json::parse(FindGame(config, wine.prefix).Out)["gameFolder"], own.string() + "/");
    // An empty settings file given with --settings takes the place of registry.ini rather than
    // adding to it: the own folder is still set there, yet the answer is the prefix's game again.
    Put(wine.folder / "other.ini", {});
    EXPECT_EQ(json::parse(FindGame(config, wine.prefix, {"--settings", (wine.folder / "other.ini").string()}).Out)["gameFolder"],
              wine.Drive("Games/Giants").string() + "/");
}

TEST(GameFindCli, PrintsNullAndSaysWhereItLookedWithoutAPrefix) {
    testing::TempFolder folder;
    const auto result = FindGame(folder / "config", folder / "no-prefix");
    // Finding nothing is a normal result: exit code 0 with both keys present and null.
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(json::parse(result.Out), (json{{"gameFolder", nullptr}, {"modManagerFolder", nullptr}}));
    const std::string prefix = (folder / "no-prefix").string();
    const std::string in = " in the Wine prefix " + prefix + " (from $WINEPREFIX): the prefix does not exist\n";
    // One line for each lookup, the mod manager's before the game's, both ending with the same
    // reason.
    EXPECT_EQ(result.Err, "Looked for \\SOFTWARE\\GMM \"DESTDIR\"" + in +
                              "Looked for \\Software\\PlanetMoon\\Giants \"DestDir\"" + in);
}

}  // namespace
}  // namespace quarnel
