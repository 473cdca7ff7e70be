// The terrain drawn from the arrays kept between frames, culled to the frustum, gives the pixels of the
// frame built the straightforward way, for random cameras, after brush strokes, with buffer objects and
// with client arrays, in both build configurations, and with memory budgets that make the view drop bands
// and build them again, between frames and within one.
//
// A frame after terrain changes alone draws just the rectangle the changes can touch and keeps the rest
// of the last frame: the picture is that of a whole frame built from scratch, pixel for pixel and in
// depth, for random cameras (some right above the terrain, some in visitor mode), strokes that raise and
// lower the terrain, paint its colours and change its triangles, several between two frames, at the
// view's edges and under the eye, blocks that go up and down again, with the dome, the sea, the mesh,
// objects (left out where they cannot reach the pixels drawn) and paths, with buffer objects and client
// arrays, and with budgets that make the view build bands again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/models/map_obj_reader.h"
#include "core/terrain/brushes.h"
#include "core/view/mesh_texture.h"
#include "core/view/scene_frame.h"
#include "core/view/scene_test_trees.h"
#include "core/view/terrain_pick.h"
#include "support/scripted_prompter.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/gl_textures.h"
#include "ui/view/terrain_buffers.h"

namespace quarnel {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A flat square of one colour, 100 wide, for every object type.
constexpr const char* kSquareModel =
    "[Square]\n<Objects>\nAll\n<Colors>\n100,40,200\n<Vertices>\n-50,-50,0,0\n50,-50,0,0\n50,50,0,0\n"
    "-50,50,0,0\n<Triangles>\n0,1,2\n0,2,3\n";

class TerrainChunkPixels : public ::testing::Test {
protected:
    void SetUp() override {
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) GTEST_SKIP() << "No OpenGL context; run under xvfb-run.";
        framebuffer = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, QOpenGLFramebufferObject::Depth);
        if (!framebuffer->isValid()) GTEST_SKIP() << "No framebuffer object.";
        framebuffer->bind();
        glViewport(0, 0, kWidth, kHeight);
        glShadeModel(GL_SMOOTH);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glDepthFunc(GL_LEQUAL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        meshTexture = MakeTexture(PlanGeneratedTexture(kMeshTextureSize, kMeshTextureSize, tTextureFormat::RGBA,
                                                       kTextureGenerated, GenerateMeshTexture));
        std::mt19937 random(41);
        std::uniform_real_distribution<float> unit(0, 1);
        map.SetSize(181, 157);
        map.Clear();
        for (int y = 0; y < map.SizeY; ++y) {
            for (int x = 0; x < map.SizeX; ++x) {
                const std::size_t i = map.Index(x, y);
                map.Heights[i] = 300 * std::sin(x * 0.09f) * std::cos(y * 0.06f) + 40 * unit(random);
                map.Light[i] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                static_cast<std::uint8_t>(random()), 0};
                map.Flags[i] = static_cast<std::uint8_t>(random() % 9 == 0 ? random() : kFullCell);
            }
        }
    }

    QImage Frame(const tCamera& camera, Features features, tTerrainBuffers* cached, bool terrain = true) {
        tFrameInputs in;
        in.Map = terrain ? &map : nullptr;
        in.Camera = &camera;
        in.PanelWidth = kWidth;
        in.PanelHeight = kHeight;
        in.Settings = &settings;
        in.FeatureSet = features;
        in.TerrainArrays = cached == nullptr;
        DrawSceneFrame(BuildFrame(in), map, meshTexture, textures, features, cached);
        return framebuffer->toImage();
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    std::uint32_t meshTexture = 0;
    tTextureList textures;
    tRendererSettings settings;
    TMap map;
};

TEST_F(TerrainChunkPixels, AreThoseOfTheFrameBuiltFromScratch) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1, 1);
    tToolValues tools;
    tools.BrushSize = 4;
    tools.CurrentHeight = 900;
    int differentViews = 0;
    // Unbounded; room for a few bands; room for none (every band built again for each pass).
    for (const auto& [bufferObjects, budget] :
         {std::pair{true, tTerrainChunks::kDefaultBudget}, std::pair{false, tTerrainChunks::kDefaultBudget},
          std::pair{true, std::size_t{150'000}}, std::pair{false, std::size_t{1}}, std::pair{true, std::size_t{1}}}) {
        tTerrainBuffers cached(bufferObjects, budget);
        for (int view = 0; view < 24; ++view) {
            const Features features = view % 2 ? Features::Lite : Features::Full;
            settings.ViewTerrainMesh = view % 3 == 0;
            settings.DrawDome = view % 4 == 0;
            tCamera camera;
            camera.Eye = {4000 * unit(random), 3500 * unit(random), 200 + 1500 * (unit(random) + 1)};
            const float yaw = 3.2f * unit(random), pitch = -0.2f - 0.5f * (unit(random) + 1);
            camera.ViewDirection = {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
            // A stroke of the height brush and one of the triangle brush, told as the window tells them.
            const float gx = 180 * (unit(random) + 1) / 2, gy = 156 * (unit(random) + 1) / 2;
            cached.Changed(EditTerrain(map, tools, gx, gy).Touched);
            cached.Changed(PaintTriangles(map, tTriangleTool::Triangle, 2, gy * 0.7f, gx * 0.8f, view % 2 == 0));
            const QImage want = Frame(camera, features, nullptr);
            const QImage got = Frame(camera, features, &cached);
            ASSERT_EQ(got, want) << "view " << view << (bufferObjects ? " with buffer objects" : " with client arrays")
                                 << ", budget " << budget;
            if (budget < tTerrainChunks::kDefaultBudget) {
                EXPECT_LE(cached.HeldBytes(), std::max<std::size_t>(budget, 100'000));
            }
            // The view shows terrain, so the comparison means something.
            differentViews += want != Frame(camera, features, nullptr, false);
        }
        cached.ContextLost();
    }
    EXPECT_GT(differentViews, 70);
}

// Frames that may keep the last one's pixels: a second framebuffer for the frames from scratch, and
// objects and paths in the scene.
class PartialFramePixels : public TerrainChunkPixels {
protected:
    void SetUp() override {
        TerrainChunkPixels::SetUp();
        if (IsSkipped()) return;
        scratch = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, QOpenGLFramebufferObject::Depth);
        if (!scratch->isValid()) GTEST_SKIP() << "No framebuffer object.";
        std::mt19937 random(43);
        std::uniform_real_distribution<float> unit(0, 1);
        ParseMapObj(kSquareModel, models, prompter);
        // Objects all over the ground, in it and above it, one selected; every fifth a path marker.
        for (int k = 0; k < 200; ++k) {
            testing::ObjectLeaves object;
            object.Type = k % 5 == 0 ? 1052 : 10 + k;
            object.TeamID = k / 5;
            object.X = map.XOffset + unit(random) * static_cast<float>(map.SizeX - 1) * map.Stretch;
            object.Y = map.YOffset + unit(random) * static_cast<float>(map.SizeY - 1) * map.Stretch;
            object.Z = 300 * unit(random) - 50;
            object.Angle = 360 * unit(random);
            tNode* node = trees.Add(trees.World, object);
            if (k == 7) selected = node;
        }
    }

    tFrame Scene(const tCamera& camera, bool arrays) const {
        tFrameInputs in;
        in.Map = &map;
        in.Camera = &camera;
        in.PanelWidth = kWidth;
        in.PanelHeight = kHeight;
        in.Settings = &settings;
        in.FeatureSet = features;
        in.WorldRoot = trees.World.get();
        in.SelectedNode = selected;
        in.SimpleModels = &models;
        in.TerrainArrays = arrays;
        return BuildFrame(in);
    }

    // The frame drawn into the kept framebuffer: whole, or (keepsLast) just what the terrain changes need.
    std::optional<tPixelRect> DrawKept(const tCamera& camera, tTerrainBuffers& cached, bool keepsLast) {
        framebuffer->bind();
        const tFrame frame = Scene(camera, false);
        const std::optional<tPixelRect> within = TerrainDamage(frame, map, cached, keepsLast);
        DrawSceneFrame(frame, map, meshTexture, textures, features, &cached, within ? &*within : nullptr);
        return within;
    }

    // The straightforward frame from scratch: arrays built for it, nothing kept.
    void DrawScratch(const tCamera& camera) {
        scratch->bind();
        DrawSceneFrame(Scene(camera, true), map, meshTexture, textures, features);
    }

    // A block of the grid, wider than a chunk, at one new height (as a command may write), so that its
    // chunks' height ranges lose the old heights.
    tGridRegion MoveBlock(float x, float y, float height) {
        const int x0 = std::clamp(static_cast<int>(x) - 40, 0, map.SizeX - 1), y0 = std::clamp(static_cast<int>(y) - 10, 0, map.SizeY - 1);
        const tGridRegion block{x0, y0, std::min(x0 + 90, map.SizeX), std::min(y0 + 20, map.SizeY)};
        for (int j = block.Y0; j < block.Y1; ++j) {
            for (int i = block.X0; i < block.X1; ++i) map.Heights[map.Index(i, j)] = height;
        }
        return block;
    }

    static std::vector<float> Depth(QOpenGLFramebufferObject& from) {
        from.bind();
        std::vector<float> depth(static_cast<std::size_t>(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return depth;
    }

    std::unique_ptr<QOpenGLFramebufferObject> scratch;
    Features features = Features::Full;
    testing::ScriptedPrompter prompter;
    tSimpleModels models;
    testing::SceneTrees trees;
    const tNode* selected = nullptr;
};

TEST_F(PartialFramePixels, AreThoseOfAWholeFrameFromScratch) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int partial = 0, changedInside = 0, frames = 0;
    for (const auto& [bufferObjects, budget] :
         {std::pair{true, tTerrainChunks::kDefaultBudget}, std::pair{false, tTerrainChunks::kDefaultBudget},
          std::pair{true, std::size_t{150'000}}, std::pair{false, std::size_t{1}}}) {
        tTerrainBuffers cached(bufferObjects, budget);
        for (int view = 0; view < 16; ++view) {
            features = view % 5 == 4 ? Features::Lite : Features::Full;
            settings.DrawDome = view % 2 == 0;
            settings.ViewTerrainMesh = view % 3 == 0;
            settings.VisitorMode = view % 4 == 1;
            settings.ViewObjectsThroughTerrain = view % 7 == 3;
            // From high above, or just above the ground looking along it; far above where a block goes up
            // and down.
            const bool low = view % 3 == 2 && view % 4 != 0, far = view % 4 == 0;
            const float gx = 20 + static_cast<float>(map.SizeX - 40) * unit(random);
            const float gy = 20 + static_cast<float>(map.SizeY - 40) * unit(random);
            const float ground = map.Heights[map.Index(static_cast<int>(gx), static_cast<int>(gy))];
            tCamera camera;
            camera.Eye = {map.XOffset + gx * map.Stretch, map.YOffset + gy * map.Stretch,
                          low ? ground + 60 + 200 * unit(random) : (far ? 6000 : 600) + 2500 * unit(random)};
            const float yaw = 6.3f * unit(random);
            const float pitch = low ? -0.1f - 0.4f * unit(random) : (far ? -1.0f : -0.3f) - (far ? 0.5f : 1.1f) * unit(random);
            camera.ViewDirection = {std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
            DrawKept(camera, cached, false);
            // A block in view that goes up high and down again: the old heights are gone from its chunks.
            const tPickResult blockAt = PickTerrain(map, camera, kWidth / 2, kHeight / 2, kWidth, kHeight, false);
            for (int step = 0; step < 4; ++step) {
                const QImage before = framebuffer->toImage();
                if (blockAt.Hit() && far && step % 2 == 0) {
                    cached.Changed(MoveBlock(blockAt.GX, blockAt.GY, step < 2 ? 1500.0f : -300.0f));
                }
                // A few strokes between two frames: the height brush up and down, the colour brush, the
                // triangle brush; some under the eye, some anywhere (also where the view's edges cross).
                const int strokes = 1 + static_cast<int>(random() % 3);
                for (int k = 0; k < strokes; ++k) {
                    tToolValues tools;
                    tools.BrushSize = static_cast<float>(random() % 8);
                    tools.CurrentHeight = random() % 2 ? 900 : -300;
                    tools.BrushColor = static_cast<std::uint32_t>(random());
                    // Under the eye, under a pixel at the view's edge, under any pixel, anywhere.
                    float sx = static_cast<float>(map.SizeX - 1) * unit(random), sy = static_cast<float>(map.SizeY - 1) * unit(random);
                    const int where = static_cast<int>(random() % 4);
                    if (where == 0) {
                        sx = gx + 6 * unit(random) - 3;
                        sy = gy + 6 * unit(random) - 3;
                    } else if (where < 3) {
                        int px = static_cast<int>(random() % kWidth), py = static_cast<int>(random() % kHeight);
                        if (where == 1) {
                            const int edge = static_cast<int>(random() % 4), in = static_cast<int>(random() % 4);
                            if (edge < 2) px = edge == 0 ? in : kWidth - 1 - in;
                            if (edge >= 2) py = edge == 2 ? in : kHeight - 1 - in;
                        }
                        const tPickResult hit = PickTerrain(map, camera, px, py, kWidth, kHeight, false);
                        if (hit.Hit()) sx = hit.GX, sy = hit.GY;
                    }
                    switch (random() % 4) {
                        case 0:
                        case 1: cached.Changed(EditTerrain(map, tools, sx, sy).Touched); break;
                        case 2: cached.Changed(PaintTerrain(map, tools, sx, sy).Touched); break;
                        default:
                            cached.Changed(PaintTriangles(map, tTriangleTool::Triangle, tools.BrushSize, sx, sy, k % 2 == 0));
                            break;
                    }
                }
                const std::optional<tPixelRect> within = DrawKept(camera, cached, true);
                DrawScratch(camera);
                const QImage got = framebuffer->toImage(), want = scratch->toImage();
                ASSERT_EQ(got, want) << "view " << view << " step " << step
                                     << (bufferObjects ? " with buffer objects" : " with client arrays") << ", budget "
                                     << budget;
                ASSERT_EQ(Depth(*framebuffer), Depth(*scratch)) << "view " << view << " step " << step;
                ++frames;
                if (within) {
                    ++partial;
                    changedInside += got != before;
                }
            }
        }
        cached.ContextLost();
    }
    // Many frames drew a part, and many of those parts showed a change.
    EXPECT_GT(partial, frames / 3);
    EXPECT_GT(changedInside, partial / 4);
}

}  // namespace
}  // namespace quarnel
