#include "core/game/wine_prefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/game/game_files.h"
#include "core/game/wine_settings.h"
#include "support/fake_wine_prefix.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using FakePrefix = testing::FakeWinePrefix;

void Put(const fs::path& path, std::string_view text) { testing::PutText(path, text); }

TEST(WinePrefixFolder, IsTheSettingThenWineprefixThenDotWineInHome) {
    MemorySettings settings;
    std::string source;
    EXPECT_EQ(WinePrefixFolder(settings, {"", "/home/me"}, &source), fs::path("/home/me/.wine"));
    EXPECT_EQ(source, "~/.wine");
    EXPECT_EQ(WinePrefixFolder(settings, {"/p/env", "/home/me"}, &source), fs::path("/p/env"));
    EXPECT_EQ(source, "$WINEPREFIX");
    settings.Write(SettingsKey::Editor, "WinePrefix", "/p/setting");
    EXPECT_EQ(WinePrefixFolder(settings, {"/p/env", "/home/me"}, &source), fs::path("/p/setting"));
    EXPECT_EQ(source, "the setting WinePrefix");
    EXPECT_EQ(WinePrefixFolder(MemorySettings(), {"", ""}), fs::path());
}

TEST(WinePrefix, MapsWindowsPathsThroughTheDriveLinksIgnoringCase) {
    FakePrefix f;
    const WinePrefix prefix(f.prefix);
    EXPECT_EQ(prefix.ToLinuxPath("C:\\games\\GIANTS\\"), f.Drive("Games/Giants").string() + "/");
    EXPECT_EQ(prefix.ToLinuxPath("c:/Games/Giants/bin"), f.Drive("Games/Giants/bin").string());
    EXPECT_EQ(prefix.ToLinuxPath("C:\\Games\\New folder\\"), f.Drive("Games/New folder").string() + "/")
        << "a folder that does not exist yet keeps its spelling";
    EXPECT_EQ(prefix.ToLinuxPath("C:\\"), f.Drive("").string());
}

TEST(WinePrefix, RefusesPathsThatLeaveThePrefixOrNameNoDrive) {
    FakePrefix f;
    fs::create_directory_symlink("/etc", f.prefix / "drive_c" / "outside");
    const WinePrefix prefix(f.prefix);
    for (const char* path : {"C:\\..\\..\\etc\\", "C:\\Games\\..\\..\\x", "Z:\\etc\\", "D:\\Games\\", "\\\\server\\share",
                             "Games\\Giants", "", "C", "1:\\x", "C:\\outside\\passwd"}) {
        EXPECT_EQ(prefix.ToLinuxPath(path), std::nullopt) << path;
    }
}

TEST(WinePrefix, GivesLinuxPathsTheWindowsFormOfTheClosestDrive) {
    FakePrefix f;
    const WinePrefix prefix(f.prefix);
    const fs::path outside = fs::canonical(f.folder.Path());
    Put(outside / "maps" / "my map.gck", "PK");
    std::string expected = "Z:";
    for (const auto& part : outside / "maps" / "my map.gck") {
        if (part != "/") expected += "\\" + part.string();
    }
    EXPECT_EQ(prefix.ToWindowsPath(outside / "maps" / "my map.gck"), expected);
    Put(f.Drive("GMM/Modpacks/a.gck"), "PK");
    EXPECT_EQ(prefix.ToWindowsPath(f.Drive("GMM/Modpacks/a.gck")), "C:\\GMM\\Modpacks\\a.gck");
    EXPECT_EQ(WinePrefix(f.folder / "none").ToWindowsPath(outside), std::nullopt);
}

TEST(WinePrefix, ReadsOnlyAUserRegThatLiesInsideThePrefix) {
    FakePrefix f;
    RecordingSink sink;
    EXPECT_TRUE(WinePrefix(f.prefix).ReadUserRegistry(sink));
    EXPECT_EQ(sink.Joined(), "");

    Put(f.folder / "elsewhere.reg", "WINE REGISTRY Version 2\n");
    fs::remove(f.prefix / "user.reg");
    fs::create_symlink(f.folder / "elsewhere.reg", f.prefix / "user.reg");
    EXPECT_FALSE(WinePrefix(f.prefix).ReadUserRegistry(sink));
    EXPECT_EQ(sink.Messages.back(), "Error: Wine registry " + (f.prefix / "user.reg").string() +
                                        " lies outside the prefix; not read");
    fs::remove(f.prefix / "user.reg");
    EXPECT_FALSE(WinePrefix(f.prefix).ReadUserRegistry(sink));
    EXPECT_EQ(sink.Messages.back(), "Wine registry " + (f.prefix / "user.reg").string() + " not found");
    EXPECT_FALSE(WinePrefix(f.folder / "none").ReadUserRegistry(sink));
    EXPECT_EQ(sink.Messages.back(), "Wine prefix " + (f.folder / "none").string() + " not found");

    // A sparse file larger than any real registry is refused before it is read.
    { std::ofstream(f.prefix / "user.reg").close(); }
    fs::resize_file(f.prefix / "user.reg", kMaxWineRegistrySize + 1);
    EXPECT_FALSE(WinePrefix(f.prefix).ReadUserRegistry(sink));
    EXPECT_EQ(sink.Messages.back(), "Error: Wine registry " + (f.prefix / "user.reg").string() + " is too large; not read");
}

TEST(WineSettings, FindsTheGameAndTheModManagerInThePrefixWithoutAGameDir) {
    FakePrefix f;
    MemorySettings own;
    own.Write(SettingsKey::Editor, "WinePrefix", f.prefix.string());
    RecordingSink sink;
    WineSettings settings(own, {"", ""}, sink);

    EXPECT_EQ(FindGameFolder(settings), f.Drive("Games/Giants").string() + "/");
    EXPECT_EQ(own.Read(SettingsKey::Editor, "GiantsDir"), f.Drive("Games/Giants").string() + "/")
        << "the folder found is kept in the editor's own settings";
    EXPECT_EQ(settings.Read(SettingsKey::ModManager, "DESTDIR"), f.Drive("GMM").string());
    EXPECT_EQ(sink.Joined(), "");

    settings.Write(SettingsKey::Game, "DestDir", "/elsewhere");
    EXPECT_EQ(own.Read(SettingsKey::Game, "DestDir"), std::nullopt) << "the game's key is never written";
}

TEST(WineSettings, SaysWhereItLookedWhenNothingIsFound) {
    FakePrefix f;
    MemorySettings own;
    RecordingSink sink;
    WineSettings settings(own, {(f.folder / "missing").string(), ""}, sink);
    EXPECT_EQ(settings.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    EXPECT_EQ(sink.Joined(), "Wine prefix " + (f.folder / "missing").string() +
                                 " not found\nLooked for \\Software\\PlanetMoon\\Giants \"DestDir\" in the Wine "
                                 "prefix from $WINEPREFIX");

    sink.Messages.clear();
    f.Registry("\"Other\"=\"x\"", "\"DESTDIR\"=\"D:\\\\GMM\\\\\"");
    WineSettings found(own, {f.prefix.string(), ""}, sink);
    EXPECT_EQ(found.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    EXPECT_EQ(found.Read(SettingsKey::ModManager, "DESTDIR"), std::nullopt);
    const std::string file = (f.prefix / "user.reg").string();
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{
                                 "No \\Software\\PlanetMoon\\Giants \"DestDir\" in " + file,
                                 "\\SOFTWARE\\GMM \"DESTDIR\" in " + file + " is D:\\GMM\\, which names no folder inside " +
                                     f.prefix.string(),
                             }));
}

}  // namespace
}  // namespace quarnel
