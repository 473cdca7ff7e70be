/*
 * Drives the object editor through a fake panel and checks how its changes are cut into undo steps
 * and what undo leaves selected. Changes go from the editor into the session's tree and history;
 * the tests then read step captions, leaves and panel fields. Drags and keystrokes gather in an
 * open step until it is closed, while commands such as creating or deleting show up as steps at
 * once. Undo has to bring back the very same nodes, since the editor and the tests hold plain
 * pointers to them.
 */
#include "core/objects/object_editor.h"

#include "core/objects/object_leaves.h"
#include "object_fixture.h"

namespace quarnel {
namespace {

using testing::FakePanel;
using testing::ObjectFixture;

struct ObjectUndo : ObjectFixture {
    std::unique_ptr<EditorState> state = MakeState();
    FakePanel panel;
    // Declared after the state and the panel it refers to, so it is destroyed first and its groups
    // can still leave the panel's list.
    ObjectEditor editor{*state, panel};
    MapSession& session = state->Session;
    // Looked up anew on each call, because a test may replace the whole tree.
    tNode* root() { return session.WorldRoot.get(); }
    int ObjectCount() { return CountNodes(GetNode(HandleOf(root()), "<Objects>")); }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int i = 0; i < session.History.Count(); ++i) captions.push_back(session.History.Step(i).Caption());
        return captions;
    }
};

tCamera Looking(tVec3 eye, tVec3 direction) {
    tCamera camera;
    camera.Eye = eye;
    camera.ViewDirection = direction;
    return camera;
}
// The middle of the panel, so the ray under the pointer runs along the camera's view direction and
// tests can aim with the camera alone.
tObjectPointer Left() { return tObjectPointer{.X = 50, .Y = 50, .Left = true, .PanelWidth = 100, .PanelHeight = 100}; }

TEST_F(ObjectUndo, ADragFromPressToReleaseIsOneStepAndTheSelectionFollowsIt) {
    tNode* object = AddObject(root(), 1, 500, 500, 0);
    // True marks the press, which picks the object straight ahead; the calls with false are moves
    // with the button held.
    editor.EditObjects(true, Left(), Looking({500, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(editor.SelectedNode(), object);
    // Looking straight down puts the ground point below the eye, so the object goes to (300, 300)
    // and then to (200, 250).
    editor.EditObjects(false, Left(), Looking({300, 300, 900}, {0, 0, -1}));
    editor.EditObjects(false, Left(), Looking({200, 250, 900}, {0, 0, -1}));
    session.CloseOpenStep();  // the release
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Move object"}));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Single(object, "X"), 500.0f);
    // Still selected, and the fields show the old place and act on the node.
    EXPECT_EQ(editor.SelectedNode(), object);
    EXPECT_EQ(panel.Edit(tPanelField::X).Text, "500.000000");
    // SetText acts like typing: the editor reacts and writes the leaf of the selected node.
    panel.Edit(tPanelField::Z).SetText("7");
    EXPECT_EQ(Single(object, "Z"), 7.0f);
    // Typing was a new step; it replaced the redo of the drag.
    session.CloseOpenStep();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Edit object"}));
}

TEST_F(ObjectUndo, ALiftAfterTheReleaseOfADragIsAStepOfItsOwn) {
    tNode* object = AddObject(root(), 1, 500, 500, 0);
    editor.EditObjects(true, Left(), Looking({500, 0, 0}, {0, 1, 0}));
    editor.EditObjects(false, Left(), Looking({300, 300, 900}, {0, 0, -1}));
    // Ends the gesture, so the next move opens a step of its own instead of joining the drag.
    editor.GestureEnded();
    // Shift presses reach object editing as moves only.
    tObjectPointer lift = Left();
    lift.Shift = true;
    // The object now stands at x = 300. A ray from x = 0 that rises 0.5 per unit reaches z = 150
    // there; the later slopes of 0.25 and 0.2 give 75 and 60.
    editor.EditObjects(false, lift, Looking({0, 300, 0}, {1, 0, 0.5f}));
    editor.GestureEnded();
    editor.EditObjects(false, lift, Looking({0, 300, 0}, {1, 0, 0.25f}));
    editor.EditObjects(false, lift, Looking({0, 300, 0}, {1, 0, 0.2f}));
    editor.GestureEnded();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Move object", "Move object", "Move object"}));
    EXPECT_EQ(Single(object, "Z"), 60.0f);
    session.Undo();
    // Back to 150 and not 75: the two moves of the last gesture were one step.
    EXPECT_EQ(Single(object, "Z"), 150.0f);
    session.Undo();
    EXPECT_EQ(Single(object, "X"), 300.0f);
    EXPECT_EQ(Single(object, "Z"), 0.0f);
    session.Undo();
    EXPECT_EQ(Single(object, "X"), 500.0f);
}

TEST_F(ObjectUndo, KeystrokesInOneFieldMergeAndAnotherFieldStartsANewStep) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    editor.SetMapObject(object);
    panel.Edit(tPanelField::X).SetText("1");
    panel.Edit(tPanelField::X).SetText("12");
    panel.Edit(tPanelField::Y).SetText("3");
    session.CloseOpenStep();
    ASSERT_EQ(session.History.Count(), 2);
    session.Undo();
    EXPECT_EQ(Single(object, "Y"), 0.0f);
    // The step for Y is undone alone, so X keeps its finished 12.
    EXPECT_EQ(Single(object, "X"), 12.0f);
    session.Undo();
    // The two keystrokes go together: X returns to 0 without stopping at 1.
    EXPECT_EQ(Single(object, "X"), 0.0f);
    session.Redo();
    session.Redo();
    EXPECT_EQ(Single(object, "Y"), 3.0f);
    // Field texts carry nine digits in total, so 3 shows eight decimals where 500 shows six.
    EXPECT_EQ(panel.Edit(tPanelField::Y).Text, "3.00000000");
}

TEST_F(ObjectUndo, CreateCopyAndDeleteComeBackAsTheSameNodes) {
    editor.SetPopupPosition({1, 2, 3});
    tNode* created = editor.CreateObject(1004, -1);
    editor.SetLastObject(created);
    tNode* copy = editor.CopyLastObject();
    editor.SetMapObject(created);
    editor.DeleteObjectUnderCursor();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Create object", "Copy object", "Delete object"}));
    EXPECT_EQ(ObjectCount(), 1);
    session.Undo();
    EXPECT_EQ(ObjectCount(), 2);
    // The deleted object returns to its old place before the copy, not to the end of the list, and
    // as the same node.
    EXPECT_EQ(ObjectNodes(root()).front(), created);
    session.Undo();
    EXPECT_EQ(ObjectNodes(root()), (std::vector<tNode*>{created}));
    session.Undo();
    EXPECT_EQ(ObjectCount(), 0);
    session.Redo();
    EXPECT_EQ(ObjectNodes(root()), (std::vector<tNode*>{created}));
    session.Redo();
    // The copy, too, comes back as the node it was, so pointers taken before the undo still match.
    EXPECT_EQ(ObjectNodes(root()).back(), copy);
}

TEST_F(ObjectUndo, UndoingTheCreationOfTheSelectedObjectClearsTheSelectionAndTheLastObject) {
    tNode* created = editor.CreateObject(1, -1);
    editor.SetLastObject(created);
    // Creating an object also selects it, so the undo below removes the node the panel is showing.
    ASSERT_EQ(editor.SelectedNode(), created);
    session.Undo();
    EXPECT_FALSE(editor.Selected());
    EXPECT_EQ(editor.LastObject(), nullptr);
    EXPECT_FALSE(panel.Edit(tPanelField::X).Enabled);
    // With the last object forgotten there is nothing to copy, and the call returns null.
    EXPECT_EQ(editor.CopyLastObject(), nullptr);
}

TEST_F(ObjectUndo, CheckBoxesGroupsListsAndLockNodesAreOneStepEach) {
    tNode* object = AddObject(root(), 1, 0, 0, 0, 30);
    editor.SetMapObject(object);
    editor.CheckClicked(tPanelCheck::Extend, true);
    // The two menu clicks share one "More.." step, just as the two texts typed below share one
    // "Edit object" step.
    editor.SpecClicked(0);
    editor.SpecClicked(3);
    panel.Group("Mecc shop")->Fields[0].SetText("1");
    panel.Group("Mecc shop")->Fields[0].SetText("1 2");
    editor.InsertLockNode();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Check box", "More..", "Edit object", "Insert lock node"}));
    session.Undo();
    EXPECT_EQ(CountNodes(HandleOf(object)), 0);
    session.Undo();
    EXPECT_FALSE(Has(object, "MinishopMIcon"));
    session.Undo();
    EXPECT_FALSE(Has(object, "LightColor 0"));
    EXPECT_EQ(panel.Group("Lighting"), nullptr);  // the panel follows: the group is gone
    session.Undo();
    EXPECT_EQ(Single(object, "Angle"), 30.0f);
    EXPECT_FALSE(panel.Checked(tPanelCheck::Extend));
    // Four undos have used up the four captions, so none of the calls left an extra step behind.
    EXPECT_FALSE(session.History.CanUndo());
}

TEST_F(ObjectUndo, UndoingALockNodeWhileItIsSelectedDropsTheSelection) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    editor.SetMapObject(object);
    editor.InsertLockNode();
    // Moves the selection from the object to its new Lock node, the node that the undo takes away.
    editor.MoreMenuClicked(kFirstLockAction);
    ASSERT_EQ(editor.SelectedNode()->Name(), "Lock");
    session.Undo();
    // The selection is dropped rather than handed back to the object that held the lock.
    EXPECT_FALSE(editor.Selected());
    EXPECT_EQ(CountNodes(HandleOf(object)), 0);
}

TEST_F(ObjectUndo, PlacingOnTheSurfaceIsOneStepAndKeepsThePartDoneBeforeAnError) {
    tNode* sunken = AddObject(root(), 1, 150, 150, -5);
    tNode* broken = AddObject(root(), 1, 150, 150, -5);
    editor.SetMapObject(sunken);
    tTreeHandle x = GetLeaf(HandleOf(broken), "X");
    // Without its X leaf the second object can't be placed. The first comes earlier in the tree
    // and is already on the ground when the error is thrown.
    DeleteItem(x);
    EXPECT_THROW(editor.PlaceAllObjectsOnSurface(), TreeError);
    EXPECT_EQ(Single(sunken, "Z"), 0.0f);
    EXPECT_EQ(panel.Edit(tPanelField::Z).Text, FormatSingle(0));
    // The step survives the exception, so the part that was done can still be undone.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Place all object on surface"}));
    session.Undo();
    EXPECT_EQ(Single(sunken, "Z"), -5.0f);
    EXPECT_EQ(panel.Edit(tPanelField::Z).Text, FormatSingle(-5));
    EXPECT_EQ(editor.SelectedNode(), sunken);
}

TEST_F(ObjectUndo, ATreeReplacedWithoutAWordTakesTheSelectionAndTheLastObjectWithIt) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    editor.SetMapObject(object);
    editor.SetLastObject(object);
    // The old tree goes away here without a call to the editor, so the object pointer must not be
    // followed from now on.
    session.WorldRoot = NewTree("Map data", schemas.WorldDTD, sink);
    AddNode(HandleOf(root()), "<Objects>");
    editor.ClearMapObject();  // must not touch the old tree
    EXPECT_FALSE(editor.Selected());
    EXPECT_EQ(editor.CopyLastObject(), nullptr);
    EXPECT_FALSE(panel.Edit(tPanelField::X).Enabled);
}

}  // namespace
}  // namespace quarnel
