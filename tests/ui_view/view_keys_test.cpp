// The wheel and the keys on the view panel fly the camera as the drags do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

class ViewKeys : public ::testing::Test {
protected:
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(50, 50);
        QWheelEvent event(at, at, {}, QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
    const tVec3& Eye() { return view.Camera().Eye; }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    testing::ScriptedPrompter prompter;
    EditorState state{schemas, sink};
    TSceneView view{state, prompter};
};

TEST_F(ViewKeys, TheWheelMovesForwardAndBackAndShiftMakesItFiner) {
    view.Settings().DrawDome = false;
    Wheel(120);
    EXPECT_FLOAT_EQ(Eye()[0], -2000 + 300);
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(Eye()[0], -2000 + 270);
}

TEST_F(ViewKeys, ArrowKeysTurnAndPitchAndPageKeysMove) {
    view.Settings().DrawDome = false;
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(Eye()[0], -2000 + 300);
    QTest::keyClick(&view, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(Eye()[0], -2000 + 270);
    QTest::keyClick(&view, Qt::Key_Left);
    // A turn to the left: the view direction swings towards +y (the side vector points left).
    EXPECT_GT(view.Camera().ViewDirection[1], 0.09f);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_LT(view.Camera().ViewDirection[2], -0.09f);
}

}  // namespace
}  // namespace quarnel
