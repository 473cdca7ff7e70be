// The terrain drawn from the arrays kept between frames, culled to the frustum, gives the pixels of the
// frame built the straightforward way, for random cameras, after brush strokes, with buffer objects and
// with client arrays, in both build configurations, and with memory budgets that make the view drop bands
// and build them again, between frames and within one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <memory>
#include <random>

#include "core/terrain/brushes.h"
#include "core/view/mesh_texture.h"
#include "core/view/scene_frame.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/gl_textures.h"
#include "ui/view/terrain_buffers.h"

namespace quarnel {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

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

}  // namespace
}  // namespace quarnel
