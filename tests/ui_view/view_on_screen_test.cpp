// What the view panel shows on the screen (read back from the display, not from the view's own
// framebuffer), across the switches between the no-map picture and the map.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <memory>

#include "core/editor/editor_state.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

constexpr int kPanel = 200;
constexpr QRgb kTerrainLight = qRgb(200, 100, 50);

class ViewOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL on this platform; run under xvfb-run.";
        state.EditorReady = true;
        // A flat terrain under the whole view, in one light colour.
        TMap& map = state.Session.Terrain;
        map.SetSize(2, 2);
        map.XOffset = -5000;
        map.YOffset = -5000;
        map.Stretch = 10000;
        for (std::size_t i = 0; i < 4; ++i) {
            map.Heights[i] = 0;
            map.Light[i] = {200, 100, 50, 0};
            map.Flags[i] = 5;
        }
        view = std::make_unique<TSceneView>(state, prompter);
        view->Settings().DrawDome = false;
        view->Camera().Eye = {0, 0, 300};
        view->Camera().ViewDirection = {0, 0.01f, -1};
        view->resize(kPanel, kPanel);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) GTEST_SKIP() << "The view was never shown.";
    }

    void Open() {
        state.Session.Document.IsOpen = true;
        view->SetPictureVisible(false);
    }

    void Close() {
        state.Session.Document.IsOpen = false;
        view->SetPictureVisible(true);
    }

    // The colour at the panel's centre as the display shows it, once the window system has caught up.
    QRgb CentreOnScreen(int size) {
        QRgb centre = 0;
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(50);
            const QImage shown =
                QGuiApplication::primaryScreen()->grabWindow(view->winId(), 0, 0, size, size).toImage();
            centre = shown.pixel(size / 2, size / 2) | 0xff000000u;
            if (centre == kTerrainLight) break;
        }
        return centre;
    }

    testing::ScriptedPrompter prompter;
    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    EditorState state{schemas, sink};
    std::unique_ptr<TSceneView> view;
};

TEST_F(ViewOnScreen, ShowsTheMapAfterTheFirstOpen) {
    Open();
    EXPECT_EQ(CentreOnScreen(kPanel), kTerrainLight);
}

TEST_F(ViewOnScreen, ShowsTheMapAgainAfterAMapWasClosedAndAnotherOpened) {
    // The main window's layout resizes the panel while no map is open (its tool bars are hidden then).
    const struct {
        const char* Case;
        int SizeWhileClosed, SizeAtOpen;
    } cases[] = {{"same size", kPanel + 40, kPanel}, {"larger", kPanel + 40, kPanel + 40}, {"unchanged", kPanel, kPanel}};
    Open();
    ASSERT_EQ(CentreOnScreen(kPanel), kTerrainLight);
    for (const auto& c : cases) {
        Close();
        view->resize(c.SizeWhileClosed, c.SizeWhileClosed);
        QTest::qWait(100);
        view->resize(c.SizeAtOpen, c.SizeAtOpen);
        Open();
        EXPECT_EQ(CentreOnScreen(c.SizeAtOpen), kTerrainLight) << c.Case;
    }
}

}  // namespace
}  // namespace quarnel
