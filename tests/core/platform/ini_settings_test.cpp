/*
 * Checks how settings are parsed from INI text, looked up by key and located on disk.
 * ParseSettingsIni turns text into a flat map of section/key paths, IniFileSettings answers reads
 * for one file, and DefaultSettingsFile picks the path from two folder strings.
 */
#include "core/platform/ini_settings.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

TEST(SettingsIni, ReadsTheValuesAsTheEditorsSettingsFileHoldsThem) {
    // Backslashes in keys become slashes, while values are unescaped: \\x41 gives A, and %U00e9 in
    // a key gives the UTF-8 bytes of that character. Both line endings occur on purpose.
    const auto values = ParseSettingsIni(
        "[SOFTWARE]\r\nGMM\\DESTDIR=C:\\\\GMM\\\\\r\n\r\n[Software]\n"
        "Brindlecote\\Quarnel\\GiantsDir=/home/u/Giants dir/\n"
        "Brindlecote\\Quarnel\\RecentMap1=\"/a,b.gck\"\n"
        "Brindlecote\\Quarnel\\WinePrefix=\"/x;y=z \\\"q\\\" \xC3\xA4\\\\b\"\n"
        "Brindlecote\\Quarnel\\Tab=a\\tb\\x41\n"
        "Brindlecote\\Quarnel\\Wrapped=@String(@x)\n"
        "Brindlecote\\Quarnel\\List=a, b\n"
        "Brindlecote\\Quarnel\\Bytes=@ByteArray(x)\n"
        "; comment\nnot a pair\n[General]\ntop=1\n[Sp%20ace]\nk%U00e9y=v\n");
    // List and Bytes are absent: an unquoted comma makes a list and @ByteArray is no text, whereas
    // the quoted comma in RecentMap1 is kept. Keys under [General] get no section prefix.
    const std::map<std::string, std::string> expected = {
        {"SOFTWARE/GMM/DESTDIR", "C:\\GMM\\"},
        {"Software/Brindlecote/Quarnel/GiantsDir", "/home/u/Giants dir/"},
        {"Software/Brindlecote/Quarnel/RecentMap1", "/a,b.gck"},
        {"Software/Brindlecote/Quarnel/WinePrefix", "/x;y=z \"q\" \xC3\xA4\\b"},
        {"Software/Brindlecote/Quarnel/Tab", "a\tbA"},
        {"Software/Brindlecote/Quarnel/Wrapped", "@x"},
        {"top", "1"},
        {"Sp ace/k\xC3\xA9y", "v"},
    };
    EXPECT_EQ(values, expected);
}

TEST(IniFileSettings, ReadsTheKeysOfOneFileAndNeverWritesIt) {
    testing::TempFolder folder;
    const auto file = folder / "registry.ini";
    const std::string text = "[Software]\nBrindlecote\\Quarnel\\GiantsDir=/g/\n[SOFTWARE]\nGMM\\DESTDIR=/m/\n";
    testing::WriteFileCreatingFolders(file, tByteList(text.begin(), text.end()));
    IniFileSettings settings(file);
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "GiantsDir"), "/g/");
    EXPECT_EQ(settings.Read(SettingsKey::ModManager, "DESTDIR"), "/m/");
    EXPECT_EQ(settings.Read(SettingsKey::Game, "DestDir"), std::nullopt);
    // The new value is visible to later reads of this object, but the file's bytes stay as they
    // were.
    settings.Write(SettingsKey::Editor, "GiantsDir", "/other/");
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "GiantsDir"), "/other/");
    EXPECT_EQ(ReadWholeFile(file), tByteList(text.begin(), text.end()));
    // A missing file behaves like an empty one.
    EXPECT_EQ(IniFileSettings(folder / "missing.ini").Read(SettingsKey::Editor, "GiantsDir"), std::nullopt);
}

TEST(DefaultSettingsFile, FollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(DefaultSettingsFile("/cfg", "/home/me"), std::filesystem::path("/cfg/Quarnel/registry.ini"));
    // A relative first folder is ignored in favour of the home folder; with neither, the path is
    // empty.
    EXPECT_EQ(DefaultSettingsFile("relative", "/home/me"), std::filesystem::path("/home/me/.config/Quarnel/registry.ini"));
    EXPECT_EQ(DefaultSettingsFile("", ""), std::filesystem::path());
}

}  // namespace
}  // namespace quarnel
