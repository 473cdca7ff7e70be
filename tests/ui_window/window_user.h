#pragma once
// The editor window with a real view, driven as a user drives it: the mouse on the view, the keys in
// the active window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "core/terrain/tmap.h"
#include "ui/editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel::testing {

class WindowUser : public EditorWindowTest {
protected:
    // Starts the editor; false (and the test skips) where the view can get no GL context.
    bool StartWithView() {
        if (!TSceneView::OpenGLAvailable()) return false;
        Start();
        if (!QTest::qWaitForWindowExposed(window.get())) return false;
        view = window->ViewPanel();
        view->GrabFrame();
        return view->RendererReady();
    }

    TMap& Terrain() { return window->State().Session.Terrain; }
    QPoint Centre() const { return {view->width() / 2, view->height() / 2}; }

    // From beyond the terrain's near edge, `height` times its depth above it, towards its middle: a raised
    // stroke stands against the sky behind it.
    void LookAcrossTheTerrain(float height) {
        const TMap& terrain = Terrain();
        const float extent = terrain.SizeY * terrain.Stretch;
        const tVec3 middle{terrain.XOffset + terrain.SizeX / 2 * terrain.Stretch,
                           terrain.YOffset + terrain.SizeY / 2 * terrain.Stretch, 0};
        tCamera& camera = view->Camera();
        camera.Eye = {middle[0], terrain.YOffset - 0.1f * extent, height * extent};
        camera.ViewDirection = Normalised({middle[0] - camera.Eye[0], middle[1] - camera.Eye[1], -camera.Eye[2]});
        const tVec3& d = camera.ViewDirection;
        camera.Up = Normalised({-d[2] * d[0], -d[2] * d[1], 1 - d[2] * d[2]});
        const tVec3& u = camera.Up;
        camera.Side = {u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]};
    }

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

    // A key as the user presses it in the main window, which is the active one.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), key, modifiers);
    }

    TSceneView* view = nullptr;

private:
    static tVec3 Normalised(const tVec3& v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return {v[0] / length, v[1] / length, v[2] / length};
    }
};

}  // namespace quarnel::testing
