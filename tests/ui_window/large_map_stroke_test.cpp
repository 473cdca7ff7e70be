// Painting on the largest map the terrain format allows, in the whole editor window: every pointer
// position of a stroke reaches the brush, and the frames show the painted terrain. The time of each step
// and of a frame is printed for the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdio>

#include "core/editor/map_session.h"
#include "core/view/terrain_pick.h"
#include "ui/editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

struct tStrokeTimes {
    double Total = 0;    // ms over all steps
    double Slowest = 0;  // ms of the slowest step
};

// A left-button stroke through `path`, each move sent straight to the view and timed.
tStrokeTimes Stroke(TSceneView* view, const std::vector<QPoint>& path) {
    tStrokeTimes times;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, path.front());
    for (const QPoint& at : path) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QElapsedTimer step;
        step.start();
        QApplication::sendEvent(view, &move);
        const double ms = static_cast<double>(step.nsecsElapsed()) / 1e6;
        times.Slowest = std::max(times.Slowest, ms);
        times.Total += ms;
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, path.back());
    return times;
}

class LargeMapStroke : public testing::EditorWindowTest {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL on this platform; run under xvfb-run.";
        Start();
        if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "The window was never shown.";
        window->MapOpen();
        view = window->ViewPanel();
        MapSession& session = window->State().Session;
        TMap& map = session.Terrain;
        map.SetSize(4096, 4096);
        map.Clear();
        for (int y = 0; y < map.SizeY; ++y) {
            for (int x = 0; x < map.SizeX; ++x) {
                map.Heights[map.Index(x, y)] = 200 * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 100;
            }
        }
        session.Changed(tMapChange::Terrain());
        // High above the middle, looking down and ahead.
        tCamera& camera = view->Camera();
        camera.Eye = {0, 0, 3000};
        camera.ViewDirection = {std::cos(0.8f), 0, -std::sin(0.8f)};
        camera.Up = {std::sin(0.8f), 0, std::cos(0.8f)};
        camera.Side = {0, 1, 0};
        window->State().Tools.BrushSize = 0;
        window->State().Tools.CurrentHeight = 900;
        window->ModeButton(tEditMode::emHeight)->click();
    }

    TSceneView* view = nullptr;
};

TEST_F(LargeMapStroke, EveryStepPaintsAndTheFrameShowsIt) {
    const TMap& map = window->State().Session.Terrain;
    const QPoint from(view->width() / 2 - 200, view->height() / 2);
    std::vector<QPoint> path;
    for (int k = 0; k < 30; ++k) path.push_back(from + QPoint(13 * k, static_cast<int>(40 * std::sin(k * 0.5))));
    std::vector<std::size_t> vertices;
    for (const QPoint& at : path) {
        const tPickResult hit = PickTerrain(map, view->Camera(), at.x(), at.y(), view->width(), view->height(), false);
        ASSERT_TRUE(hit.Hit());
        vertices.push_back(map.Index(static_cast<int>(std::lround(hit.GX)), static_cast<int>(std::lround(hit.GY))));
    }
    const QImage before = view->GrabFrame();
    const tStrokeTimes small = Stroke(view, path);
    for (std::size_t k = 0; k < path.size(); ++k) EXPECT_EQ(map.Heights[vertices[k]], 900) << "position " << k;
    QElapsedTimer frame;
    frame.start();
    const QImage after = view->GrabFrame();
    const double frameMs = static_cast<double>(frame.nsecsElapsed()) / 1e6;
    EXPECT_NE(after, before);
    std::printf("4096x4096 stroke of size 0: %zu steps, %.2f ms each on average, slowest %.2f ms; a frame %.0f ms\n",
                path.size(), small.Total / static_cast<double>(path.size()), small.Slowest, frameMs);

    // The largest brush: each step raises about 16,000 vertices.
    window->State().Tools.BrushSize = 21;
    const std::vector<float> heights = map.Heights;
    const tStrokeTimes large = Stroke(view, path);
    EXPECT_NE(map.Heights, heights);
    frame.restart();
    EXPECT_NE(view->GrabFrame(), after);
    std::printf("4096x4096 stroke of size 21: %zu steps, %.2f ms each on average, slowest %.2f ms; a frame %.0f ms\n",
                path.size(), large.Total / static_cast<double>(path.size()), large.Slowest,
                static_cast<double>(frame.nsecsElapsed()) / 1e6);
}

}  // namespace
}  // namespace quarnel
