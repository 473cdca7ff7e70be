// The mouse on the view panel, "Go to location..." and the renderer's menu entries; no drawing needed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>

#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/editor_fixture.h"
#include "ui/view/go_to_location_dialog.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

// Feeds mouse events to a view that is never shown and records what reaches the editing callbacks.
// Only the X of each call is kept, so the tests use distinct X values to tell events apart. The
// view is declared after the state and prompter it is built on.
class ViewMouse : public ::testing::Test {
protected:
    ViewMouse() {
        view.TerrainMove = [this](const tViewPointer& p) { terrainMoves.push_back(p.X); };
        view.ObjectPress = [this](const tViewPointer& p) { objectPresses.push_back(p.X); };
        view.ObjectDrag = [this](const tViewPointer& p) { objectDrags.push_back(p.X); };
    }

    // `button` is the button that caused the event and `held` the buttons down at that moment, as
    // Qt separates them. The event is delivered synchronously, so its effect can be checked right
    // after the call.
    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, at, button, held, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    // Qt counts the button just pressed among those held, so it is passed twice.
    void Press(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, x, y, button, button, modifiers);
    }
    // A move is caused by no button; the view can only tell a drag from `held`.
    void Move(int x, int y, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QEvent::MouseMove, x, y, Qt::NoButton, held, modifiers);
    }
    // A reference to the live camera position: tests that compare before and after have to copy it
    // first.
    const tVec3& Eye() { return view.Camera().Eye; }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    testing::ScriptedPrompter prompter;
    EditorState state{schemas, sink};
    TSceneView view{state, prompter};
    std::vector<int> terrainMoves, objectPresses, objectDrags;
};

TEST_F(ViewMouse, SlidesTheCameraInCameraModeFromThePressPoint) {
    Press(100, 100, Qt::RightButton);
    // The press alone must not move the camera; it only sets the point from which the next move is
    // measured.
    EXPECT_FLOAT_EQ(Eye()[1], 0.314f);
    Move(110, 100, Qt::RightButton);
    // Ten pixels to the right slide 300 units against the left-pointing side vector.
    EXPECT_FLOAT_EQ(Eye()[1], 0.314f - 300);
    EXPECT_FLOAT_EQ(Eye()[0], -2000);
}

TEST_F(ViewMouse, VisitorModeSlidesOneUnitPerPixel) {
    view.Settings().VisitorMode = true;
    Press(100, 100, Qt::RightButton);
    Move(110, 100, Qt::RightButton);
    // The same ten pixels that slide 300 units in camera mode slide 10 here.
    EXPECT_FLOAT_EQ(Eye()[1], 0.314f - 10);
}

TEST_F(ViewMouse, TerrainModesGetTheMoveAndFlyOnlyWithCtrl) {
    for (const tEditMode mode : {tEditMode::emHeight, tEditMode::emLight, tEditMode::emTriangle}) {
        state.Mode = mode;
        terrainMoves.clear();
        const tVec3 before = Eye();
        Press(100, 100, Qt::RightButton);
        Move(110, 100, Qt::RightButton);
        EXPECT_EQ(Eye(), before);
        // The press is reported as a terrain move too, hence 100 before 110: an edit starts where
        // the button goes down, not at the first movement.
        EXPECT_EQ(terrainMoves, (std::vector<int>{100, 110}));
        // Navigation last saw no button, so the first Ctrl move only catches up.
        Move(120, 100, Qt::RightButton, Qt::ControlModifier);
        // The move before this one brought navigation up to 120, so these ten pixels slide 300
        // units. Neither Ctrl move may reach the terrain callback, whose count stays at two.
        Move(130, 100, Qt::RightButton, Qt::ControlModifier);
        EXPECT_EQ(terrainMoves.size(), 2u);
        EXPECT_FLOAT_EQ(Eye()[1], before[1] - 300);
        // The view is shared by the three rounds. Without clearing its memory of the held button,
        // the next mode's first Ctrl move would already fly and the distance would come out wrong.
        view.Mouse() = tMouseMemory{};
    }
}

TEST_F(ViewMouse, ObjectModeGetsThePressAndDragsBeyondFourPixels) {
    state.Mode = tEditMode::emObject;
    Press(100, 100, Qt::LeftButton);
    EXPECT_EQ(objectPresses, std::vector<int>{100});
    // Four pixels on both axes is still a click; the fifth pixel on one axis, at 105, starts the
    // drag. This keeps a slightly shaky click from moving an object.
    Move(104, 96, Qt::LeftButton);
    EXPECT_TRUE(objectDrags.empty());
    Move(105, 100, Qt::LeftButton);
    EXPECT_EQ(objectDrags, std::vector<int>{105});
    // With Ctrl the press is navigation's and the move flies.
    const tVec3 before = Eye();
    Press(50, 50, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(objectPresses.size(), 1u);
    Move(60, 50, Qt::RightButton, Qt::ControlModifier);
    EXPECT_NE(Eye(), before);
    EXPECT_EQ(objectDrags.size(), 1u);
}

TEST_F(ViewMouse, GoToLocationMovesTheEyeOnlyWhenAllThreeFieldsAreNumbers) {
    TGoToLocationDlg dialog(view.Camera(), prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Go to location"));
    // The fields start at 0 and not at the camera's position, whose X is -2000.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(dialog.Field(axis)->text(), QStringLiteral("0"));
    dialog.Field(0)->setText(QStringLiteral("100"));
    dialog.Field(1)->setText(QStringLiteral("y"));
    prompter.AnswerMessage(DialogButton::Ok);
    dialog.OkClick();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Y is invalid!"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // X held a valid 100 when Y was refused, yet the eye has not moved: the fields are all checked
    // before any of them is applied.
    EXPECT_FLOAT_EQ(Eye()[0], -2000);
    dialog.Field(1)->setText(QStringLiteral("-250.5"));
    dialog.Field(2)->setText(QStringLiteral("700"));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Eye(), (tVec3{100, -250.5f, 700}));
    // Going to a location also resets the view direction, to look along the positive X axis.
    EXPECT_EQ(view.Camera().ViewDirection, (tVec3{1, 0, 0}));
}

using RendererMenu = testing::EditorWindowTest;

TEST_F(RendererMenu, EditorEntriesSwitchTheRendererSettings) {
    Start();
    tRendererSettings& settings = window->ViewPanel()->Settings();
    for (const CommandId entry :
         {CommandId::DomeColor, CommandId::SeaColor, CommandId::SeaGroundColor, CommandId::GoToLocation}) {
        EXPECT_TRUE(Entry(entry)->isEnabled()) << Entry(entry)->text().toStdString();
    }
    // Drawing the dome is on at first, so one trigger switches it off; the entries after it start
    // off and are switched on.
    Entry(CommandId::DrawDome)->trigger();
    EXPECT_FALSE(settings.DrawDome);
    Entry(CommandId::ViewTerrainMesh)->trigger();
    EXPECT_TRUE(settings.ViewTerrainMesh);
    Entry(CommandId::ViewObjectsThroughTerrain)->trigger();
    EXPECT_TRUE(settings.ViewObjectsThroughTerrain);
    Entry(CommandId::VisitorMode)->trigger();
    EXPECT_TRUE(settings.VisitorMode);
    EXPECT_EQ(Entry(CommandId::VisitorMode)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
}

TEST_F(RendererMenu, ColourEntriesStoreTheConfirmedColourOnly) {
    Start();
    tRendererSettings& settings = window->ViewPanel()->Settings();
    // Answers the colour dialog once it shows: confirms `colour`, or cancels after picking it.
    const auto answer = [](QColor colour, bool confirm) {
        // The colour dialog is modal, so trigger() returns only once it is closed. The timer has
        // to be started beforehand and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [colour, confirm] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The dialog opens with the current setting. This holds on the second call too,
            // because the cancelled first one must have left the colour unchanged.
            EXPECT_EQ(dialog->currentColor(), QColor(128, 128, 192));
            dialog->setCurrentColor(colour);
            confirm ? dialog->accept() : dialog->reject();
        });
    };
    answer(QColor(10, 20, 30), false);
    Entry(CommandId::SeaColor)->trigger();
    EXPECT_EQ(settings.SeaColour, RgbColor(128, 128, 192));
    answer(QColor(10, 20, 30), true);
    Entry(CommandId::SeaColor)->trigger();
    EXPECT_EQ(settings.SeaColour, RgbColor(10, 20, 30));
}

}  // namespace
}  // namespace quarnel
