// Object editing on the drawn view: clicks and drags on the GL panel, the property panel's fields and
// the pop-up menu, as a user meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QLabel>
#include <algorithm>
#include <memory>

#include "core/models/map_obj_reader.h"
#include "core/objects/object_leaves.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/objects/object_editing.h"
#include "ui/objects/object_panel.h"
#include "ui/shell/command_runner.h"
#include "ui/shell/main_menus.h"
#include "ui/shell/menu_layout.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

// Width and height of the view in pixels; the click positions and the distances dragged are worked
// out for this size.
constexpr int kPanel = 240;

// A flat square of one colour, 100 wide, seen from above; every type uses it.
constexpr const char* kSquareModel =
    "[Square]\n<Objects>\nAll\n<Colors>\n100,40,200\n<Vertices>\n-50,-50,0,0\n50,-50,0,0\n50,50,0,0\n"
    "-50,50,0,0\n<Triangles>\n0,1,2\n0,2,3\n";

// Lets object editing run without any sound output.
class SilentPlayer : public SoundPlayer {
public:
    void PlayLooped(const std::string&) override {}
    void StopAll() override {}
};

// Builds the parts of the editor that object editing needs, with no main form: a state with an
// open document, the menus, the view and the property panel, joined by TObjectEditing. The tests
// then work through real widgets and compare the tree, the fields and the drawn pixels.
class ObjectEditingView : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, so it has
        // to cope with a window and an editor that were never created.
        if (!TSceneView::OpenGLAvailable()) GTEST_SKIP() << "No OpenGL context; run under xvfb-run.";
        state.EditorReady = true;
        state.Session.Document.IsOpen = true;
        state.Mode = tEditMode::emObject;
        state.Session.WorldRoot = NewTree("Map data", schemas.WorldDTD, sink);
        AddNode(HandleOf(state.Session.WorldRoot.get()), "<Objects>");
        // A 100-wide grid of 3 x 3 vertices around the origin at height 0.
        TMap& map = state.Session.Terrain;
        map.SetSize(3, 3);
        map.Clear();
        map.XOffset = -100;
        map.YOffset = -100;
        map.Stretch = 100;
        std::fill(map.Heights.begin(), map.Heights.end(), 0.0f);
        ParseMapObj(kSquareModel, state.Files.SimpleModels, prompter);

        window = std::make_unique<QMainWindow>();
        menus = std::make_unique<MainMenus>(window.get());
        BuildMainMenus(*menus, window->menuBar(), Features::Full);
        // The view and the panel have no smart pointer: the layout gives them to `column`, and the
        // window takes that as its central widget, so they are deleted with the window.
        view = new TSceneView(state, prompter);
        // A fixed size keeps the layout from stretching the view, which would shift the pixel
        // positions the tests click on.
        view->setFixedSize(kPanel, kPanel);
        view->SetPictureVisible(false);
        view->Settings().DrawDome = false;
        panel = new TObjectPanel;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(view);
        layout->addWidget(panel);
        window->setCentralWidget(column);
        // Closes the undo step when the mouse gesture ends, so that the moves of one drag are
        // undone together.
        view->GestureEnded = [this] { state.Session.CloseOpenStep(); };
        // Created last, since it takes references to the state, view, panel, menus and window, all
        // of which have to exist by now.
        editing = std::make_unique<TObjectEditing>(state, *view, *panel, *menus, runner, prompter, player, *window);
        window->show();
        // The comma expression draws a frame before asking whether the renderer is ready; asking
        // without having drawn could skip the test needlessly.
        if (!QTest::qWaitForWindowExposed(window.get()) || (view->GrabFrame(), !view->RendererReady())) {
            GTEST_SKIP() << "The view got no OpenGL context; run under xvfb-run.";
        }
        // Straight down on the origin from 600: the panel's centre is (0, 0).
        view->Camera().Eye = {0, 0, 600};
        view->Camera().ViewDirection = {0, 0.0001f, -1};
        view->Camera().Up = {0, 1, 0};
        view->Camera().Side = {-1, 0, 0};  // the side vector points left: the panel's x runs along +x
    }

    void TearDown() override {
        // The editing object refers to the view and the panel, so it has to go before the window
        // deletes them.
        editing.reset();
        window.reset();
    }

    QImage Frame() { return view->GrabFrame(); }
    // Accepts the model's colour of 100, 40, 200 or anything brighter in each channel. The upper
    // bound on red keeps white and other pale pixels from passing.
    static bool Purple(QRgb pixel) { return qRed(pixel) >= 100 && qGreen(pixel) >= 40 && qBlue(pixel) >= 200 && qRed(pixel) < 200; }
    QString FieldText(tPanelField field) const { return panel->FieldWidget(field)->text(); }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    testing::ScriptedPrompter prompter;
    SilentPlayer player;
    EditorState state{schemas, sink};
    CommandRunner runner{prompter};
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<MainMenus> menus;
    TSceneView* view = nullptr;
    TObjectPanel* panel = nullptr;
    std::unique_ptr<TObjectEditing> editing;
};

// The pixel that looks straight at the world origin, where the tests place their objects.
const QPoint kCentre(kPanel / 2, kPanel / 2);

TEST_F(ObjectEditingView, ALeftClickOnAnObjectSelectsItBrightenedAndFillsTheFields) {
    tNode* object = nullptr;
    // CreateObject puts the new object at the pop-up position, so this has to be set first.
    editing->Editor().SetPopupPosition({0, 0, 0});
    object = editing->Editor().CreateObject(1004, -1);
    // Lets go of the new object, so that the click below has a selection to make and `before`
    // shows the unselected colour.
    editing->Editor().ClearMapObject();
    const QRgb before = Frame().pixel(kCentre);
    ASSERT_TRUE(Purple(before)) << std::hex << before;
    EXPECT_FALSE(panel->FieldWidget(tPanelField::X)->isEnabled());

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, kCentre);
    EXPECT_EQ(editing->Editor().SelectedNode(), object);
    EXPECT_TRUE(panel->FieldWidget(tPanelField::X)->isEnabled());
    EXPECT_EQ(FieldText(tPanelField::Type), "1004");
    // The selected object is drawn brighter.
    const QRgb selected = Frame().pixel(kCentre);
    EXPECT_NE(selected, before);
    // The sum of the channels is compared, because lighting decides the exact values and only the
    // gain in brightness is the rule.
    EXPECT_GT(qRed(selected) + qGreen(selected) + qBlue(selected), qRed(before) + qGreen(before) + qBlue(before));

    // A click beside the terrain and the object lets go of it.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(editing->Editor().Selected());
    // The pixel has to return to exactly its earlier colour, which shows that the highlight is
    // gone and the object has stayed in place.
    EXPECT_EQ(Frame().pixel(kCentre), before);
}

TEST_F(ObjectEditingView, DraggingAnObjectMovesItAndItsFieldsAndUndoPutsItBack) {
    editing->Editor().SetPopupPosition({0, 0, 0});
    tNode* object = editing->Editor().CreateObject(1004, -1);
    // The press is on the object itself; the 20 pixels that follow are well past the four that
    // still count as a click.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, kCentre);
    QTest::mouseMove(view, kCentre + QPoint(20, 0));
    // A move with the button held: Qt's test move carries no buttons, so send it as the view gets it.
    QMouseEvent move(QEvent::MouseMove, QPointF(kCentre + QPoint(20, 0)), view->mapToGlobal(QPointF(kCentre + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, kCentre + QPoint(20, 0));
    const float x = GetSingle(GetLeaf(HandleOf(object), "X"));
    // 20 pixels from 600 up are about 64 units, still on the terrain.
    EXPECT_GT(x, 40);
    // The range leaves room for differences in projection, while its upper end stays below 100,
    // where the terrain stops.
    EXPECT_LT(x, 90);
    // The terrain is flat at height 0, so a drag along it must not lift the object.
    EXPECT_EQ(GetSingle(GetLeaf(HandleOf(object), "Z")), 0.0f);
    EXPECT_EQ(FieldText(tPanelField::X).toStdString(), FormatSingle(x));
    ASSERT_TRUE(state.Session.History.CanUndo());
    EXPECT_EQ(state.Session.History.UndoCaption(), "Move object");
    // One undo has to bring back the starting position, so the whole drag forms a single step. The
    // field is checked as well because undo changes the tree, and the panel must follow.
    state.Session.Undo();
    EXPECT_EQ(GetSingle(GetLeaf(HandleOf(object), "X")), 0.0f);
    EXPECT_EQ(FieldText(tPanelField::X).toStdString(), FormatSingle(0));
}

TEST_F(ObjectEditingView, ARightClickOpensThePopUpWithTheCopyItemForTheObjectUnderThePointer) {
    editing->Editor().SetPopupPosition({0, 0, 0});
    editing->Editor().CreateObject(1004, -1);
    QMenu* popup = menus->Menu(MenuId::ObjectPopup);
    bool shown = false;
    QString copyCaption;
    bool deleteEnabled = false;
    // The pop-up may keep control until it closes, so the timer is queued before the click. It
    // copies what the menu shows while it is open and then closes it; the checks come afterwards.
    QTimer::singleShot(0, popup, [&] {
        shown = popup->isVisible();
        copyCaption = menus->Action(CommandId::CopyLastObject)->text();
        deleteEnabled = menus->Action(CommandId::DeleteObjectUnderCursor)->isEnabled();
        popup->close();
    });
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, kCentre);
    // Gives the timer a chance to run in case the click returned while the menu was still open.
    QTest::qWait(50);
    EXPECT_TRUE(shown);
    EXPECT_EQ(copyCaption, "Create copy of this object");
    EXPECT_TRUE(deleteEnabled);

    // "Copy last object here" puts a copy on it; "Delete object under cursor" removes the selected one.
    menus->Action(CommandId::CopyLastObject)->trigger();
    // The create call made one object and the copy makes two; the delete below has to remove just
    // one of them.
    EXPECT_EQ(ObjectNodes(state.Session.WorldRoot.get()).size(), 2u);
    menus->Action(CommandId::DeleteObjectUnderCursor)->trigger();
    EXPECT_EQ(ObjectNodes(state.Session.WorldRoot.get()).size(), 1u);
}

TEST_F(ObjectEditingView, ScaleIsCheckedAndTypedAndMoreAddsLighting) {
    editing->Editor().SetPopupPosition({0, 0, 0});
    tNode* object = editing->Editor().CreateObject(1004, -1);
    // Checking the box is what creates the Scale leaf and enables its field; the leaf has to exist
    // before its value is read below.
    QTest::mouseClick(panel->CheckWidget(tPanelCheck::Scale), Qt::LeftButton);
    ASSERT_TRUE(HasLeaf(HandleOf(object), "Scale"));
    QLineEdit* scale = panel->FieldWidget(tPanelField::Scale);
    ASSERT_TRUE(scale->isEnabled());
    // Typing replaces selected text; without this the "2" would be inserted into the value already
    // there.
    scale->selectAll();
    QTest::keyClicks(scale, "2");
    // Each keystroke is written to the leaf at once. Return is not needed to store the value, only
    // to end the undo step.
    EXPECT_EQ(GetSingle(GetLeaf(HandleOf(object), "Scale")), 2.0f);
    // Return ends the field's step: the Edit menu can name it.
    QTest::keyClick(scale, Qt::Key_Return);
    EXPECT_EQ(state.Session.History.UndoCaption(), "Edit object");
    editing->ShowMoreMenu();
    QMenu* more = editing->MoreMenu();
    // ShowMoreMenu() returns with the menu still open, so it can be inspected here without a
    // timer.
    ASSERT_TRUE(more->isVisible());
    QAction* lighting = menus->Action(CommandId::PropertyLighting);
    EXPECT_EQ(lighting->text(), "&Lighting");
    // The check mark tells whether the object has the property: it is off here because no lighting
    // leaf has been added yet.
    EXPECT_FALSE(lighting->isChecked());
    more->close();
    lighting->trigger();
    // Triggering the entry adds the leaves with a default, so the first light component reads 1
    // before anything has been typed.
    EXPECT_EQ(GetSingle(GetLeaf(HandleOf(object), "LightColor 0")), 1.0f);
    // The group's label and fields are on the panel from x = 540.
    const auto labels = panel->findChildren<QLabel*>();
    // The panel has many labels, so the group is found by its caption; the assertion below has to
    // come before the iterator is used.
    const auto found = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Lighting"; });
    ASSERT_NE(found, labels.end());
    EXPECT_TRUE((*found)->isVisible());
    EXPECT_EQ((*found)->x(), 540);
    EXPECT_EQ((*found)->y(), 26);
}

}  // namespace
}  // namespace quarnel
