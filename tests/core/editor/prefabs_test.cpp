/*
 * Feeds short prefab texts to ParsePrefabs and checks the menu tree that comes back: a path line
 * opens an entry, and the number and AIMode lines after it fill the creator of the entry opened
 * last. Captions meet without regard to case or accelerator marks, so paths with a common start
 * share a submenu. The last test goes through ReadPrefabs instead, with real files.
 */
#include "core/editor/prefabs.h"

#include <gtest/gtest.h>

#include "support/test_files.h"
#include "core/base/file_io.h"

namespace quarnel {
namespace {

TEST(Prefabs, SharesSubmenusBetweenPathsWithTheSameFirstSegment) {
    // Mixed line ends, padding and blank lines must not reach a caption or cut 13 off from C. The
    // submenu keeps the spelling that came first, A.
    const auto menu = ParsePrefabs("A/B\r\n12\n  a/C  \n\n13\n");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].Caption, "A");
    ASSERT_EQ(menu[0].Children.size(), 2u);
    EXPECT_EQ(menu[0].Children[0].Caption, "B");
    EXPECT_EQ(menu[0].Children[0].Creator->ObjectType, 12);
    EXPECT_EQ(menu[0].Children[1].Caption, "C");
    EXPECT_EQ(menu[0].Children[1].Creator->ObjectType, 13);
    EXPECT_TRUE(menu[0].Children[1].Enabled);
}

TEST(Prefabs, ComparesCaptionsWithoutCaseAndAcceleratorMarks) {
    EXPECT_TRUE(SameMenuCaption("&Trees", "trees"));
    EXPECT_TRUE(SameMenuCaption("Salt && pepper", "SALT && PEPPER"));
    EXPECT_FALSE(SameMenuCaption("Trees", "Tree"));
    EXPECT_EQ(ParsePrefabs("&Trees/Palm\nTREES/Oak\n").size(), 1u);
}

TEST(Prefabs, ReadsTypeAndAIModeIntoTheLastCreatorAndKeepsItDisabledWithoutType) {
    // The first two lines precede any path, so there is no creator to take them and they leave no
    // trace.
    const auto menu = ParsePrefabs("AIMode=3\n7\nUnits/Guard\n55\nAIMode=4\nUnits/Scout\nAIMode 9\n");
    ASSERT_EQ(menu.size(), 1u);
    const auto& units = menu[0].Children;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].Creator->ObjectType, 55);
    EXPECT_EQ(units[0].Creator->AIMode, 4);
    EXPECT_TRUE(units[0].Enabled);
    EXPECT_EQ(units[1].Creator->ObjectType, -1);
    EXPECT_EQ(units[1].Creator->AIMode, 9);
    EXPECT_FALSE(units[1].Enabled);
}

TEST(Prefabs, OnlyTheExactAIModeSpellingIsAnAIModeLine) {
    const auto menu = ParsePrefabs("X\n5\naimode=2\n");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].Caption, "aimode=2");
    EXPECT_EQ(menu[0].Creator->AIMode, -1);
}

TEST(Prefabs, APathEndingAtAnExistingEntryReplacesItsCreator) {
    // The second path matches A without case, and its fresh creator drops both the 5 and the 2.
    const auto menu = ParsePrefabs("A\n5\nAIMode=2\na\n");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].Creator->ObjectType, -1);
    EXPECT_EQ(menu[0].Creator->AIMode, -1);
    EXPECT_FALSE(menu[0].Enabled);
}

TEST(Prefabs, APathDeeperThanTheMenusNestKeepsItsRestInTheDeepestCaption) {
    std::string path;
    for (int i = 0; i < 40; ++i) path += "m" + std::to_string(i) + "/";
    const auto menu = ParsePrefabs(path + "leaf\n9\n");
    const tPrefabEntry* entry = &menu.at(0);
    // The first entry is already depth 1. With m0 there, m31 sits at depth 32, and everything
    // after it stays in that caption.
    for (std::size_t depth = 1; depth < kMaxPrefabDepth; ++depth) entry = &entry->Children.at(0);
    EXPECT_TRUE(entry->Children.empty());
    EXPECT_EQ(entry->Caption, "m31/m32/m33/m34/m35/m36/m37/m38/m39/leaf");
    EXPECT_EQ(entry->Creator->ObjectType, 9);
    EXPECT_TRUE(entry->Enabled);
}

TEST(Prefabs, AMissingFileGivesNothingAndTheShippedFileParses) {
    testing::TempFolder folder;
    EXPECT_FALSE(ReadPrefabs(folder / "prefabs.txt"));
    const auto shipped = ReadPrefabs(testing::ProgramFolder() / "prefabs.txt");
    ASSERT_TRUE(shipped);
    EXPECT_FALSE(shipped->empty());
}

}  // namespace
}  // namespace quarnel
