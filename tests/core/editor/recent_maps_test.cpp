/*
 * Checks the recent maps list at three levels: the plain list update, its storage in numbered
 * settings values, and the two editor calls that note the open package and build the menu.
 * Settings live in memory, while packages are real files in a temporary folder, because both
 * editor calls depend on whether a path exists on disk.
 */
#include "core/editor/recent_maps.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentMaps, PutsTheNewestFirstOnceAndKeepsEight) {
    Paths paths;
    // The second b moves the path instead of adding it: a, then b a, then c b a, then b c a.
    for (const char* path : {"a", "b", "c", "b"}) paths = WithRecentMap(paths, path);
    EXPECT_EQ(paths, (Paths{"b", "c", "a"}));
    // Ten new names push out the three old ones and also m0 and m1, which leaves m9 down to m2.
    for (int i = 0; i < 10; ++i) paths = WithRecentMap(paths, "m" + std::to_string(i));
    EXPECT_EQ(paths.size(), kRecentMapLimit);
    EXPECT_EQ(paths.front(), "m9");
    EXPECT_EQ(paths.back(), "m2");
}

TEST(RecentMaps, LiveInTheEditorsSettingsAndSkipEmptyOrRepeatedPlaces) {
    MemorySettings settings;
    WriteRecentMaps(settings, {"/maps/a.gck", "/maps/b.gck"});
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "RecentMap1"), "/maps/a.gck");
    EXPECT_EQ(settings.Read(SettingsKey::Editor, "RecentMap8"), "");
    EXPECT_EQ(ReadRecentMaps(settings), (Paths{"/maps/a.gck", "/maps/b.gck"}));
    // Slot 5 repeats slot 1, and slot 7 lies behind empty slots: reading must go on past a gap,
    // not stop at it.
    settings.Write(SettingsKey::Editor, "RecentMap5", "/maps/a.gck");
    settings.Write(SettingsKey::Editor, "RecentMap7", "/maps/c.gck");
    EXPECT_EQ(ReadRecentMaps(settings), (Paths{"/maps/a.gck", "/maps/b.gck", "/maps/c.gck"}));
}

struct RecentMapsOfTheEditor : ::testing::Test {
    testing::TempFolder folder;
    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    EditorState state{schemas, sink};
    MemorySettings settings;

    // Two bytes are enough content, since these tests only need the file to exist.
    std::string Package(const std::string& name) {
        const auto path = folder / name;
        WriteWholeFile(path, tByteList{'P', 'K'});
        return path.string();
    }
};

TEST_F(RecentMapsOfTheEditor, NoteTheOpenPackageOnlyWhenItsFileExists) {
    state.Session.Document.IsOpen = true;
    state.Session.Document.PackageFileName = (folder / "never-saved.gck").string();
    NoteRecentMap(state, settings);
    EXPECT_TRUE(ReadRecentMaps(settings).empty()) << "a failed save wrote no file";

    const std::string a = Package("a.gck");
    const std::string b = Package("b.gck");
    state.Session.Document.PackageFileName = a;
    NoteRecentMap(state, settings);
    state.Session.Document.PackageFileName = b;
    NoteRecentMap(state, settings);
    EXPECT_EQ(ReadRecentMaps(settings), (Paths{b, a}));

    // The file of a exists and would move to the front, so only the closed document keeps the
    // order b, a.
    state.Session.Document.IsOpen = false;
    state.Session.Document.PackageFileName = a;
    NoteRecentMap(state, settings);
    EXPECT_EQ(ReadRecentMaps(settings), (Paths{b, a})) << "no map is open";
}

TEST_F(RecentMapsOfTheEditor, TheMenuDropsMissingFilesWithAConsoleNote) {
    const std::string a = Package("a.gck");
    const std::string gone = (folder / "gone.gck").string();
    const std::string b = Package("b.gck");
    WriteRecentMaps(settings, {a, gone, b});
    EXPECT_EQ(RecentMapsForMenu(settings, sink), (Paths{a, b}));
    EXPECT_EQ(sink.Messages, (Paths{"Recent map " + gone + " no longer exists; removed from \"Recent maps\""}));
    EXPECT_EQ(ReadRecentMaps(settings), (Paths{a, b}));
    // The first call stored the shortened list, so the second finds nothing missing and adds no
    // message.
    EXPECT_EQ(RecentMapsForMenu(settings, sink), (Paths{a, b}));
    EXPECT_EQ(sink.Messages.size(), 1u);
}

}  // namespace
}  // namespace quarnel
