// Every terrain command and dialog as a step of the history: undo gives back the grid and header byte
// for byte, redo the changed ones; brush strokes are one step from press to release and keep only the
// rectangle they changed.
#include "core/editor/terrain_undo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../package/package_fixture.h"
#include "core/base/file_io.h"
#include "core/editor/map_commands.h"
#include "core/editor/picture_commands.h"
#include "core/editor/terrain_commands.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/undo_check.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/import_wizard.h"
#include "support/cleared_grid.h"
#include "support/top_down_camera.h"

namespace quarnel::testing {
namespace {

// The grid and header as bytes, so NaN heights and the header's unknown fields compare too.
std::vector<std::uint8_t> Snapshot(const MapSession& session) {
    const TMap& map = session.Terrain;
    std::vector<std::uint8_t> bytes;
    // Pieces are appended without lengths or separators, so a snapshot is good for equality and
    // not for reading back. Comparing bytes also tells 0.0 from -0.0, which comparing floats would
    // not.
    const auto put = [&](const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    put(map.Heights.data(), map.Heights.size() * sizeof(float));
    put(map.Light.data(), map.Light.size() * sizeof(tLightColor));
    put(map.Flags.data(), map.Flags.size());
    for (const float value : {map.XOffset, map.YOffset, map.Stretch}) put(&value, sizeof value);
    for (const std::int32_t value : {map.SizeX, map.SizeY}) put(&value, sizeof value);
    put(session.TerrainHeader.Bytes.data(), session.TerrainHeader.Bytes.size());
    // The name belongs to the snapshot because an import may change it in the same step as the
    // grid, and undo has to return both.
    put(session.Document.TerrainFileName.data(), session.Document.TerrainFileName.size());
    return bytes;
}

// A 12 x 10 grid with distinct heights, colours and flags, and a hole.
TMap VariedGrid() {
    TMap map = ClearedGrid(12, 10);
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        // Heights run from -40 (i = 0) to 80 (i = 16) and then repeat. The period of 17 does not
        // divide the row width of 12, so rows differ from one another and a shifted or cropped
        // grid shows up.
        map.Heights[i] = static_cast<float>(i % 17) * 7.5f - 40;
        // The casts wrap modulo 256: the last vertex, i = 119, gets 357 - 256 = 101 and 595 - 512
        // = 83. Vertex 13 gets 39, 65, 13, values that a test further down expects in its message.
        map.Light[i] = {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i), 0};
    }
    map.Flags[map.Index(3, 3)] = 0;
    map.Flags[map.Index(4, 3)] = 1;
    return map;
}

// One row of the table below. Caption must equal the caption the history shows, letter for letter,
// and also supplies the test's name. Run has to change the snapshot and leave exactly one step.
struct TerrainCase {
    const char* Caption;
    std::function<void(PackageFixture&)> Run;
};

// Holds no state of its own; the test body builds a new PackageFixture, so one case cannot leave
// steps in another's history.
class TerrainCommandRoundTrip : public ::testing::TestWithParam<TerrainCase> {};

TEST_P(TerrainCommandRoundTrip, UndoGivesBackTheGridAndRedoTheChangedOne) {
    PackageFixture f;
    MapSession& session = f.State.Session;
    // Assigned directly and not through a command, so the history is still empty when the case
    // runs and the count of 1 below belongs to the command alone.
    session.Terrain = VariedGrid();
    session.Document.TerrainFileName = "old.gti";
    const auto before = Snapshot(session);

    GetParam().Run(f);
    const auto after = Snapshot(session);
    // Without this an idle command would pass, since undo and redo would trivially reproduce the
    // same bytes.
    ASSERT_NE(after, before) << "the command changed nothing";
    ASSERT_EQ(session.History.Count(), 1);
    EXPECT_EQ(session.History.UndoCaption(), GetParam().Caption);

    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Snapshot(session), before);
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(Snapshot(session), after);
}

// The arguments go top, left, right, bottom. The fields are set by name, so the order in which
// EdgeAmounts declares them does not matter here.
EdgeAmounts Edges(int top, int left, int right, int bottom) {
    EdgeAmounts amounts;
    amounts.Top = top;
    amounts.Left = left;
    amounts.Right = right;
    amounts.Bottom = bottom;
    return amounts;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTerrainCommand, TerrainCommandRoundTrip,
    ::testing::Values(
        TerrainCase{"Clear terrain",
                    [](PackageFixture& f) { RunClearTerrain(f.State.Session, {20, 16}, tTerrainShape::Rectangular); }},
        TerrainCase{"Stretch / Move...",
                    [](PackageFixture& f) { RunStretch(f.State.Session, {25, -100, 300}); }},
        TerrainCase{"Crop...", [](PackageFixture& f) { RunCrop(f.State.Session, Edges(1, 2, 3, 1)); }},
        TerrainCase{"Add borders...",
                    [](PackageFixture& f) { RunAddBorders(f.State.Session, Edges(2, 1, 1, 3), false); }},
        TerrainCase{"Fix open edges...",
                    [](PackageFixture& f) {
                        RunFixOpenEdges(f.State.Session, tClampLevel::Sea, tClampEdges::All);
                    }},
        TerrainCase{"Soften map (no edges)", [](PackageFixture& f) { RunSoftenMap(f.State.Session, false); }},
        TerrainCase{"Soften map (including edges)", [](PackageFixture& f) { RunSoftenMap(f.State.Session, true); }},
        TerrainCase{"Create inverse parabolic shape",
                    [](PackageFixture& f) { RunInverseParabolicShape(f.State.Session); }},
        TerrainCase{"(GTI properties - useless)",
                    [](PackageFixture& f) {
                        tGTIHeader header = f.State.Session.TerrainHeader;
                        // Edits a copy of the header, so that the command finds a difference
                        // between the session's header and the one handed in; an equal header
                        // would fail the check that something changed.
                        header.SetU32(4, 1234);
                        RunTerrainHeader(f.State.Session, header);
                    }},
        TerrainCase{"Automatic lighting...",
                    [](PackageFixture& f) {
                        MapSession& session = f.State.Session;
                        // The callback writes straight into the session's terrain.
                        // RunLightingChange wraps it so that the light from before and after
                        // becomes the step.
                        RunLightingChange(session, [&] { UpdateLightmap(session.Terrain, tLightingSettings{}); });
                    }},
        TerrainCase{"Terrain import wizard...",
                    [](PackageFixture& f) {
                        TakeImportedTerrain(f.State, ClearedGrid(5, 7));
                    }},
        TerrainCase{"Terrain (GTI)...",
                    [](PackageFixture& f) {
                        const auto file = f.Folder / "other.gti";
                        // The file has to exist before the click, because the import reads it from
                        // disk.
                        WriteWholeFile(file, TinyTerrainFile(5, 2));
                        // Answers are laid in before the click that uses them: first the list is
                        // answered with Browse, then the open dialog with the file's path.
                        f.Prompter.AnswerList({ListOutcome::Browse, std::nullopt});
                        f.Prompter.AnswerOpen(file.string());
                        ImportTerrainClick(f.State, f.Prompter);
                    }}),
    [](const ::testing::TestParamInfo<TerrainCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.Caption)) {
            // GoogleTest wants unique names of letters, digits and underscores, so the rest is
            // dropped: "Crop..." becomes "Crop". Captions that differ in punctuation alone would
            // collide. The cast keeps isalnum defined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

TEST(TerrainSteps, AnImportThatNamesTheTerrainFileTakesTheNameBackToo) {
    PackageFixture f;
    TakeImportedTerrain(f.State, ClearedGrid(5, 7));
    // The document had no name, so the import gave it this one. Undo below must return the empty
    // name together with the old grid.
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "default.gti");
    f.State.Session.Undo();
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "");
    EXPECT_NE(f.State.Session.Terrain.SizeX, 5);
}

TEST(TerrainSteps, AnImportComparesTheGridsAsLongWorkThatLeavesTheGridInUseAlone) {
    PackageFixture f;
    const auto before = Snapshot(f.State.Session);
    std::string caption;
    bool untouched = false;
    // Stands in for the host's way of running long work. It has to call work itself, and it takes
    // its snapshot while still inside the task, so a grid swapped in during the comparison would
    // be caught.
    f.State.LongTask = [&](const std::string& text, const std::function<void()>& work) {
        caption = text;
        work();
        untouched = Snapshot(f.State.Session) == before;
    };
    TakeImportedTerrain(f.State, ClearedGrid(5, 7));
    EXPECT_EQ(caption, wizard_text::kBuildingTerrain);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(f.State.Session.Terrain.SizeX, 5);
    EXPECT_EQ(f.State.Session.Terrain.Heights, ClearedGrid(5, 7).Heights);
    f.State.Session.Undo();
    EXPECT_EQ(Snapshot(f.State.Session), before);
}

TEST(TerrainSteps, ImportingTheGridInUseUnderItsNameMakesNoStep) {
    PackageFixture f;
    f.State.Session.Document.TerrainFileName = "mine.gti";
    // The session's own grid is passed as the import. The name is set beforehand because an empty
    // one would be replaced by "default.gti", and that alone would make a step.
    TakeImportedTerrain(f.State, f.State.Session.Terrain);
    EXPECT_EQ(f.State.Session.History.Count(), 0);
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "mine.gti");
}

TEST(TerrainSteps, ACancelledOrIdleCommandMakesNoStep) {
    MapSession session;
    session.Terrain = ClearedGrid(6, 6);
    // A callback that returns false counts as cancelled: the function reports false and records
    // nothing.
    EXPECT_FALSE(RunTerrainChange(session, "Crop...", [](TMap&, tGTIHeader&) { return false; }));
    // Stretching to the values it has leaves the grid as it was.
    RunStretch(session, {session.Terrain.Stretch, session.Terrain.XOffset, session.Terrain.YOffset});
    // The callback does nothing, so the light is equal before and after and the step is dropped.
    RunLightingChange(session, [] {});
    EXPECT_EQ(session.History.Count(), 0);
}

TEST(TerrainSteps, AWholeGridStepKeepsOnlyTheArraysThatChanged) {
    MapSession session;
    session.Terrain = ClearedGrid(64, 64);
    RunInverseParabolicShape(session);
    // Heights only: 4 of the 9 bytes per vertex.
    EXPECT_LT(session.History.Step(0).MemorySize(), 64u * 64u * 4u + 1024u);
    // One height array is 64 * 64 * 4 = 16384 bytes and the upper limit is 17408. Storing the
    // flags as well would take 20480 and a second copy of the heights 32768, so both bounds
    // together allow a single height array.
    EXPECT_GE(session.History.Step(0).MemorySize(), 64u * 64u * 4u);
}

TEST(TerrainSteps, ConsecutiveRelightsAreOneStepBackToTheFirstLight) {
    MapSession session;
    session.Terrain = VariedGrid();
    const auto original = session.Terrain.Light;
    tLightingSettings settings;
    RunLightingChange(session, [&] { UpdateLightmap(session.Terrain, settings); });
    // Other settings make the second relight differ from the first, so the single step below comes
    // from merging and not from an idle second call.
    settings.LevelCount = 2;
    RunLightingChange(session, [&] { UpdateLightmap(session.Terrain, settings); });
    const auto last = session.Terrain.Light;
    EXPECT_EQ(session.History.Count(), 1);
    // Declared before the subscription and therefore destroyed after it; the callback holds a
    // reference to this variable.
    tGridArrays told;
    tMapSubscription listening(session, [&](const tMapChanges& changes) { told = changes.back().Arrays; });
    session.Undo();
    EXPECT_EQ(told, kLightOnly);
    EXPECT_EQ(session.Terrain.Light, original);
    session.Redo();
    EXPECT_EQ(session.Terrain.Light, last);
}

// A 40 x 40 grid at height 0 seen straight from above; pixel (x, y) of a 400 x 400 panel looks at
// grid point (x / 10, y / 10) near the centre.
class StrokeTest : public ::testing::Test {
protected:
    StrokeTest() {
        session.Terrain = ClearedGrid(40, 40);
        TMap& map = session.Terrain;
        // ClearedGrid starts at -40, so the ground is levelled to 0 here. The pixel to grid
        // relation and the stroke towards height 0 both rely on it.
        std::fill(map.Heights.begin(), map.Heights.end(), 0.0f);
        map.XOffset = 0;
        map.YOffset = 0;
        map.Stretch = 10;
        // The camera stands over the middle: 40 vertices at a stretch of 10 span 400 units, so
        // (200, 200) is grid point (20, 20).
        camera = TopDownCamera(200, 200, 300);
        tools.BrushSize = 2;
        tools.BrushAlpha = 0.5f;
        tools.CurrentHeight = 30;
    }
    // One pointer event on a 400 x 400 panel. It does not release the button: calls in a row
    // extend the same stroke until EndStroke, a command or another mode ends it.
    tBrushStep Move(int x, int y, bool left = true, bool right = false, tEditMode mode = tEditMode::emHeight) {
        return StrokeStep(session, mode, tools, camera, {x, y, left, right, 400, 400});
    }
    std::vector<std::uint8_t> Bytes() const { return Snapshot(session); }

    MapSession session;
    tCamera camera;
    tToolValues tools;
};

TEST_F(StrokeTest, AStrokeFromPressToReleaseIsOneStepThatUndoesEveryMove) {
    const auto before = Bytes();
    std::vector<tMapChanges> heard;
    tMapSubscription listening(session, [&](const tMapChanges& changes) { heard.push_back(changes); });
    // Eleven moves, from 150 to 250 in tens, and the one below makes twelve. The count of notices
    // is checked after EndStroke, so ending a stroke must not send one of its own.
    for (int x = 150; x <= 250; x += 10) Move(x, 200);
    Move(250, 230);  // over vertices painted before: their first values are the ones kept
    EndStroke(session);
    const auto after = Bytes();
    ASSERT_NE(after, before);
    ASSERT_EQ(session.History.Count(), 1);
    EXPECT_EQ(session.History.UndoCaption(), "height stroke");
    // Each move told its rectangle at once.
    ASSERT_EQ(heard.size(), 12u);
    EXPECT_EQ(heard[0][0].Kind, tMapChangeKind::GridRegion);
    EXPECT_FALSE(heard[0][0].Region.Empty());
    EXPECT_EQ(heard[0][0].Arrays, (tGridArrays{true, false, false}));  // heights only

    session.Undo();
    EXPECT_EQ(heard.back()[0].Arrays, (tGridArrays{true, false, false}));
    EXPECT_EQ(Bytes(), before);
    session.Redo();
    EXPECT_EQ(Bytes(), after);
}

TEST_F(StrokeTest, TheStepKeepsOnlyTheRectangleTheStrokeWrote) {
    Move(200, 200);
    EndStroke(session);
    // The cast to a reference throws std::bad_cast when the step is of another type, which fails
    // the test instead of reading a wrong object.
    const auto& step = dynamic_cast<const TerrainRegionCommand&>(session.History.Step(0));
    const tGridRegion& r = step.Patch().Region;
    // Size 2 reaches round(3 * 2) = 6 vertices around the hit's cell.
    EXPECT_EQ(r.X1 - r.X0, 13);
    // Six vertices on either side and the hit one make 6 + 1 + 6 = 13, with X1 and Y1 exclusive.
    EXPECT_EQ(r.Y1 - r.Y0, 13);
    // The limit is 13 * 13 * 9 + 512 = 2033 bytes, while the heights of the whole 40 x 40 grid
    // alone would take 6400.
    EXPECT_LT(step.MemorySize(), 13u * 13u * 9u + 512u);
}

TEST_F(StrokeTest, ACommandAModeChangeOrAnotherModeEndsTheStroke) {
    Move(200, 200);
    RunInverseParabolicShape(session);  // the stroke ends before the command runs
    EXPECT_EQ(session.History.Count(), 2);
    EXPECT_EQ(session.History.Step(0).Caption(), "height stroke");
    Move(200, 200);
    // No EndStroke comes between the two moves: the change of mode has to close the height stroke.
    // With the two steps from above that makes three, and the colour stroke is the fourth.
    Move(200, 200, true, false, tEditMode::emLight);
    EndStroke(session);
    EXPECT_EQ(session.History.Count(), 4);
    EXPECT_EQ(session.History.UndoCaption(), "colour stroke");
}

TEST_F(StrokeTest, PicksMissesAndStrokesThatChangeNoValueLeaveNoStep) {
    Move(200, 200, false, true);  // right button: pick the height
    Move(-5000, 200);             // the view ray meets no terrain
    EndStroke(session);
    tools.CurrentHeight = 0;      // the height the ground has
    // The brush does hit the ground, but pulling height 0 towards 0 leaves the values equal, so
    // nothing is left to record.
    Move(200, 200);
    EndStroke(session);
    EXPECT_EQ(session.History.Count(), 0);
}

TEST_F(StrokeTest, TheRelightOfAutomaticLightingIsPartOfTheStroke) {
    const auto before = Bytes();
    int relit = 0;
    tGridArrays told;
    tMapSubscription listening(session, [&](const tMapChanges& changes) { told = changes.back().Arrays; });
    // The relight callback is handed the region to light and runs within the stroke step, so its
    // light values must be captured along with the heights.
    StrokeStep(session, tEditMode::emHeight, tools, camera, {200, 200, true, false, 400, 400},
               [&](const tGridRegion& region) {
                   ++relit;
                   ColorizeHeightbased(session.Terrain, tLightingSettings{}, region.X0, region.Y0, region.Y1, region.X1);
               });
    // Heights and light, but no flags, are told in the same notice.
    EXPECT_EQ(told, (tGridArrays{true, true, false}));
    EndStroke(session);
    // Checked after EndStroke, so the release must not relight a second time.
    EXPECT_EQ(relit, 1);
    session.Undo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(StrokeTest, TriangleStrokesRemoveAndUndoBringsTheTrianglesBack) {
    tools.BrushSize = 3;
    const auto before = Bytes();
    Move(200, 200, false, true, tEditMode::emTriangle);
    // 40 pixels further is 4 grid points, so the stroke covers two places before it is ended as
    // one step.
    Move(240, 200, false, true, tEditMode::emTriangle);
    EndStroke(session);
    ASSERT_NE(Bytes(), before);
    EXPECT_EQ(session.History.UndoCaption(), "triangle stroke");
    session.Undo();
    EXPECT_EQ(Bytes(), before);
}

TEST(BrushReach, HoldsEveryEntryABrushStepWritesOrRelights) {
    // By three times the size, 7.5 reaches about 23 vertices and stays inside the 90 x 90 grid,
    // while 21 reaches 63 and runs over its borders from the middle. Size 0 covers the smallest
    // brush.
    for (const float size : {0.0f, 0.5f, 1.0f, 2.0f, 7.5f, 21.0f}) {
        for (const tEditMode mode : {tEditMode::emHeight, tEditMode::emLight, tEditMode::emTriangle}) {
            TMap map = ClearedGrid(90, 90);
            tToolValues tools;
            tools.BrushSize = size;
            tools.CurrentHeight = 100;
            tools.TriangleTool = tTriangleTool::Triangle;
            const float x = 44.7f, y = 45.2f;
            const tGridRegion reach = BrushReach(map, size, x, y);
            tGridRegion written;
            if (mode == tEditMode::emHeight) {
                const tBrushStroke stroke = EditTerrain(map, tools, x, y);
                written = stroke.Touched;
                // Relighting spreads beyond the vertices whose height changed, so the reach has to
                // hold that wider rectangle too.
                written.Include(RelightRegion(map, stroke, size));
            } else if (mode == tEditMode::emLight) {
                written = PaintTerrain(map, tools, x, y).Touched;
            } else {
                written = PaintTriangles(map, tools.TriangleTool, size, x, y, false);
            }
            tGridRegion both = reach;
            // A containment test by union: if the written rectangle lies inside the reach,
            // including it changes nothing. A reach of 10 to 20 and writes from 8 to 12 would grow
            // to 8 to 20 and fail.
            both.Include(written);
            EXPECT_EQ(both, reach) << "size " << size << " mode " << static_cast<int>(mode);
        }
    }
}

}  // namespace
}  // namespace quarnel::testing

namespace quarnel::testing {
namespace {

// A step whose undo forgets to give the height back.
class ForgetfulCommand : public UndoCommand {
public:
    // Entry 5 of a grid 4 wide is row 1, column 1, the vertex named in the expected message.
    void Do(MapSession& session) override { session.Terrain.Heights[5] = 99; }
    void Undo(MapSession&) override {}
    std::size_t MemorySize() const override { return 0; }
    std::string Caption() const override { return "forgetful"; }
};

TEST(UndoCheck, NamesTheFirstDifferenceOfAStepThatDoesNotUndo) {
    MapSession session;
    session.Terrain = ClearedGrid(4, 4);
    // Copied before the step runs, because the check compares the undone grid with this one.
    const TMap original = session.Terrain;
    session.Run(std::make_unique<ForgetfulCommand>());
    EXPECT_EQ(CheckUndoRedo(session, original, session.TerrainHeader),
              "after undo: height of vertex (1, 1) is 99.0000000 (bits 42C60000) where -40.0000000 (bits C2200000) was expected");
    // The check moves through the history to do its work; even after a failure it must leave the
    // session at the step where it was.
    EXPECT_EQ(session.History.Index(), 1);
}

TEST(UndoCheck, PassesRealStepsAndComparesEveryPartOfTheGrid) {
    MapSession session;
    session.Terrain = VariedGrid();
    const TMap original = session.Terrain;
    RunCrop(session, Edges(1, 1, 1, 1));
    RunSoftenMap(session, true);
    // No value means no difference was found after undoing and redoing both steps.
    EXPECT_EQ(CheckUndoRedo(session, original, session.TerrainHeader), std::nullopt);

    TMap other = original;
    // Vertex 13 is (1, 1) at a width of 12, and its green is 13 * 5 = 65; flipping the lowest bit
    // gives 64.
    other.Light[13].Green ^= 1;
    EXPECT_EQ(FirstGridDifference(other, {}, original, {}), "light of vertex (1, 1) is 39,64,13,0 where 39,65,13,0 was expected");
    // Starts again from the original each time, since the function reports one difference and an
    // earlier one would hide the next.
    other = original;
    other.Flags[2] = 7;
    EXPECT_EQ(FirstGridDifference(other, {}, original, {}), "flags of vertex (2, 0) are 7 where 5 were expected");
    other = original;
    other.Stretch = 41;
    EXPECT_EQ(FirstGridDifference(other, {}, original, {}),
              "Stretch is 41.0000000 (bits 42240000) where 40.0000000 (bits 42200000) was expected");
    tGTIHeader header;
    header.Bytes[60] = 1;
    EXPECT_EQ(FirstGridDifference(original, header, original, {}), "header byte 60 is 1 where 0 was expected");
    // The size is named before the contents, as vertices of grids with different widths cannot be
    // matched by index.
    EXPECT_EQ(FirstGridDifference(ClearedGrid(3, 4), {}, original, {}), "the grid is 3 by 4 where 12 by 10 was expected");
}

}  // namespace
}  // namespace quarnel::testing
