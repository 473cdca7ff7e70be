// The view after a terrain change alone: its framebuffer keeps the last frame, colours and depth, and the
// next frame draws just the pixels the change can touch, the same as a whole frame's; anything else asked
// for (a whole redraw, another camera, another size) draws the whole frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

constexpr int kPanel = 240;
// A corner of the framebuffer painted behind the view's back: a frame that keeps it drew only a part.
constexpr int kMark = 12;
constexpr GLfloat kMarkDepth = 0.25f;

class TerrainRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL context can be created on this platform; run under xvfb-run.";
        state.EditorReady = true;
        state.Session.Document.IsOpen = true;
        TMap& map = state.Session.Terrain;
        map.SetSize(40, 40);
        map.Clear();
        map.XOffset = -800;
        map.YOffset = -800;
        for (int y = 0; y < map.SizeY; ++y) {
            for (int x = 0; x < map.SizeX; ++x) {
                const std::size_t i = map.Index(x, y);
                map.Heights[i] = 60 * std::sin(x * 0.4f) * std::cos(y * 0.3f);
                map.Light[i] = {static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(6 * y), 90, 0};
            }
        }
        view = std::make_unique<TSceneView>(state, prompter);
        view->resize(kPanel, kPanel);
        view->SetPictureVisible(false);
        view->Settings().DrawDome = false;
        view->Camera().Eye = {0, -200, 2600};
        view->Camera().ViewDirection = {0, 0.1f, -1};
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()) || (view->GrabFrame(), !view->RendererReady())) {
            GTEST_SKIP() << "The view got no OpenGL context on this platform; run under xvfb-run.";
        }
        surface = view->findChild<QOpenGLWidget*>();
        ASSERT_NE(surface, nullptr);
        QObject::connect(surface, &QOpenGLWidget::frameSwapped, surface, [this] { ++frames; });
        view->TerrainReplaced();
        view->GrabFrame();
    }

    // Paints the lower left corner of the framebuffer, colour and depth, behind the view's back.
    void Mark() {
        surface->makeCurrent();
        glScissor(0, 0, kMark, kMark);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClearDepth(kMarkDepth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glDisable(GL_SCISSOR_TEST);
    }

    // Whether the framebuffer, as it is, still holds the mark.
    bool Marked() {
        surface->makeCurrent();
        std::array<GLubyte, 4> colour{};
        GLfloat depth = 0;
        glReadPixels(kMark / 2, kMark / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        glReadPixels(kMark / 2, kMark / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return colour[0] == 255 && colour[1] == 0 && colour[2] == 255 && std::abs(depth - kMarkDepth) < 1e-6f;
    }

    // The framebuffer as it is, without drawing.
    QImage Held() {
        surface->makeCurrent();
        QImage image(kPanel, kPanel, QImage::Format_RGBA8888);
        glReadPixels(0, 0, kPanel, kPanel, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image.mirrored();
    }

    // A frame after the request, on screen.
    void WaitForFrame(const std::function<void()>& request) {
        const int before = frames;
        request();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames > before; }, 10000));
    }

    // Raises a few vertices in the middle of the grid and tells the view, as a brush step does.
    void RaiseTheMiddle() {
        TMap& map = state.Session.Terrain;
        for (int y = 18; y < 22; ++y) {
            for (int x = 18; x < 22; ++x) map.Heights[map.Index(x, y)] += 150;
        }
        view->TerrainChanged({18, 18, 22, 22});
    }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    testing::ScriptedPrompter prompter;
    EditorState state{schemas, sink};
    std::unique_ptr<TSceneView> view;
    QOpenGLWidget* surface = nullptr;
    int frames = 0;
};

TEST_F(TerrainRedraw, DrawsJustWhatTheChangeTouchesAndKeepsTheRestOfTheLastFrame) {
    const QImage before = Held();
    Mark();
    RaiseTheMiddle();
    WaitForFrame([&] { view->DrawTerrainChanges(); });
    // The corner far from the change kept its colour and its depth.
    EXPECT_TRUE(Marked());
    // Everywhere else the picture is the whole frame's, and it shows the change.
    const QImage kept = Held();
    const QImage whole = view->GrabFrame();
    EXPECT_FALSE(Marked());
    int differing = 0;
    for (int y = 0; y < kPanel; ++y) {
        for (int x = 0; x < kPanel; ++x) {
            const bool mark = x < kMark && y >= kPanel - kMark;
            // The frame's alpha is that of the light colours; the colours are what shows.
            if (!mark) differing += (kept.pixel(x, y) & 0xFFFFFF) != (whole.pixel(x, y) & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(kept.copy(kMark, 0, kPanel - kMark, kPanel), before.copy(kMark, 0, kPanel - kMark, kPanel));

    // Without a change told, nothing is drawn again at all.
    Mark();
    WaitForFrame([&] { view->DrawTerrainChanges(); });
    EXPECT_TRUE(Marked());
}

TEST_F(TerrainRedraw, DrawsTheWholeFrameWhenAnythingElseAskedOrChanged) {
    const struct {
        const char* Case;
        std::function<void(TSceneView&)> Also;
    } cases[] = {
        {"a whole redraw asked for as well", [](TSceneView& v) { v.Draww(); }},
        {"the camera moved", [](TSceneView& v) { v.Camera().Eye[0] += 10; }},
        {"a setting changed", [](TSceneView& v) { v.Settings().ViewTerrainMesh = !v.Settings().ViewTerrainMesh; }},
        {"the grid built anew", [](TSceneView& v) { v.TerrainReplaced(); }},
    };
    for (const auto& c : cases) {
        Mark();
        RaiseTheMiddle();
        c.Also(*view);
        WaitForFrame([&] { view->DrawTerrainChanges(); });
        EXPECT_FALSE(Marked()) << c.Case;
    }
    // Another size: a new framebuffer, drawn whole.
    Mark();
    RaiseTheMiddle();
    view->resize(kPanel, kPanel - 20);
    WaitForFrame([&] { view->DrawTerrainChanges(); });
    EXPECT_FALSE(Marked()) << "another size";
}

}  // namespace
}  // namespace quarnel
