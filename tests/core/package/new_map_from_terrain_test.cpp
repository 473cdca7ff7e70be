/*
 * Checks that NewMapFromTerrain opens a new map around a given terrain file, in both builds, and
 * that an unreadable file is reported while no map gets opened. The fixture's prompter plays the
 * user, with its answers queued ahead of each call.
 */
#include "core/editor/new_map_from_terrain.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

TEST(NewMapFromTerrain, MakesANewMapWhoseTerrainIsTheFileInsteadOfTheNewTerrainDialog) {
    for (Features build : {Features::Full, Features::Lite}) {
        PackageFixture f(build);
        int dialogs = 0;
        f.State.ClearTerrain = [&] { ++dialogs; };
        const auto path = f.Folder / "Island Two.gti";
        WriteWholeFile(path, TinyTerrainFile(5, 7));
        if (IsLite(build)) {
            f.Prompter.AnswerMessage(DialogButton::Ok);  // "select an existing map as a basis"
            // Cancelling the list of basis maps does not abort the new map; the names are still
            // asked for.
            f.Prompter.AnswerList({ListOutcome::Cancel, std::nullopt});
        }
        f.Prompter.AnswerMapNames(f.ConfirmNames("isle", MapTypeChoice::Singleplayer));
        NewMapFromTerrain(f.State, f.Prompter, path.string());

        EXPECT_TRUE(f.State.Session.Document.IsOpen);
        EXPECT_EQ(dialogs, 0) << "no \"New terrain\" dialog";
        // The 5 and 7 passed to TinyTerrainFile come back as width and height value, proving that
        // the file was read.
        EXPECT_EQ(f.State.Session.Terrain.SizeX, 5);
        EXPECT_EQ(f.State.Session.Terrain.Heights[0], 7.0f);
        EXPECT_EQ(f.State.Session.Document.TerrainFileName, "Island Two.gti");
        EXPECT_EQ(f.State.Session.Document.PackageFileName, "");
        // The callback refers to the local counter, which is destroyed before the fixture, so it
        // is removed first.
        f.State.ClearTerrain = {};
        EXPECT_TRUE(f.Prompter.AllAnswersUsed());
    }
}

TEST(NewMapFromTerrain, RefusesAFileThatIsNoTerrainBeforeChangingAnything) {
    PackageFixture f;
    const auto bad = f.Folder / "bad.gti";
    WriteWholeFile(bad, tByteList{'n', 'o'});
    f.Prompter.AnswerMessage(DialogButton::Ok);
    NewMapFromTerrain(f.State, f.Prompter, bad.string());
    f.Prompter.AnswerMessage(DialogButton::Ok);
    NewMapFromTerrain(f.State, f.Prompter, (f.Folder / "missing.gti").string());
    ASSERT_EQ(f.Prompter.Shown().size(), 2u);
    EXPECT_EQ(f.Prompter.Shown()[0], "Error: " + bad.string() + " is not a valid terrain file");
    EXPECT_EQ(f.Prompter.Shown()[1].rfind("Error: Cannot open file", 0), 0u) << f.Prompter.Shown()[1];
    EXPECT_FALSE(f.State.Session.Document.IsOpen);
}

}  // namespace
}  // namespace quarnel::testing
