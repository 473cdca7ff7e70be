// Undo and redo in the editor window as a user drives it: strokes painted with the mouse on the view,
// Ctrl+Z and Ctrl+Y, and what the view shows afterwards, read back pixel by pixel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <vector>

#include "core/editor/map_session.h"
#include "core/terrain/tmap.h"
#include "ui/editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

tVec3 Minus(const tVec3& a, const tVec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
tVec3 Cross(const tVec3& a, const tVec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
tVec3 Normalised(const tVec3& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

class UndoWindow : public testing::EditorWindowTest {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL on this platform; run under xvfb-run.";
        Start();
        CreateNewMap("undo");
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "The window was never shown.";
        view = window->ViewPanel();
        if ((view->GrabFrame(), !view->RendererReady())) GTEST_SKIP() << "The view got no OpenGL context.";
        // From beyond the terrain's near edge, low over it, towards its middle: a raised stroke stands
        // against the sky behind it.
        TMap& terrain = Terrain();
        const float extent = terrain.SizeY * terrain.Stretch;
        const tVec3 middle{terrain.XOffset + terrain.SizeX / 2 * terrain.Stretch,
                           terrain.YOffset + terrain.SizeY / 2 * terrain.Stretch, 0};
        tCamera& camera = view->Camera();
        camera.Eye = {middle[0], terrain.YOffset - 0.1f * extent, 0.08f * extent};
        camera.ViewDirection = Normalised(Minus(middle, camera.Eye));
        const float up = camera.ViewDirection[2];
        camera.Up = Normalised({-up * camera.ViewDirection[0], -up * camera.ViewDirection[1],
                                1 - up * camera.ViewDirection[2]});
        camera.Side = Cross(camera.Up, camera.ViewDirection);
        window->State().Tools.BrushSize = 3;
        window->State().Tools.CurrentHeight = 400;
        Entry(CommandId::HeightMode)->trigger();
        QApplication::processEvents();
    }

    TMap& Terrain() { return window->State().Session.Terrain; }

    // A press, a drag `dx` pixels to the right and a release of the left button, as the mouse makes them.
    void Stroke(QPoint from, int dx) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (int x = 4; x <= dx; x += 4) {
            const QPoint at = from + QPoint(x, 0);
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    }

    // The keys as the user presses them in the main window, which is the active one.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), key, modifiers);
    }

    QPoint Centre() const { return {view->width() / 2, view->height() / 2}; }

    TSceneView* view = nullptr;
};

TEST_F(UndoWindow, CtrlZTakesBackAPaintedStrokeAndCtrlYPaintsItAgain) {
    const std::vector<float> before = Terrain().Heights;
    const QImage shownBefore = view->GrabFrame();

    Stroke(Centre(), 40);
    const std::vector<float> painted = Terrain().Heights;
    ASSERT_NE(painted, before) << "the stroke changed nothing";
    EXPECT_EQ(window->State().Session.History.Count(), 1) << "press to release is one step";
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo height stroke"));
    const QImage shownPainted = view->GrabFrame();
    EXPECT_NE(shownPainted, shownBefore) << "the view shows the raised terrain";

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, before);
    EXPECT_EQ(view->GrabFrame(), shownBefore) << "the view shows the old terrain at once";
    EXPECT_FALSE(Entry(CommandId::Undo)->isEnabled());
    EXPECT_EQ(Entry(CommandId::Redo)->text(), QStringLiteral("Redo height stroke"));

    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, painted);
    EXPECT_EQ(view->GrabFrame(), shownPainted);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Terrain().Heights, painted) << "nothing is left to redo";
}

TEST_F(UndoWindow, EachStrokeIsAStepOfItsOwnAndTheMenuFollowsTheHistory) {
    const std::vector<float> before = Terrain().Heights;
    Stroke(Centre() + QPoint(-60, 40), 20);
    const std::vector<float> first = Terrain().Heights;
    Stroke(Centre() + QPoint(40, 80), 20);
    ASSERT_EQ(window->State().Session.History.Count(), 2);

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, first);
    EXPECT_TRUE(Entry(CommandId::Undo)->isEnabled());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, before);
    EXPECT_FALSE(Entry(CommandId::Undo)->isEnabled());
    // A new stroke after an undo drops what could have been redone.
    Stroke(Centre(), 8);
    EXPECT_FALSE(Entry(CommandId::Redo)->isEnabled());
    EXPECT_EQ(window->State().Session.History.Count(), 1);
}

TEST_F(UndoWindow, AModeChangeOrALostFocusEndsAStrokeWhoseButtonIsStillDown) {
    const std::vector<float> before = Terrain().Heights;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Centre());
    ASSERT_NE(Terrain().Heights, before);
    Entry(CommandId::LightMode)->trigger();
    EXPECT_EQ(window->State().Session.History.Count(), 1);
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo height stroke"));

    Entry(CommandId::HeightMode)->trigger();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Centre() + QPoint(0, 60));
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &lost);
    EXPECT_EQ(window->State().Session.History.Count(), 2);
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, before);
}

}  // namespace
}  // namespace quarnel
