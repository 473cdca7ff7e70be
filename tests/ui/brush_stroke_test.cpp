// A quick stroke over the 3D view: every pointer position reported while the button is held reaches the
// brush, and a move without a button changes only the status bar.
#include <QStatusBar>
#include <QToolButton>
#include <QTest>
#include <cmath>

#include "core/view/terrain_pick.h"
#include "editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

using testing::EditorWindowTest;

class BrushStroke : public EditorWindowTest {
protected:
    void SetUp() override {
        Start();
        window->MapOpen();
        window->resize(1000, 800);
        TMap& map = window->State().Session.Terrain;
        map.SetSize(65, 65);
        map.Clear();
        std::fill(map.Heights.begin(), map.Heights.end(), 0.0f);
        map.XOffset = map.YOffset = 0;
        map.Stretch = 10;
        view = window->ViewPanel();
        view->TerrainReplaced();
        tCamera& camera = view->Camera();
        camera.Eye = {320, 320, 900};
        camera.ViewDirection = {0, 0.0001f, -1};
        camera.Up = {0, 1, 0};
        camera.Side = {-1, 0, 0};
        window->State().Tools.BrushSize = 0;
        window->State().Tools.CurrentHeight = 100;
        window->ModeButton(tEditMode::emHeight)->click();
    }

    // The vertex nearest to where the pointer at (x, y) meets the grid.
    std::size_t VertexUnder(QPoint at) const {
        const TMap& map = window->State().Session.Terrain;
        const tPickResult hit = PickTerrain(map, view->Camera(), at.x(), at.y(), view->width(), view->height(), false);
        EXPECT_TRUE(hit.Hit());
        return map.Index(static_cast<int>(std::lround(hit.GX)), static_cast<int>(std::lround(hit.GY)));
    }

    TSceneView* view = nullptr;
};

TEST_F(BrushStroke, PaintsAtEveryPointerPositionOfAQuickStroke) {
    std::vector<QPoint> path;
    const QPoint centre(view->width() / 2, view->height() / 2);
    for (int k = 0; k < 40; ++k) path.push_back(centre + QPoint(-150 + 8 * k, static_cast<int>(60 * std::sin(k * 0.4))));
    // Each step raises the terrain the next ones look at, so each vertex is picked just before its step.
    std::vector<std::size_t> vertices{VertexUnder(path.front())};
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, path.front());
    for (const QPoint& at : path) {
        vertices.push_back(VertexUnder(at));
        QTest::mouseMove(view, at);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, path.back());
    const TMap& map = window->State().Session.Terrain;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        EXPECT_GT(map.Heights[vertices[k]], 0) << "step " << k << " did not reach the brush";
    }
}

TEST_F(BrushStroke, AMoveWithoutAButtonOnlyShowsThePosition) {
    const std::vector<float> before = window->State().Session.Terrain.Heights;
    QTest::mouseMove(view, QPoint(123, 145));
    EXPECT_EQ(window->State().Session.Terrain.Heights, before);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("X=123 Y=145"));
}

}  // namespace
}  // namespace quarnel
