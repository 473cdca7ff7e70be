// Undo and redo in the editor window as a user drives it: strokes painted with the mouse on the view,
// Ctrl+Z and Ctrl+Y, and what the view shows afterwards, read back pixel by pixel.
#include <gtest/gtest.h>

#include <QAction>
#include <QFocusEvent>
#include <QImage>
#include <vector>

#include "core/editor/map_session.h"
#include "window_user.h"

namespace quarnel {
namespace {

// Drives the real editor window and checks three records of an edit against each other: the
// terrain's heights, the session's history and the Undo and Redo menu entries, with the rendered
// frame as a fourth in the first test. SetUp gives each test a new map in height mode and a fixed
// camera, so frames grabbed before and after an edit can be compared exactly. Tests copy the
// heights before each change, since Terrain() returns a reference to the live map.
class UndoWindow : public testing::WindowUser {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, so no test uses `view` while it is
        // still null.
        if (!StartWithView()) GTEST_SKIP() << "No OpenGL view on this platform; run under xvfb-run.";
        CreateNewMap("undo");
        // Needs the map to exist: the eye and direction are worked out from its size, stretch and
        // offsets.
        LookAcrossTheTerrain(0.08f);
        window->State().Tools.BrushSize = 3;
        window->State().Tools.CurrentHeight = 400;
        Entry(CommandId::HeightMode)->trigger();
        QApplication::processEvents();
    }
};

TEST_F(UndoWindow, CtrlZTakesBackAPaintedStrokeAndCtrlYPaintsItAgain) {
    const std::vector<float> before = Terrain().Heights;
    const QImage shownBefore = view->GrabFrame();

    // 40 pixels make ten moves of 4 between press and release, yet the history must grow by one.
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
    // Heights equal to `painted` also show that this chord did not act as a plain Ctrl+Z, which
    // would bring back `before`.
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Terrain().Heights, painted) << "nothing is left to redo";
}

TEST_F(UndoWindow, EachStrokeIsAStepOfItsOwnAndTheMenuFollowsTheHistory) {
    const std::vector<float> before = Terrain().Heights;
    Stroke(Centre() + QPoint(-60, 40), 20);
    // The state between the strokes, which a single undo must restore.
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
    // Two steps were undone and one painted, so keeping the old ones would give 3.
    EXPECT_EQ(window->State().Session.History.Count(), 1);
}

TEST_F(UndoWindow, AModeChangeOrALostFocusEndsAStrokeWhoseButtonIsStillDown) {
    const std::vector<float> before = Terrain().Heights;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Centre());
    ASSERT_NE(Terrain().Heights, before);
    // No release is sent, so the trigger itself has to close the stroke, and the step keeps its
    // height label although the mode is now light.
    Entry(CommandId::LightMode)->trigger();
    EXPECT_EQ(window->State().Session.History.Count(), 1);
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo height stroke"));

    Entry(CommandId::HeightMode)->trigger();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Centre() + QPoint(0, 60));
    // Sent straight to the view, so the test doesn't depend on the platform moving the focus.
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(view, &lost);
    EXPECT_EQ(window->State().Session.History.Count(), 2);
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Terrain().Heights, before);
}

}  // namespace
}  // namespace quarnel
