/*
 * Checks TSceneView by the colour of single pixels. A fixture shows a small square view over an
 * editor state of its own; each test fills that state with terrain, objects or settings, points
 * the camera down and draws. Draw keeps the grabbed image together with the projection and
 * viewport it was made with, and the probes use these to turn a world point into a pixel, so a
 * probe describes the last Draw and not later changes. The later tests also put a model and
 * texture in a temporary game folder and compare the messages collected in the sink.
 */
#include "ui/view/scene_view.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/base/file_io.h"
#include "core/models/gbs_builder.h"
#include "core/models/map_obj_reader.h"
#include "core/view/scene_objects.h"
#include "core/view/scene_test_trees.h"
#include "support/gzp_builder.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

constexpr int kPanel = 240;

// Channels are plain ints, so the differences taken in Near can go below zero without wrapping.
struct Rgb {
    int R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgb;
// failures then show the three channels instead of raw bytes.
void PrintTo(const Rgb& c, std::ostream* out) { *out << "(" << c.R << ", " << c.G << ", " << c.B << ")"; }

// A flat square of one colour, 100 wide, counter-clockwise seen from above; every type uses it.
constexpr const char* kSquareModel =
    "[Square]\n<Objects>\nAll\n<Colors>\n100,40,200\n<Vertices>\n-50,-50,0,0\n50,-50,0,0\n50,50,0,0\n"
    "-50,50,0,0\n<Triangles>\n0,1,2\n0,2,3\n";

class SceneView : public ::testing::Test {
protected:
    // The state is filled in before the view is built on it. With the dome off the background
    // stays black, which the tests compare against; those about the sea switch it on again.
    // GrabFrame sits in the condition for its effect: it draws a first frame, and only after that
    // is RendererReady asked. The || keeps it from running on a window that was never exposed.
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL context can be created on this platform; run under xvfb-run.";
        state.EditorReady = true;
        state.Session.Document.IsOpen = true;
        view = std::make_unique<TSceneView>(state, prompter);
        view->resize(kPanel, kPanel);
        view->SetPictureVisible(false);
        view->Settings().DrawDome = false;
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()) || (view->GrabFrame(), !view->RendererReady())) {
            GTEST_SKIP() << "The view got no OpenGL context on this platform; run under xvfb-run.";
        }
    }

    // Looks almost straight down on (x, y) from height z; the slight tilt keeps the look-at defined.
    void LookDownAt(float x, float y, float z) {
        tCamera& camera = view->Camera();
        camera.Eye = {x, y, z};
        camera.ViewDirection = {0, 0.01f, -1};
    }

    // One cell (two by two vertices) from (x0, y0), `size` wide, at `height`, in one light colour.
    void OneCell(float x0, float y0, float size, float height, std::uint8_t flags, tLightColor light) {
        TMap& map = state.Session.Terrain;
        map.SetSize(2, 2);
        map.XOffset = x0;
        map.YOffset = y0;
        map.Stretch = size;
        for (std::size_t i = 0; i < 4; ++i) {
            map.Heights[i] = height;
            map.Light[i] = light;
            map.Flags[i] = flags;
        }
        // As the window does after a command that changed the grid.
        view->TerrainReplaced();
    }

    // The key that orders markers along a path travels in TeamID, and the type picks the path
    // group.
    tNode* AddPathMarker(std::int32_t type, std::int32_t key, float x, float y) {
        testing::ObjectLeaves leaves = Placed(type, x, y, 0);
        leaves.TeamID = key;
        return AddWorldObject(leaves);
    }

    tNode* AddObject(std::int32_t type, float x, float y, float z) { return AddWorldObject(Placed(type, x, y, z)); }

    static testing::ObjectLeaves Placed(std::int32_t type, float x, float y, float z) {
        testing::ObjectLeaves leaves;
        leaves.Type = type;
        leaves.X = x;
        leaves.Y = y;
        leaves.Z = z;
        return leaves;
    }

    // The world tree is created with the first object, so a test that adds none draws without a
    // world root.
    tNode* AddWorldObject(const testing::ObjectLeaves& leaves) {
        if (!state.Session.WorldRoot) state.Session.WorldRoot = NewTree("Map data", schemas.WorldDTD, sink);
        return testing::AddObject(state.Session.WorldRoot, leaves);
    }

    void Select(tNode* node) {
        state.Selection.ObjectSelected = true;
        state.Selection.SelectedObject = node;
    }

    void UseSquareModel() { ParseMapObj(kSquareModel, state.Files.SimpleModels, prompter); }

    // Draws a frame and keeps it with the matrices it was drawn with.
    void Draw() {
        // The grab comes first because the two reads below take whatever the current OpenGL
        // context holds, and that must be the state this frame was drawn with.
        frame = view->GrabFrame();
        glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
        glGetIntegerv(GL_VIEWPORT, viewport.data());
    }

    // The frame's pixel that the world point was drawn at.
    QPoint PixelOf(double x, double y, double z) const {
        // An identity model-view matrix gives the right pixel only because the projection matrix
        // read in Draw already contains the camera's transform. If the view kept the camera in the
        // model-view matrix, each probe would land in the wrong place.
        static constexpr std::array<double, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, kIdentity.data(), projection.data(), viewport.data(), &wx, &wy, &wz);
        // OpenGL counts window rows from the bottom and QImage from the top, hence the flip: in a
        // frame 240 high, wy 0 becomes row 239. The casts drop the fraction, which picks the pixel
        // that contains the point.
        return {static_cast<int>(wx), frame.height() - 1 - static_cast<int>(wy)};
    }

    Rgb ColourAt(QPoint point) const {
        const QRgb pixel = frame.pixel(point);
        return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    }

    // The colour drawn at the world point.
    Rgb At(double x, double y, double z) const { return ColourAt(PixelOf(x, y, z)); }

    // The colours within a pixel of the world point, for thin lines.
    std::vector<Rgb> Around(double x, double y, double z) const {
        // Reads nine pixels, so the point has to lie at least one pixel inside the frame's edge.
        const QPoint centre = PixelOf(x, y, z);
        std::vector<Rgb> colours;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) colours.push_back(ColourAt(centre + QPoint(dx, dy)));
        }
        return colours;
    }

    // Defined further down, because its body uses Near, which is declared after this class.
    void ExpectTheRedMarkerAndItsBoxWhenSelected();

    // Order matters from here on: state is constructed from schemas and sink, and view from state
    // and prompter. Members are destroyed in reverse, so the view goes before what it was given.
    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    testing::ScriptedPrompter prompter;
    EditorState state{schemas, sink};
    testing::TempFolder gameFolder;
    std::unique_ptr<TSceneView> view;
    QImage frame;
    std::array<double, 16> projection{};
    std::array<GLint, 4> viewport{};
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST_F(SceneView, DrawsExactlyTheTrianglesEachCellFlagSpecifies) {
    // The four quarters between the cell's diagonals, by where they touch the cell's sides.
    struct Quarter {
        const char* Name;
        double FX, FY;
    };
    constexpr Quarter kQuarters[] = {{"left", 0.2, 0.5}, {"top", 0.5, 0.8}, {"right", 0.8, 0.5}, {"bottom", 0.5, 0.2}};
    struct Case {
        std::uint8_t Flags;
        std::array<bool, 4> Drawn;  // left, top, right, bottom
    };
    // Flags 4 and 7 draw the half above the diagonal from (0, 0) to (100, 100), and 3 the half
    // below it; 1 and 2 draw the halves on either side of the other diagonal. 5 and 6 fill the
    // cell, 0 leaves it empty. 8 + 3 must look like 3, so the bit worth 8 has no say in which
    // triangles are drawn.
    const Case cases[] = {
        {0, {false, false, false, false}}, {4, {true, true, false, false}},  {7, {true, true, false, false}},
        {5, {true, true, true, true}},     {3, {false, false, true, true}},  {1, {true, false, false, true}},
        {2, {false, true, true, false}},   {6, {true, true, true, true}},    {8 + 3, {false, false, true, true}},
    };
    LookDownAt(50, 50, 300);
    for (const Case& c : cases) {
        OneCell(0, 0, 100, 10, c.Flags, {255, 255, 255, 0});
        Draw();
        for (int q = 0; q < 4; ++q) {
            // Each probe lies well inside its quarter, away from both diagonals: "right" is (80,
            // 50), for example.
            EXPECT_EQ(At(kQuarters[q].FX * 100, kQuarters[q].FY * 100, 10), c.Drawn[q] ? kWhite : kBlack)
                << "flags " << int(c.Flags) << ", " << kQuarters[q].Name << " quarter";
        }
    }
}

TEST_F(SceneView, DrawsTheTerrainInItsLightColoursAndNothingOutsideIt) {
    LookDownAt(50, 50, 300);
    OneCell(0, 0, 100, 10, 5, {200, 100, 50, 0});
    Draw();
    EXPECT_EQ(At(50, 30, 10), (Rgb{200, 100, 50}));
    EXPECT_EQ(At(-40, 50, 10), kBlack);
}

TEST_F(SceneView, AddsTheSeaToTheSeaGroundBelowIt) {
    view->Settings().DrawDome = true;
    view->Settings().SeaGroundColour = RgbColor(10, 20, 30);
    view->Settings().SeaColour = RgbColor(100, 100, 100);
    LookDownAt(0, 0, 100);
    Draw();
    // The sea is added channel by channel: 10 + 100, 20 + 100 and 30 + 100.
    EXPECT_EQ(At(0, 0, 0), (Rgb{110, 120, 130}));
}

TEST_F(SceneView, TheSeaDoesNotCoverTerrainAboveIt) {
    view->Settings().DrawDome = true;
    view->Settings().SeaColour = RgbColor(100, 100, 100);
    LookDownAt(50, 50, 300);
    OneCell(0, 0, 100, 10, 5, {20, 30, 40, 0});
    Draw();
    // Were the sea added over the terrain as well, this would read (120, 130, 140).
    EXPECT_EQ(At(50, 50, 10), (Rgb{20, 30, 40}));
}

TEST_F(SceneView, BrightensTheSelectedSimpleModel) {
    UseSquareModel();
    tNode* node = AddObject(500, 0, 0, 0);
    LookDownAt(0, 0, 300);
    Draw();
    EXPECT_EQ(At(0, 0, 0), (Rgb{100, 40, 200}));
    Select(node);
    Draw();
    // Half the colour plus 128, in whole numbers: (178, 148, 228). A full channel gives 127 + 128
    // = 255, so the sum cannot overflow.
    EXPECT_EQ(At(0, 0, 0), (Rgb{100 / 2 + 128, 40 / 2 + 128, 200 / 2 + 128}));
}

TEST_F(SceneView, ShowsObjectsThroughTheTerrainOnlyWhenAskedTo) {
    UseSquareModel();
    AddObject(500, 0, 0, 0);
    OneCell(-100, -100, 200, 50, 5, {0, 0, 255, 0});
    LookDownAt(0, 0, 300);
    Draw();
    // The terrain lies 50 above the square and reaches past it on each side, so it hides the
    // square completely. The probe height follows the surface expected on top: 50 here, 0 once the
    // square shows through.
    EXPECT_EQ(At(0, 0, 50), (Rgb{0, 0, 255}));
    view->Settings().ViewObjectsThroughTerrain = true;
    Draw();
    EXPECT_EQ(At(0, 0, 0), (Rgb{100, 40, 200}));
}

TEST_F(SceneView, HidesWorldObjectsWhenTheyAreNotVisible) {
    UseSquareModel();
    AddObject(500, 0, 0, 0);
    LookDownAt(0, 0, 300);
    state.View.WorldObjectsVisible = false;
    Draw();
    // The same square without the flag shows (100, 40, 200) in BrightensTheSelectedSimpleModel, so
    // black here is due to the flag.
    EXPECT_EQ(At(0, 0, 0), kBlack);
}

TEST_F(SceneView, OverlaysTheMeshTextureOnTheTerrain) {
    LookDownAt(50, 50, 300);
    // With black light the terrain brings no colour of its own, and any red at the diagonal comes
    // from the texture.
    OneCell(0, 0, 100, 10, 5, {0, 0, 0, 0});
    view->Settings().ViewTerrainMesh = true;
    Draw();
    // The texture's white diagonal follows the cell's split; inside each half it is transparent.
    EXPECT_GT(At(50, 50, 10).R, 150);
    EXPECT_EQ(At(30, 60, 10), kBlack);
}

TEST_F(SceneView, DrawsSplinePathsBetweenNeighbouringKeysInTheirGroupsColour) {
    // No simple models, so only the lines show.
    AddPathMarker(kFirstPathMarkerType, 0, -60, 0);
    AddPathMarker(kFirstPathMarkerType, 1, -20, 0);
    AddPathMarker(kFirstPathMarkerType, 3, 60, 0);
    // These repeat keys 0 and 1 of the first group; the marker type alone keeps the two paths
    // apart.
    AddPathMarker(kSecondPathMarkerType, 0, -60, 40);
    AddPathMarker(kSecondPathMarkerType, 1, 60, 40);
    LookDownAt(0, 0, 300);
    Draw();
    using ::testing::Contains;
    // Halfway between keys 0 and 1, at x -60 and -20. A line may fall a pixel beside the computed
    // point, so one white pixel among the nine is enough, whereas the gap below must be black in
    // all nine.
    EXPECT_THAT(Around(-40, 0, 0), Contains(kWhite));
    // Key 2 is missing: no segment from key 1 to key 3.
    EXPECT_THAT(Around(20, 0, 0), ::testing::Each(kBlack));
    EXPECT_THAT(Around(0, 40, 0), Contains((Rgb{255, 192, 128})));
}

// The marker's real model: a square 100 wide at z 0 with one unused position above it that raises its box
// to z 30, textured in a plain red.
tByteList MarkerModel() {
    testing::GbsFile file;
    // The references stop at index 3, so the fifth position belongs to no triangle and only
    // stretches the bounding box.
    file.Positions = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}, {0, 0, 30}};
    file.References = {0, 1, 2, 3};
    testing::GbsMaterial material;
    material.Triangles = {{0, 1, 2}, {0, 2, 3}};
    material.Texture = "red";
    material.Diffuse = 0xFFFFFF;
    file.Materials.push_back(material);
    return file.Bytes();
}

// TGA stores pixels as blue, green, red, so 0, 0, 200 is a red of 200; four such pixels make up
// the 2 by 2 image.
tByteList RedTexture() { return testing::TgaFile(2, 2, 24, {0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200}); }

// The marker's model and texture as loose game files.
void ServeMarkerModel(EditorState& state, const testing::TempFolder& gameFolder) {
    const std::filesystem::path override = gameFolder.Path() / "bin" / "override";
    std::filesystem::create_directories(override);
    WriteWholeFile(override / "marker.gbs", MarkerModel());
    // The material asks for "red" while the file is named in capitals, so on a case-sensitive file
    // system the texture is found only if the lookup ignores case.
    WriteWholeFile(override / "RED.tga", RedTexture());
    state.Files.Game.GameFolder = gameFolder.Path().string() + "/";
}

// The same model and texture packed in one of the game's archives, as the game ships them.
void ArchiveMarkerModel(EditorState& state, const testing::TempFolder& gameFolder, Prompter& prompter) {
    const std::filesystem::path bin = gameFolder.Path() / "bin";
    std::filesystem::create_directories(bin);
    const tByteList texture = RedTexture();
    WriteWholeFile(bin / "models.gzp",
                   testing::BuildGzp({testing::PackedMember("Marker.gbs", MarkerModel()),
                                      {"red.tga", texture, static_cast<std::uint32_t>(texture.size()), 0}}));
    state.Files.Game.GameFolder = gameFolder.Path().string() + "/";
    // Indexing comes last, since it needs both the folder set and the archive already on disk.
    state.Files.Game.IndexArchives(prompter);
}

// Blending rounds differently between OpenGL implementations, so each channel may be off by up to
// 2.
bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.R - b.R) <= 2 && std::abs(a.G - b.G) <= 2 && std::abs(a.B - b.B) <= 2;
}

// A marker drawn with its red texture, then selected: the translucent box covers it.
void SceneView::ExpectTheRedMarkerAndItsBoxWhenSelected() {
    state.View.DrawRealObjects = true;
    tNode* node = AddObject(kMarkerType, 0, 0, 0);
    LookDownAt(0, 0, 300);
    Draw();
    EXPECT_EQ(At(0, 0, 0), (Rgb{200, 0, 0}));
    Select(node);
    Draw();
    // The box's top face, (240, 240, 255) at alpha 128, over the model.
    const Rgb boxed = At(0, 0, 30);
    EXPECT_PRED2(Near, boxed, (Rgb{220, 120, 128})) << boxed.R << " " << boxed.G << " " << boxed.B;
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
}

TEST_F(SceneView, DrawsTheTexturedRealModelAndATranslucentBoxWhenSelected) {
    ServeMarkerModel(state, gameFolder);
    ExpectTheRedMarkerAndItsBoxWhenSelected();
}

TEST_F(SceneView, DrawsTheRealModelAndTextureFromTheGamesArchives) {
    testing::ScriptedPrompter archivePrompter;
    ArchiveMarkerModel(state, gameFolder, archivePrompter);
    // One entry for the model and one for the texture. An assertion, so a failed index stops the
    // test before it draws.
    ASSERT_EQ(state.Files.Game.GzpIndex().size(), 2u);
    ExpectTheRedMarkerAndItsBoxWhenSelected();
}

TEST_F(SceneView, TheLiteConfigurationDrawsTheRealModelCornerByCornerWithoutSelectionBox) {
    state.Build = Features::Lite;
    ServeMarkerModel(state, gameFolder);
    state.View.DrawRealObjects = true;
    Select(AddObject(kMarkerType, 0, 0, 0));
    LookDownAt(0, 0, 300);
    Draw();
    // The same point reads about (220, 120, 128) when the box is drawn; plain red means neither
    // box nor brightening.
    EXPECT_EQ(At(0, 0, 30), (Rgb{200, 0, 0}));
}

TEST_F(SceneView, DrawsTheBrightenedSimpleModelForASelectedObjectWithoutARealModel) {
    UseSquareModel();
    state.View.DrawRealObjects = true;
    Select(AddObject(kMarkerType, 0, 0, 0));
    LookDownAt(0, 0, 300);
    Draw();
    EXPECT_EQ(At(0, 0, 0), (Rgb{178, 148, 228}));
    // The whole list is compared, so the order counts too: first the failed read, then the
    // object's error.
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"ZipRead failed on file marker.gbs",
                                                        "Error: Object 679 has model marker but model was not found."}));
}

TEST_F(SceneView, ReportsAnEmptyModelOncePerTypeUntilTheNextMapIsOpened) {
    UseSquareModel();
    state.View.DrawRealObjects = true;
    AddObject(21, 0, 0, 0);
    // The second square spans x 150 to 250, clear of the probe at the origin. It is there so that
    // two objects of one type could each report.
    AddObject(21, 200, 0, 0);
    LookDownAt(0, 0, 300);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber) Draw();
    EXPECT_EQ(At(0, 0, 0), (Rgb{100, 40, 200})) << "drawn with its simple model";
    // Two objects over three frames give six occasions to report, yet one message is expected.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"Error: Object 21 has empty model"});
    MapOpen(state);
    Draw();
    Draw();
    // Two more frames after MapOpen raise the total from one to two, not to three: the new report
    // is again made once.
    EXPECT_EQ(sink.Messages.size(), 2u) << sink.Joined();
}

}  // namespace
}  // namespace quarnel
