/*
 * Runs the menu handlers for a new map and for importing objects against a PackageFixture. Its
 * prompter replays queued answers, so a test lists them before the click, in the order in which
 * that click asks for them. The handlers work on the shared f.State: they replace the world tree,
 * set the document's names and update ObjectsLoaded, and the tests check both what changes and
 * what must survive a refusal or a cancel. ObjectsImport adds a small game folder for the tests
 * that load world files.
 */
#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/editor/package_open.h"
#include "core/editor/package_save.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

constexpr const char* kNotAMapFile = "Error: This is not a valid map file";

TEST(NewMap, AsksForTheMapNamesUntilConfirmedAndClearsTheTerrain) {
    PackageFixture f;
    int cleared = 0;
    f.State.ClearTerrain = [&] { ++cleared; };
    f.State.Session.Document.PackageFileName = "old.gck";
    // The first round leaves the names dialog unconfirmed, which brings up the error and then the
    // dialog again. Hence the order here: refusal, message, confirmation.
    f.Prompter.AnswerMapNames([](MapNamesModel&) { return false; });
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerMapNames(f.ConfirmNames("isle", MapTypeChoice::ReaperVsReaper));
    New1Click(f.State, f.Prompter);

    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: You must select a map type!"}));
    EXPECT_TRUE(f.State.Session.Document.IsOpen);
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_M_Reaper_isle.bin");
    EXPECT_EQ(f.State.Session.Document.MapType, 11);
    // The package name of the previous map must not carry over to the new one, which has not been
    // saved yet.
    EXPECT_EQ(f.State.Session.Document.PackageFileName, "");
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - ");
    // The terrain is cleared once, although the names were asked for twice.
    EXPECT_EQ(cleared, 1);
}

TEST(NewMap, WithoutAWorldTreeStartsAnEmptyOneThatCanBeSavedAndOpened) {
    PackageFixture f;
    f.Prompter.AnswerMapNames(f.ConfirmNames("fresh", MapTypeChoice::Singleplayer));
    New1Click(f.State, f.Prompter);
    ASSERT_TRUE(f.State.Session.WorldRoot);
    const tTreeHandle root = HandleOf(f.State.Session.WorldRoot.get());
    // These sections have to exist in a tree made from nothing, or the save and reopen below would
    // not start from a complete world file.
    for (const char* section : {"[FileStart]", "[textures]", "[sfxlist]", "[unknown]", "[fx]", "[scenerios]",
                                "[includefiles]"}) {
        EXPECT_TRUE(HasNode(root, section)) << section;
    }
    // A fresh tree does not count as loaded objects, even though WorldRoot is set. The flag
    // becomes true when the saved package is opened again, as checked at the end.
    EXPECT_FALSE(f.State.ObjectsLoaded);

    const std::string path = (f.Folder / "fresh.gck").string();
    f.Prompter.AnswerSave(path);
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_TRUE(f.Prompter.Messages.empty());

    // A second fixture has its own state, so what it shows can come from the saved package alone.
    PackageFixture g;
    g.Open(path);
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list
    // when the check passes.
    EXPECT_TRUE(g.Prompter.Messages.empty()) << g.Prompter.Shown().front();
    EXPECT_EQ(g.State.Session.Document.ObjectsFileName, "w_fresh.bin");
    EXPECT_EQ(g.State.Session.Document.MapType, 0);
    EXPECT_TRUE(g.State.ObjectsLoaded);
}

TEST(NewMap, KeepsTheObjectsOfTheMapOpenBefore) {
    PackageFixture f;
    const auto path = f.Folder / "a.gck";
    WriteZip(path, {{"w_a.bin", TinyWorldFile(f.Schemas_)}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}});
    f.Open(path);
    // Kept for comparing addresses: the new map must go on with the very same tree, not an equal
    // copy or an empty one.
    const tNode* before = f.State.Session.WorldRoot.get();
    f.Prompter.AnswerMessage(DialogButton::No);
    f.Prompter.AnswerMapNames(f.ConfirmNames("b", MapTypeChoice::Singleplayer));
    New1Click(f.State, f.Prompter);
    EXPECT_EQ(f.State.Session.WorldRoot.get(), before);
    EXPECT_TRUE(f.State.ObjectsLoaded);
}

TEST(NewMap, InLiteStartsFromAnImportedMapAndKeepsTheTerrain) {
    PackageFixture f(Features::Lite);
    int cleared = 0;
    f.State.ClearTerrain = [&] { ++cleared; };
    const auto world = f.Folder / "w_base.bin";
    WriteWholeFile(world, TinyWorldFile(f.Schemas_));
    // Lite asks in this order: the notice, the list of maps, the file dialog because Browse was
    // chosen, the terrain question and finally the names.
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerList({ListOutcome::Browse, std::nullopt});
    f.Prompter.AnswerOpen(world.string());
    f.Prompter.AnswerMessage(DialogButton::No);  // the terrain
    f.Prompter.AnswerMapNames(f.ConfirmNames("base", MapTypeChoice::Singleplayer));
    New1Click(f.State, f.Prompter);
    EXPECT_EQ(f.Prompter.Shown(),
              (std::vector<std::string>{
                  "Important!: Please select an existing map in the following dialog as a basis for your new map!",
                  "Question: Do you also want to load the terrain?"}));
    EXPECT_TRUE(f.State.ObjectsLoaded);
    EXPECT_TRUE(f.State.Session.Document.IsOpen);
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - ");
    // Unlike the full build above, Lite does not call ClearTerrain, even when the terrain of the
    // imported map is declined.
    EXPECT_EQ(cleared, 0);
}

// Gives each test its own game folder with four files in Bin: two valid world files that name
// different terrains, one with the right name but broken content, and one without the "w_" prefix.
// The mixed case in W_A.BIN checks that names are matched without regard to case.
class ObjectsImport : public ::testing::Test {
protected:
    ObjectsImport() {
        std::filesystem::create_directories(f.Folder / "Bin");
        WriteWholeFile(f.Folder / "Bin" / "w_b.bin", TinyWorldFile(f.Schemas_, "b.gti"));
        WriteWholeFile(f.Folder / "Bin" / "W_A.BIN", TinyWorldFile(f.Schemas_, "a.gti"));
        WriteWholeFile(f.Folder / "Bin" / "w_broken.bin", TextBytes("short"));
        WriteWholeFile(f.Folder / "Bin" / "other.bin", TextBytes("other"));
        // The handler finds the Bin folder through this path, which is given with a slash at its
        // end.
        f.State.Files.Game.GameFolder = f.Folder.Path().string() + "/";
    }
    // Members are constructed before the constructor's body runs, so the folder and schemas used
    // there already exist.
    PackageFixture f;
};

TEST_F(ObjectsImport, ListsTheGamesWorldFilesAndLoadsTheChosenOne) {
    // Rows count from 0 in the displayed order, so 1 is w_b.bin. The GtiName "b.gti" checked at
    // the end confirms that this file was loaded.
    f.Prompter.AnswerList({ListOutcome::Load, 1});
    f.Prompter.AnswerMessage(DialogButton::No);
    objects1Click(f.State, f.Prompter);
    ASSERT_EQ(f.Prompter.ListDialogs.size(), 1u);
    EXPECT_EQ(f.Prompter.ListDialogs[0].Caption, "List of terrains accessible by Giants");
    // The rows are sorted, as W_A.BIN was written second but comes first. other.bin is missing for
    // want of the prefix, while w_broken.bin is listed because content is not examined until a
    // file is loaded.
    EXPECT_EQ(f.Prompter.ListDialogs[0].Rows,
              (std::vector<std::vector<std::string>>{{"W_A.BIN"}, {"w_b.bin"}, {"w_broken.bin"}}));
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Question: Do you also want to load the terrain?"}));
    // A file loaded from the list does not pass on its name; the document gets "w_default.bin".
    // Browse behaves differently and keeps the name.
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_default.bin");
    EXPECT_EQ(GetString(GetLeaf(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[FileStart]"), "GtiName")), "b.gti");
}

TEST_F(ObjectsImport, LoadWithoutARowOrCancelChangesNothing) {
    f.Prompter.AnswerList({ListOutcome::Load, std::nullopt});
    // Cancel wins over a selected row: although row 1 is given, nothing may be loaded.
    f.Prompter.AnswerList({ListOutcome::Cancel, 1});
    objects1Click(f.State, f.Prompter);
    objects1Click(f.State, f.Prompter);
    EXPECT_TRUE(f.Prompter.Messages.empty());
    EXPECT_FALSE(f.State.Session.WorldRoot);
}

TEST_F(ObjectsImport, RefusesAFileThatIsNoWorldFile) {
    // Row 2 is w_broken.bin, whose content is too short for a world file.
    f.Prompter.AnswerList({ListOutcome::Load, 2});
    f.Prompter.AnswerMessage(DialogButton::Ok);
    objects1Click(f.State, f.Prompter);
    f.Prompter.AnswerList({ListOutcome::Browse, std::nullopt});
    f.Prompter.AnswerOpen((f.Folder / "missing.bin").string());
    // Two answers are needed for the missing file, since the failed read is reported first and the
    // empty result is then refused as no map file.
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    objects1Click(f.State, f.Prompter);
    const auto shown = f.Prompter.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], kNotAMapFile);
    EXPECT_TRUE(shown[1].starts_with("Error: Cannot open file")) << shown[1];
    EXPECT_EQ(shown[2], kNotAMapFile);
    EXPECT_FALSE(f.State.ObjectsLoaded);
    // The document's name must stay empty too, so it may not be set before the file has proved
    // valid.
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "");
}

TEST_F(ObjectsImport, AFileThatIsNoWorldFileKeepsTheMapsObjects) {
    f.Prompter.AnswerList({ListOutcome::Load, 1});
    f.Prompter.AnswerMessage(DialogButton::No);
    objects1Click(f.State, f.Prompter);
    ASSERT_TRUE(f.State.ObjectsLoaded);
    const tNode* objects = f.State.Session.WorldRoot.get();

    f.Prompter.AnswerList({ListOutcome::Load, 2});
    f.Prompter.AnswerMessage(DialogButton::Ok);
    objects1Click(f.State, f.Prompter);
    EXPECT_EQ(f.Prompter.Shown().back(), kNotAMapFile);
    // The new file has to be parsed completely before the old tree is given up. Releasing the tree
    // first would leave the map without objects after a failed import.
    EXPECT_EQ(f.State.Session.WorldRoot.get(), objects);
    EXPECT_TRUE(f.State.ObjectsLoaded);
    EXPECT_EQ(GetString(GetLeaf(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[FileStart]"), "GtiName")), "b.gti");
}

TEST_F(ObjectsImport, BrowseKeepsTheChosenFilesNameAndCanLoadItsTerrain) {
    std::filesystem::create_directories(f.Folder / "bin" / "override");
    // The terrain is looked up by the GtiName stored in the world file, here "a.gti", and it is
    // found in the override folder.
    WriteWholeFile(f.Folder / "bin" / "override" / "a.gti", TinyTerrainFile(5, 7));
    f.Prompter.AnswerList({ListOutcome::Browse, std::nullopt});
    f.Prompter.AnswerOpen((f.Folder / "Bin" / "W_A.BIN").string());
    f.Prompter.AnswerMessage(DialogButton::Yes);
    objects1Click(f.State, f.Prompter);
    ASSERT_EQ(f.Prompter.OpenDialogs.size(), 1u);
    // The index counts from 1, so 2 preselects the second pair of the filter, the map objects.
    EXPECT_EQ(f.Prompter.OpenDialogs[0].FilterIndex, 2);
    EXPECT_EQ(f.Prompter.OpenDialogs[0].Filter,
              "All allowed files (*.GTI; W_*.BIN)|*.gti;w_*.bin|Giants map objects (W_*.BIN)|w_*.bin|Giants terrain "
              "(*.GTI)|*.gti|All files (*.*)|*.*");
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Question: Do you also want to load the terrain?"}));
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "W_A.BIN");
    EXPECT_EQ(f.State.Session.Terrain.SizeX, 5);
    EXPECT_EQ(f.State.Session.Terrain.Heights[0], 7);
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "") << "the terrain's entry name does not change";
}

TEST_F(ObjectsImport, ATerrainThatCannotBeReadIsReported) {
    // Row 0 is W_A.BIN, which names a.gti. The fixture creates no such terrain, so answering Yes
    // makes the read fail.
    f.Prompter.AnswerList({ListOutcome::Load, 0});
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    objects1Click(f.State, f.Prompter);
    EXPECT_EQ(f.Prompter.Shown().back(),
              "Error: Can't open GTI file.\rPlease note that this version of Quarnel can't\rextract GZP files.");
    // The failure is reported twice, with the file name in the log sink and as a general message
    // to the user. The objects were loaded before the terrain was tried and stay in place.
    EXPECT_EQ(f.Sink.Messages, (std::vector<std::string>{"ZipRead failed on file a.gti"}));
    EXPECT_TRUE(f.State.ObjectsLoaded);
}

}  // namespace
}  // namespace quarnel::testing
