/*
 * Drives the object editor through a fake panel and checks the map tree it changes. Typed fields
 * and check boxes act on the leaves of the selected node. Creating and copying use the popup
 * position, and copying also needs the last object, so tests set these first or let a right click
 * do it. Pointer tests call EditObjects with a press or a drag step, and a camera chosen so that
 * the hit can be worked out by hand. Selection, last object and popup position are kept in the
 * editor from one call to the next.
 */
#include "core/objects/object_editor.h"

#include "object_fixture.h"

namespace quarnel {
namespace {

using testing::FakePanel;
using testing::ObjectFixture;

// The editor is built from the state and the panel, so it must be declared after both. root()
// reads the tree at each call, because a test may put another tree in the session.
struct ObjectEditing : ObjectFixture {
    std::unique_ptr<EditorState> state = MakeState();
    FakePanel panel;
    ObjectEditor editor{*state, panel};
    tNode* root() { return state->Session.WorldRoot.get(); }
    std::string Text(tPanelField field) { return panel.Edit(field).Text; }
    bool Enabled(tPanelField field) { return panel.Edit(field).Enabled; }
};

// The camera at `eye` looking along `direction`; the pointer at the panel's centre follows it.
tCamera Looking(tVec3 eye, tVec3 direction) {
    tCamera camera;
    // The direction need not have unit length; the lifting test passes (1, 0, 0.5).
    camera.Eye = eye;
    camera.ViewDirection = direction;
    return camera;
}
tObjectPointer Centre(bool left, bool right, bool shift = false) {
    // Position 50 of 100 both ways puts the pick ray exactly along the view direction.
    return tObjectPointer{.X = 50, .Y = 50, .Left = left, .Right = right, .Shift = shift, .PanelWidth = 100, .PanelHeight = 100};
}

TEST_F(ObjectEditing, SelectingAnObjectBindsItsLeavesAndClearingLeavesOnlyTheTypeField) {
    tNode* object = AddObject(root(), 679, 100, 200, 5, 45);
    // This leaf is what ticks the AIMode box and enables its field; TeamID has no leaf and stays
    // off.
    AddByteLeaf(HandleOf(object), "AIMode", 3);
    editor.SetMapObject(object);
    EXPECT_EQ(editor.SelectedNode(), object);
    EXPECT_EQ(state->Selection.SelectedObject, object);
    EXPECT_EQ(Text(tPanelField::Type), "679");
    EXPECT_EQ(Text(tPanelField::X), "100.0000000");
    EXPECT_EQ(Text(tPanelField::Angle1), "45.0000000");
    EXPECT_EQ(panel.PositionLabel, "Position");
    EXPECT_TRUE(panel.Checked(tPanelCheck::AIMode));
    EXPECT_EQ(Text(tPanelField::AIMode), "3");
    EXPECT_TRUE(Enabled(tPanelField::AIMode));
    EXPECT_FALSE(panel.Checked(tPanelCheck::TeamID));
    EXPECT_FALSE(Enabled(tPanelField::TeamID));
    // The object has the single leaf `Angle`, so only the first angle field is in use.
    EXPECT_FALSE(Enabled(tPanelField::Angle2));
    EXPECT_FALSE(panel.Checked(tPanelCheck::Extend));

    // Typing into a field stores the leaf; text that does not parse is marked and stores nothing.
    panel.Edit(tPanelField::Y).SetText("250.5");
    EXPECT_EQ(Single(object, "Y"), 250.5f);
    panel.Edit(tPanelField::Y).SetText("abc");
    // The failed text leaves the last good value in the tree.
    EXPECT_EQ(Single(object, "Y"), 250.5f);
    EXPECT_EQ(panel.Edit(tPanelField::Y).Color, kEditInvalidLeaf);

    editor.ClearMapObject();
    EXPECT_FALSE(editor.Selected());
    EXPECT_TRUE(Enabled(tPanelField::Type));
    for (const auto field : {tPanelField::X, tPanelField::Angle1, tPanelField::AIMode}) EXPECT_FALSE(Enabled(field));
    EXPECT_EQ(Text(tPanelField::X), "100.0000000");  // fields keep their last text
    // The field still shows its old text but is no longer tied to a leaf, so typing must not reach
    // the object.
    panel.Edit(tPanelField::X).SetText("7");
    EXPECT_EQ(Single(object, "X"), 100.0f);
}

TEST_F(ObjectEditing, ALockNodeShowsItsLockBytesUnderLockbone) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    AddSingleLeaf(HandleOf(object), "Angle X", 0);  // ignored: "Angle" comes first
    editor.SetMapObject(object);
    editor.InsertLockNode();
    EXPECT_EQ(editor.SelectedNode(), object);  // inserting does not select
    ASSERT_EQ(editor.LockNodes().size(), 1u);
    // The lock is a child node of the object, with leaves of its own.
    tNode* lock = editor.LockNodes()[0];
    EXPECT_EQ(LeafNames(lock), (std::vector<std::string>{"Type", "Lock 1", "Lock 2"}));
    // Menu actions from this number on select lock nodes by their place in the list, here the
    // first.
    editor.MoreMenuClicked(kFirstLockAction);
    EXPECT_EQ(editor.SelectedNode(), lock);
    EXPECT_EQ(panel.PositionLabel, "Lockbone");
    // A lock has only two bytes, shown in the X and Y fields, which leaves Z without a leaf.
    EXPECT_FALSE(Enabled(tPanelField::Z));
    EXPECT_TRUE(Enabled(tPanelField::X));
    panel.Edit(tPanelField::Y).SetText("9");
    EXPECT_EQ(GetByte(GetLeaf(HandleOf(lock), "Lock 2")), 9);
    EXPECT_FALSE(Enabled(tPanelField::Angle1));
    EXPECT_FALSE(panel.ChecksEnabled[static_cast<std::size_t>(tPanelCheck::Extend)]);
}

TEST_F(ObjectEditing, ExtendOnThenOffKeepsTheHeadingAndDropsBothTilts) {
    tNode* object = AddObject(root(), 1, 0, 0, 0, 30);
    editor.SetMapObject(object);
    // Extend replaces `Angle` by three leaves: the heading of 30 moves to `Angle X`, and the other
    // two start at 0.
    editor.CheckClicked(tPanelCheck::Extend, true);
    EXPECT_FALSE(Has(object, "Angle"));
    EXPECT_EQ(Single(object, "Angle X"), 30.0f);
    EXPECT_EQ(Single(object, "Angle Y"), 0.0f);
    panel.Edit(tPanelField::Angle3).SetText("12");
    EXPECT_EQ(Single(object, "Angle Z"), 12.0f);
    // Changed while extended, so that the way back is seen to take the current heading and not the
    // old 30.
    panel.Edit(tPanelField::Angle1).SetText("31");
    editor.CheckClicked(tPanelCheck::Extend, false);
    EXPECT_EQ(Single(object, "Angle"), 31.0f);
    // The tilt of 12 typed above is lost here, since a single angle has no room for it.
    for (const char* tilt : {"Angle X", "Angle Y", "Angle Z"}) EXPECT_FALSE(Has(object, tilt));
    EXPECT_FALSE(Enabled(tPanelField::Angle3));
}

TEST_F(ObjectEditing, TheScaleAIModeAndTeamIDBoxesAddAndRemoveTheirLeaves) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    editor.SetMapObject(object);
    editor.CheckClicked(tPanelCheck::Scale, true);
    // The new leaf starts at 1 and its field can be typed into straight away.
    EXPECT_EQ(Single(object, "Scale"), 1.0f);
    panel.Edit(tPanelField::Scale).SetText("2");
    EXPECT_EQ(Single(object, "Scale"), 2.0f);
    editor.CheckClicked(tPanelCheck::AIMode, true);
    // The leaf kinds differ, a byte for AIMode and 32 bits for TeamID, and have to match what is
    // read back elsewhere.
    EXPECT_EQ(GetLeafKind(GetLeaf(HandleOf(object), "AIMode")), tLeafKind::Byte);
    editor.CheckClicked(tPanelCheck::TeamID, true);
    EXPECT_EQ(GetLeafKind(GetLeaf(HandleOf(object), "TeamID")), tLeafKind::Int32);
    editor.CheckClicked(tPanelCheck::Scale, false);
    editor.CheckClicked(tPanelCheck::TeamID, false);
    EXPECT_FALSE(Has(object, "Scale"));
    EXPECT_FALSE(Has(object, "TeamID"));
    EXPECT_FALSE(Enabled(tPanelField::Scale));
    // Clearing two of the boxes must not touch the third leaf.
    EXPECT_TRUE(Has(object, "AIMode"));
    // Without a selection the boxes change nothing.
    editor.ClearMapObject();
    editor.CheckClicked(tPanelCheck::Scale, true);
    EXPECT_FALSE(Has(object, "Scale"));
}

TEST_F(ObjectEditing, CreatesAtThePopupPositionWithTheAIModeOfTheListItem) {
    editor.SetPopupPosition({10, 20, 30});
    // An AI mode of -1 means that the new object gets no AIMode leaf.
    tNode* plain = editor.CreateObject(1004, -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(LeafNames(plain), (std::vector<std::string>{"Type", "X", "Y", "Z", "Angle"}));
    EXPECT_EQ(Single(plain, "Z"), 30.0f);
    tNode* marker = editor.CreateObject(679, 22);
    EXPECT_EQ(GetByte(GetLeaf(HandleOf(marker), "AIMode")), 22);
    // Creating an object also selects it.
    EXPECT_EQ(editor.SelectedNode(), marker);
    EXPECT_EQ(CountNodes(GetNode(HandleOf(root()), "<Objects>")), 2);
}

TEST_F(ObjectEditing, CopiesTheLastObjectsLeavesButNotItsChildNodesToThePopupPosition) {
    tNode* source = AddObject(root(), 1, 1, 2, 3, 40);
    const tTreeHandle h = HandleOf(source);
    AddByteLeaf(h, "AIMode", 7);
    AddInt32Leaf(h, "MinishopMIcon", 12);
    // The same name twice on purpose: a copy that looked leaves up by name would lose one or
    // repeat the first value.
    AddInt32Leaf(h, "MinishopMIcon", 13);
    AddNode(h, "Lock");
    // The source is never selected, which shows that copying goes by the last object alone.
    editor.SetLastObject(source);
    editor.SetPopupPosition({50, 60, 70});
    tNode* copy = editor.CopyLastObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LeafNames(copy), LeafNames(source));
    // The popup position replaces the three coordinates, while the angle and AI mode come from the
    // source.
    EXPECT_EQ(Single(copy, "X"), 50.0f);
    EXPECT_EQ(Single(copy, "Z"), 70.0f);
    EXPECT_EQ(Single(copy, "Angle"), 40.0f);
    EXPECT_EQ(GetByte(GetLeaf(HandleOf(copy), "AIMode")), 7);
    // The `Lock` child stays with the source.
    EXPECT_EQ(CountNodes(HandleOf(copy)), 0);
    EXPECT_EQ(editor.SelectedNode(), copy);
}

TEST_F(ObjectEditing, CopiesStringLeavesWithTheirLimitAndDropsVoidLeaves) {
    tTree tree = NewTree("Map data", nullptr, sink);  // no schema: every leaf is accepted
    const tTreeHandle objects = AddNode(HandleOf(tree.get()), "<Objects>");
    const tTreeHandle source = AddNode(objects, "Thing");
    AddFixedStringLeaf(source, "Name", "abc", 8);
    AddVoidLeaf(source, "Flag");
    AddSingleLeaf(source, "X", 1);
    // Only ownership of the tree moves, so `source` still leads to its node afterwards.
    state->Session.WorldRoot = std::move(tree);
    editor.SetLastObject(NodeOf(source));
    tNode* copy = editor.CopyLastObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Thing");
    // Besides losing the void leaf, the copy gains no Y or Z: the popup position is written only
    // where the source has such a leaf.
    EXPECT_EQ(LeafNames(copy), (std::vector<std::string>{"Name", "X"}));
    // The limit of 8 is copied with the text and is not cut down to the three characters in use.
    EXPECT_EQ(GetStringLimit(GetLeaf(HandleOf(copy), "Name")), 8);
}

TEST_F(ObjectEditing, DeletingTheObjectUnderTheCursorForgetsItEverywhere) {
    tNode* object = AddObject(root(), 1, 0, 0, 0);
    AddObject(root(), 2, 0, 0, 0);
    editor.SetMapObject(object);
    // The node is now held as both selected and last object; either one, if kept after the
    // deletion, would point to a freed node.
    editor.SetLastObject(object);
    editor.DeleteObjectUnderCursor();
    EXPECT_FALSE(editor.Selected());
    EXPECT_EQ(editor.LastObject(), nullptr);
    EXPECT_EQ(CountNodes(GetNode(HandleOf(root()), "<Objects>")), 1);
    // With no last object there is nothing to copy, and the call returns null.
    EXPECT_EQ(editor.CopyLastObject(), nullptr);
}

TEST_F(ObjectEditing, RightClickOnAnObjectSelectsItAndOffersItsCopyAtItsPlace) {
    tNode* object = AddObject(root(), 1, 500, 500, 0);
    // True as first argument marks a fresh press, false a further step of a drag.
    const tObjectStep step = editor.EditObjects(true, Centre(false, true), Looking({500, 0, 0}, {0, 1, 0}));
    EXPECT_TRUE(step.ShowPopup);
    EXPECT_EQ(editor.SelectedNode(), object);
    EXPECT_EQ(editor.LastObject(), object);
    EXPECT_EQ(editor.Popup().CopyCaption, "Create copy of this object");
    EXPECT_TRUE(editor.Popup().CopyEnabled);
    EXPECT_TRUE(editor.Popup().DeleteEnabled);
    tNode* copy = editor.CopyLastObject();
    // The popup position is the object's own place, not the point where the ray met it, so the
    // copy lies exactly on top.
    EXPECT_EQ(Single(copy, "X"), 500.0f);
    EXPECT_EQ(Single(copy, "Y"), 500.0f);
    EXPECT_EQ(Single(copy, "Z"), 0.0f);
}

TEST_F(ObjectEditing, RightClickOnTheTerrainCopiesTheSelectedObjectThereAndClearsTheSelection) {
    TMap& map = state->Session.Terrain;
    // Grid points are 100 units apart, so this one lies at (300, 400).
    map.Heights[map.Index(3, 4)] = 100;
    tNode* object = AddObject(root(), 1, 900, 900, 0);
    editor.SetMapObject(object);
    // Straight down onto grid point (3.5, 4): half way between heights 100 and 0.
    editor.EditObjects(true, Centre(false, true), Looking({350, 400, 1000}, {0, 0, -1}));
    EXPECT_FALSE(editor.Selected());
    // The selection becomes the last object before it is cleared; otherwise there would be nothing
    // left to copy.
    EXPECT_EQ(editor.LastObject(), object);
    EXPECT_EQ(editor.Popup().CopyCaption, "Create copy of selected object");
    EXPECT_TRUE(editor.Popup().CopyEnabled);
    EXPECT_FALSE(editor.Popup().DeleteEnabled);
    EXPECT_EQ(editor.PopupPosition(), (tVec3{350, 400, 50}));
    // Again with nothing selected: no copy; off the terrain the position stays.
    editor.EditObjects(true, Centre(false, true), Looking({-5000, 400, 1000}, {0, 0, -1}));
    EXPECT_FALSE(editor.Popup().CopyEnabled);
    EXPECT_EQ(editor.PopupPosition(), (tVec3{350, 400, 50}));
}

TEST_F(ObjectEditing, DragGesturesWriteTheFieldsAsTheRulesSay) {
    TMap& map = state->Session.Terrain;
    for (float& h : map.Heights) h = 10;
    // One raised point among heights of 10: half a cell away from it the ground is at (110 + 10) /
    // 2 = 60.
    map.Heights[map.Index(2, 2)] = 110;
    struct Case {
        const char* what;
        tCamera camera;
        tObjectPointer pointer;
        std::optional<tVec3> expected;  // none: the object stays at (700, 700, 0)
    };
    // Straight rays keep X and Y equal to the eye's, so only Z has to be found: the ground height
    // on the terrain, or the floor at -40 beside it. When the ray meets neither within reach, the
    // object is not moved.
    const Case cases[] = {
        {"onto the terrain at the bilinear height", Looking({250, 200, 900}, {0, 0, -1}), Centre(true, false),
         tVec3{250, 200, 60}},
        {"with the right button too", Looking({200, 250, 900}, {0, 0, -1}), Centre(false, true), tVec3{200, 250, 60}},
        {"off the terrain onto the floor", Looking({-1000, 0, 960}, {0, 0, -1}), Centre(true, false),
         tVec3{-1000, 0, -40}},
        {"beyond the reach of the floor", Looking({11000, 0, 960}, {0, 0, -1}), Centre(true, false), std::nullopt},
        {"looking up", Looking({-1000, 0, 0}, {0, 0, 1}), Centre(true, false), std::nullopt},
        {"without a button", Looking({250, 200, 900}, {0, 0, -1}), Centre(false, false), std::nullopt},
    };
    for (const Case& c : cases) {
        // Every case gets a new object at the start position; those of earlier cases stay in the
        // tree but are no longer selected.
        tNode* object = AddObject(root(), 1, 700, 700, 0);
        editor.SetMapObject(object);
        editor.EditObjects(false, c.pointer, c.camera);
        const tVec3 expected = c.expected.value_or(tVec3{700, 700, 0});
        EXPECT_EQ((tVec3{Single(object, "X"), Single(object, "Y"), Single(object, "Z")}), expected) << c.what;
    }
}

TEST_F(ObjectEditing, ShiftLiftsTheObjectToWhereTheRayPassesItsAxisWithinTheLimit) {
    tNode* object = AddObject(root(), 1, 100, 0, 0);
    editor.SetMapObject(object);
    // From (0, 0, 0) along (1, 0, 0.5): the axis x = 100 is passed at z = 50.
    editor.EditObjects(false, Centre(true, false, true), Looking({0, 0, 0}, {1, 0, 0.5f}));
    EXPECT_EQ(Single(object, "Z"), 50.0f);
    // Lifting changes Z alone; the object keeps its place on the map.
    EXPECT_EQ(Single(object, "X"), 100.0f);
    editor.EditObjects(false, Centre(true, false, true), Looking({0, 0, 0}, {1, 0, 103}));
    EXPECT_EQ(Single(object, "Z"), 50.0f);  // 10300 is beyond the limit
    // This ray passes the axis at z = 100, within the limit, so the unchanged 50 is due to the
    // button.
    editor.EditObjects(false, Centre(false, true, true), Looking({0, 0, 0}, {1, 0, 1}));
    EXPECT_EQ(Single(object, "Z"), 50.0f);  // the right button does not lift
}

TEST_F(ObjectEditing, LeftClickSelectsWhatItHitsAndClearsOnNothing) {
    tNode* object = AddObject(root(), 1, 500, 500, 0);
    editor.EditObjects(true, Centre(true, false), Looking({500, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(editor.SelectedNode(), object);
    // The camera has turned round, so the object lies behind the eye, where it must not count as
    // hit.
    editor.EditObjects(true, Centre(true, false), Looking({500, 0, 0}, {0, -1, 0}));
    EXPECT_FALSE(editor.Selected());
}

}  // namespace
}  // namespace quarnel
