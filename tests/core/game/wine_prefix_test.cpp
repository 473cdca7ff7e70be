/*
 * Checks how the Wine prefix is chosen, how paths are mapped between its drives and Linux, and how
 * game folders are looked up in its registry. Apart from the first test, each one builds a fake
 * prefix on disk and changes its files or links to reach a case. WinePrefix does the path mapping
 * and reads user.reg; WineSettings combines both with the editor's own settings and reports failed
 * lookups to a sink. The message texts are compared in full, so a change of wording must be made
 * here too.
 */
#include "core/game/wine_prefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/game/game_files.h"
#include "core/game/wine_settings.h"
#include "support/fake_wine_prefix.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using FakePrefix = testing::FakeWinePrefix;

void Put(const fs::path& path, std::string_view text) { testing::PutText(path, text); }

// Each step adds a source that outranks the one before: first only the home folder, then the
// environment value, then the setting. The source text is what later messages show to the user,
// and the pointer for it may be left out.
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
    settings.Write(SettingsKey::Editor, "WinePrefix", "~/games/giants-prefix");
    // A leading ~ in the setting is replaced by the home folder that was passed in, here /home/me.
    EXPECT_EQ(WinePrefixFolder(settings, {"", "/home/me"}), fs::path("/home/me/games/giants-prefix"));
    // With no setting, no variable and no home folder there is nothing to build on, and the result
    // is an empty path.
    EXPECT_EQ(WinePrefixFolder(MemorySettings(), {"", ""}), fs::path());
}

TEST(WinePrefix, MapsWindowsPathsThroughTheDriveLinksIgnoringCase) {
    FakePrefix f;
    const WinePrefix prefix(f.prefix);
    // Names that exist take their spelling from the disk, so GIANTS comes back as Giants, and a
    // trailing backslash stays as a trailing slash.
    EXPECT_EQ(prefix.ToLinuxPath("C:\\games\\GIANTS\\"), f.Drive("Games/Giants").string() + "/");
    EXPECT_EQ(prefix.ToLinuxPath("c:/Games/Giants/bin"), f.Drive("Games/Giants/bin").string());
    EXPECT_EQ(prefix.ToLinuxPath("C:\\Games\\New folder\\"), f.Drive("Games/New folder").string() + "/")
        << "a folder that does not exist yet keeps its spelling";
    EXPECT_EQ(prefix.ToLinuxPath("C:\\"), f.Drive("").string());
}

TEST(WinePrefix, RefusesPathsThatLeaveThePrefixOrNameNoDrive) {
    FakePrefix f;
    // This link makes C:\outside\passwd leave the prefix without any "..", so looking at the text
    // of the path alone would not catch it.
    fs::create_directory_symlink("/etc", f.prefix / "drive_c" / "outside");
    const WinePrefix prefix(f.prefix);
    // The list covers climbing out with "..", drives that give no folder inside the prefix, a
    // network share, a relative path, and text without a drive letter and colon. Z: is refused
    // here although the opposite direction does produce Z: paths.
    for (const char* path : {"C:\\..\\..\\etc\\", "C:\\Games\\..\\..\\x", "Z:\\etc\\", "D:\\Games\\", "\\\\server\\share",
                             "Games\\Giants", "", "C", "1:\\x", "C:\\outside\\passwd"}) {
        EXPECT_EQ(prefix.ToLinuxPath(path), std::nullopt) << path;
    }
}

TEST(WinePrefix, GivesLinuxPathsTheWindowsFormOfTheClosestDrive) {
    FakePrefix f;
    const WinePrefix prefix(f.prefix);
    // The temporary folder may itself be reached through a link, so its resolved path is used to
    // build the expected text.
    const fs::path outside = fs::canonical(f.folder.Path());
    Put(outside / "maps" / "my map.gck", "PK");
    std::string expected = "Z:";
    for (const auto& part : outside / "maps" / "my map.gck") {
        // Iterating an absolute path yields "/" first; it is skipped because "Z:" already stands
        // for the root. /tmp/x would become Z:\tmp\x.
        if (part != "/") expected += "\\" + part.string();
    }
    EXPECT_EQ(prefix.ToWindowsPath(outside / "maps" / "my map.gck"), expected);
    Put(f.Drive("GMM/Modpacks/a.gck"), "PK");
    // A file below drive_c also lies below the root, yet the closer drive C: must win over Z:.
    EXPECT_EQ(prefix.ToWindowsPath(f.Drive("GMM/Modpacks/a.gck")), "C:\\GMM\\Modpacks\\a.gck");
    EXPECT_EQ(WinePrefix(f.folder / "none").ToWindowsPath(outside), std::nullopt);
}

TEST(WinePrefix, ReadsOnlyAUserRegThatLiesInsideThePrefix) {
    FakePrefix f;
    const auto read = WinePrefix(f.prefix).ReadUserRegistry();
    ASSERT_TRUE(read.Text);
    EXPECT_TRUE(read.Text->starts_with("WINE REGISTRY Version 2\n"));

    // Refused separates a user.reg that is present but rejected from one that is simply absent.
    // WineSettings reports the first kind as an error and the second as a plain message.
    struct Case {
        std::function<void()> Damage;
        const char* Problem;
        bool Refused;
    };
    // The cases run in this order on one prefix, each starting from what the last one left.
    // Removing the whole prefix has to come last, since the others need its folder.
    const Case cases[] = {
        {[&] {
             Put(f.folder / "elsewhere.reg", "WINE REGISTRY Version 2\n");
             fs::remove(f.prefix / "user.reg");
             // The target holds a valid header, so its place outside the prefix is the only reason
             // to refuse it.
             fs::create_symlink(f.folder / "elsewhere.reg", f.prefix / "user.reg");
         },
         "its user.reg lies outside the prefix; not read", true},
        {[&] {
             // A sparse file larger than any real registry is refused before it is read.
             fs::remove(f.prefix / "user.reg");
             { std::ofstream(f.prefix / "user.reg").close(); }
             // One byte over the limit is the smallest size that must be refused. The file has to
             // exist before it can be resized.
             fs::resize_file(f.prefix / "user.reg", kMaxWineRegistrySize + 1);
         },
         "its user.reg is too large; not read", true},
        {[&] { fs::remove(f.prefix / "user.reg"); }, "it has no user.reg", false},
        {[&] { fs::remove_all(f.prefix); }, "the prefix does not exist", false},
    };
    for (const Case& c : cases) {
        c.Damage();
        const auto refused = WinePrefix(f.prefix).ReadUserRegistry();
        EXPECT_FALSE(refused.Text) << c.Problem;
        EXPECT_EQ(refused.Problem, c.Problem);
        EXPECT_EQ(refused.Refused, c.Refused) << c.Problem;
    }
}

TEST(WineSettings, FindsTheGameAndTheModManagerInThePrefixWithoutAGameDir) {
    FakePrefix f;
    MemorySettings own;
    // The prefix is named only by the editor's setting, because both environment values passed
    // below are empty.
    own.Write(SettingsKey::Editor, "WinePrefix", f.prefix.string());
    RecordingSink sink;
    WineSettings settings(own, {"", ""}, sink);

    EXPECT_EQ(FindGameFolder(settings), f.Drive("Games/Giants").string() + "/");
    EXPECT_EQ(own.Read(SettingsKey::Editor, "GiantsDir"), f.Drive("Games/Giants").string() + "/")
        << "the folder found is kept in the editor's own settings";
    EXPECT_EQ(settings.Read(SettingsKey::ModManager, "DESTDIR"), f.Drive("GMM").string());
    // Lookups that succeed leave no message.
    EXPECT_EQ(sink.Joined(), "");

    // Writes to the game's key are dropped, so the store underneath still has no value for it.
    settings.Write(SettingsKey::Game, "DestDir", "/elsewhere");
    EXPECT_EQ(own.Read(SettingsKey::Game, "DestDir"), std::nullopt) << "the game's key is never written";
}

TEST(WineSettings, SaysWhereItLookedWhenNothingIsFound) {
    FakePrefix f;
    MemorySettings own;
    RecordingSink sink;
    const std::string missing = (f.folder / "missing").string();
    WineSettings settings(own, {missing, ""}, sink);
    EXPECT_EQ(settings.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    EXPECT_EQ(sink.Joined(), "Looked for \\Software\\PlanetMoon\\Giants \"DestDir\" in the Wine prefix " + missing +
                                 " (from $WINEPREFIX): the prefix does not exist");

    sink.Messages.clear();
    // The first key now lacks DestDir, and the second names drive D:, which maps to nothing in the
    // prefix. After the C++ and registry escapes are undone, the value reads D:\GMM\.
    f.Registry("\"Other\"=\"x\"", "\"DESTDIR\"=\"D:\\\\GMM\\\\\"");
    WineSettings found(own, {f.prefix.string(), ""}, sink);
    EXPECT_EQ(found.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    EXPECT_EQ(found.Read(SettingsKey::ModManager, "DESTDIR"), std::nullopt);
    const std::string in = " in the Wine prefix " + f.prefix.string() + " (from $WINEPREFIX): ";
    // Each failed read adds exactly one message, in the order of the reads, and the two reasons
    // are worded differently.
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{
                                 "Looked for \\Software\\PlanetMoon\\Giants \"DestDir\"" + in + "its user.reg does not hold it",
                                 "Looked for \\SOFTWARE\\GMM \"DESTDIR\"" + in + "its value D:\\GMM\\ names no folder inside the prefix",
                             }));

    sink.Messages.clear();
    fs::remove(f.prefix / "user.reg");
    Put(f.folder / "elsewhere.reg", "WINE REGISTRY Version 2\n");
    fs::create_symlink(f.folder / "elsewhere.reg", f.prefix / "user.reg");
    // The same settings object has already read the old file, so the new message shows that the
    // registry is consulted again for this read.
    EXPECT_EQ(found.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    // The "Error: " prefix appears because the file was refused; the absent prefix and the missing
    // value above give no such prefix.
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Error: Looked for \\Software\\PlanetMoon\\Giants \"DestDir\"" + in +
                                                       "its user.reg lies outside the prefix; not read"}));
}

}  // namespace
}  // namespace quarnel
