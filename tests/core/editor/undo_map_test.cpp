// A session as a mapper has it: strokes, a crop, automatic lighting, a deleted mission and a typed leaf,
// all undone back to the package as it was opened, and all redone again.
#include <gtest/gtest.h>

#include "../package/package_fixture.h"
#include "core/editor/leaf_edit.h"
#include "core/editor/map_commands.h"
#include "core/editor/package_save.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/terrain_undo.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/heightbased_lighting.h"
#include "support/cleared_grid.h"
#include "support/fake_edit.h"
#include "support/top_down_camera.h"

namespace quarnel::testing {
namespace {

// Builds a small package on disk, saves it once and opens it again, so that original_ holds
// entries written by SaveMap itself. Later saves go to the same path and are compared with it
// entry by entry, which covers the file the editor has no use for as well as the map.
class UndoWholeMap : public ::testing::Test {
protected:
    void SetUp() override {
        TMap grid = ClearedGrid(32, 32);
        // The heights repeat every 23 vertices while a row has 32, so neighbouring rows differ:
        // the second starts at 32 % 23 = 9.
        for (std::size_t i = 0; i < grid.VertexCount(); ++i) grid.Heights[i] = static_cast<float>(i % 23);
        tGTIHeader header = tGTIHeader::Default();
        const tStreamBytes terrain = EncodeGTI(grid, header);
        path_ = f.Folder / "map.gck";
        WriteZip(path_, {{"map.gmm", TextBytes("Modinfo_BinType=13\r\n")},
                         {"w_map.bin", TinyWorldFile(f.Schemas_, "map.gti", 7)},
                         {"map.gti", {terrain.begin(), terrain.end()}},
                         {"readme.txt", TextBytes("kept as it is")}});
        // Saved once, so that the package is as this editor writes it.
        f.Open(path_);
        ASSERT_TRUE(SaveMap(f.State, f.Prompter));
        original_ = Saved();
        // The answer is queued before Open, which asks the question while it runs; the check after
        // it proves that it was asked.
        f.Prompter.AnswerMessage(DialogButton::No);  // "Save map before closing?"
        f.Open(path_);
        ASSERT_TRUE(f.Prompter.AllAnswersUsed());
        // A fixed seed gives the same mission on each run.
        std::mt19937 random(5);
        // Added straight to the mission list, so it is no history step: the test counts 3 after
        // its three strokes.
        NewMission(session().Missions, 0, f.Schemas_.MissionDTD, f.Sink, random);
    }
    MapSession& session() { return f.State.Session; }
    std::vector<Entry> Saved() {
        auto entries = ReadZip(path_);
        EXPECT_TRUE(entries);
        // EXPECT_TRUE does not stop the test, so an unreadable package yields an empty list here
        // instead of access to an empty optional.
        return entries.value_or(std::vector<Entry>{});
    }
    std::vector<Entry> SaveAndRead() {
        EXPECT_TRUE(SaveMap(f.State, f.Prompter));
        return Saved();
    }
    // A stroke from press to release across the panel's middle, the camera straight above the grid.
    void Stroke(int row) {
        const TMap& map = session().Terrain;
        // SizeX vertices span SizeX - 1 gaps, so 32 vertices have their middle 15.5 gaps from the
        // offset.
        const float cx = map.XOffset + (map.SizeX - 1) * map.Stretch / 2;
        const float cy = map.YOffset + (map.SizeY - 1) * map.Stretch / 2;
        const tCamera camera = TopDownCamera(cx, cy, 900);
        tToolValues tools;
        tools.BrushSize = 2;
        tools.CurrentHeight = 120;
        for (int x = 100; x <= 300; x += 20) {
            StrokeStep(session(), tEditMode::emHeight, tools, camera, {x, row, true, false, 400, 400});
        }
        // Closes the stroke, so its eleven positions from 100 to 300 count as one history step.
        EndStroke(session());
    }

    PackageFixture f;
    std::filesystem::path path_;
    std::vector<Entry> original_;
};

TEST_F(UndoWholeMap, EveryStepUndoneGivesTheOpenedPackageAndRedoneGivesTheEditedOne) {
    const std::size_t missions = session().Missions.Missions.size();
    Stroke(150);
    Stroke(200);
    Stroke(250);
    ASSERT_EQ(session().History.Count(), 3);
    RunCrop(session(), EdgeAmounts{1, 2, 1, 2});
    RunLightingChange(session(), [&] { UpdateLightmap(session().Terrain, tLightingSettings{}); });
    RunDeleteMission(f.State, 0);
    const tTreeHandle x = GetLeaf(GetNode(GetNode(HandleOf(session().WorldRoot.get()), "<Objects>"), "Object"), "X");
    FakeEdit field;
    RecordedLeafEdit recorded(session(), field, x);
    BindEdit(x, recorded);
    field.SetText("3");
    // The second text typed while the field is bound joins the first in one "edit X" step. The
    // total is thus 3 strokes, crop, lighting, mission and leaf, 7 and not 8.
    field.SetText("33");
    UnbindEdit(x);
    ASSERT_EQ(session().History.Count(), 7);
    EXPECT_FALSE(session().History.IsClean());

    const std::vector<Entry> edited = SaveAndRead();
    // Without this difference the comparison after the undos would pass even if the edits had
    // changed nothing in the file.
    ASSERT_NE(edited, original_);
    EXPECT_TRUE(session().History.IsClean());

    // Newest first, the order in which undo meets them.
    const std::vector<std::string> captions = {"edit X", "Delete mission", "Automatic lighting...", "Crop...",
                                               "height stroke", "height stroke", "height stroke"};
    for (const std::string& caption : captions) {
        EXPECT_EQ(session().History.UndoCaption(), caption);
        ASSERT_TRUE(session().Undo());
    }
    EXPECT_FALSE(session().History.CanUndo());
    EXPECT_EQ(session().Missions.Missions.size(), missions);
    // This save happens with all steps undone and must keep them, since the loop below redoes
    // them.
    EXPECT_EQ(SaveAndRead(), original_);

    // Redo returns false once no step is left, which ends the loop.
    while (session().Redo()) {
    }
    EXPECT_EQ(session().Missions.Missions.size(), missions - 1);
    EXPECT_EQ(SaveAndRead(), edited);
}

}  // namespace
}  // namespace quarnel::testing
