/*
 * Checks how an object's optional groups of fields are laid out, shown, edited and removed. Layout
 * and word splitting are tested as plain functions; the other tests drive an ObjectEditor that
 * keeps the leaves of a tree node in step with the fields on a FakePanel. A test selects an object
 * with SetMapObject, toggles groups through SpecClicked or the menu, types into the fake fields
 * and compares leaves and panel. Selection comes first, because clicks and edits act on the
 * selected object.
 */
#include "core/objects/property_groups.h"

#include "object_fixture.h"

namespace quarnel {
namespace {

using testing::FakeGroup;
using testing::FakePanel;
using testing::ObjectFixture;

// A control starts at the previous start plus the previous width plus 2, and 8 more follow a
// group's last control. For group 0 that gives 540, 540 + 48 + 2 = 590, 657 and 724. Group 1 has
// no widths and takes no room on either row.
TEST(GroupLayout, PutsGroupsZeroTwoAndFiveOnTheRowThatEndsFurtherLeftTiesBelow) {
    std::array<std::vector<int>, kSpecialGroupCount> widths;
    widths[0] = {48, 65, 65, 65};
    widths[2] = {48, 65, 65, 65, 65, 65};
    widths[5] = {72, 65};
    const auto places = LayOutGroups(widths);
    // Group 0: the tie at 540 goes to the bottom row, its controls 2 apart.
    EXPECT_EQ(places[0], (std::vector<tControlPlace>{{540, 26}, {590, 26}, {657, 26}, {724, 26}}));
    // Group 2 to the top row at 540; it ends at 540 + 50 + 5 * 67 + 8 = 933.
    EXPECT_EQ(places[2].front(), (tControlPlace{540, 2}));
    EXPECT_EQ(places[2].back(), (tControlPlace{858, 2}));
    // The bottom row ends at 540 + 50 + 3 * 67 + 8 = 799, further left.
    EXPECT_EQ(places[5], (std::vector<tControlPlace>{{799, 26}, {873, 26}}));
    EXPECT_TRUE(places[1].empty());
}

TEST(GroupLayout, ListWordsSkipLeadingBlanksAndRunsOfThem) {
    // Splitting does not judge the words: x comes back like the numbers, and telling them apart is
    // left to the shop fields.
    EXPECT_EQ(ListWords("  12  7 x 3 "), (std::vector<std::string_view>{"12", "7", "x", "3"}));
    EXPECT_TRUE(ListWords("   ").empty());
}

struct SpecialGroups : ObjectFixture {
    // The editor is built from *state and panel, so both have to be declared before it, and object
    // needs the tree in state.
    std::unique_ptr<EditorState> state = MakeState();
    FakePanel panel;
    ObjectEditor editor{*state, panel};
    tNode* object = AddObject(state->Session.WorldRoot.get(), 1, 0, 0, 0);
    // Separators and entries with children are skipped, so an index here is not an index into
    // MoreMenu(): with a separator at 6, menu entry 7 is check 6.
    std::vector<bool> MenuChecks() {
        std::vector<bool> checks;
        for (const tMenuItem& item : editor.MoreMenu()) {
            if (!item.Separator && item.Children.empty()) checks.push_back(item.Checked);
        }
        return checks;
    }
};

TEST_F(SpecialGroups, LightingIsAddedAtOneRemovedAndAddedAgainAtOne) {
    editor.SetMapObject(object);
    editor.SpecClicked(0);
    for (const char* leaf : {"LightColor 0", "LightColor 1", "LightColor 2"}) EXPECT_EQ(Single(object, leaf), 1.0f);
    FakeGroup* lighting = panel.Group("Lighting");
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->Fields[1].Text, "1.00000000");
    lighting->Fields[1].SetText("0.5");
    EXPECT_EQ(Single(object, "LightColor 1"), 0.5f);
    EXPECT_TRUE(editor.GroupShown(0));
    EXPECT_TRUE(MenuChecks()[0]);
    editor.SpecClicked(0);
    EXPECT_FALSE(Has(object, "LightColor 0"));
    EXPECT_EQ(panel.Group("Lighting"), nullptr);
    EXPECT_FALSE(MenuChecks()[0]);
    // The 0.5 typed earlier went away with the leaves, so the group starts from 1 again.
    editor.SpecClicked(0);
    EXPECT_EQ(Single(object, "LightColor 1"), 1.0f);
}

TEST_F(SpecialGroups, SelectingShowsTheGroupsTheObjectHasAndLaysThemOut) {
    // The leaves go in before the selection, because SetMapObject decides from them which groups
    // to show.
    const tTreeHandle h = HandleOf(object);
    AddSingleLeaf(h, "OData 0", 4);
    AddSingleLeaf(h, "OData 1", 5);
    AddSingleLeaf(h, "OData 2", 6);
    for (int i = 0; i < 5; ++i) AddInt32Leaf(h, "HerdMarker " + std::to_string(i), i);
    editor.SetMapObject(object);
    FakeGroup* data = panel.Group("Object data");
    FakeGroup* herd = panel.Group("Vimpherd");
    ASSERT_TRUE(data && herd);
    EXPECT_EQ(data->Fields[2].Text, "6.00000000");
    EXPECT_EQ(herd->Fields[4].Text, "4");
    EXPECT_EQ(data->Places[0], (tControlPlace{540, 26}));  // "Object data" is laid out before "Vimpherd"
    EXPECT_EQ(herd->Places[0], (tControlPlace{540, 2}));
    EXPECT_EQ(MenuChecks(), (std::vector<bool>{false, true, true, false, false, false, false, false, false, false,
                                               false, false, false}));
    // Clearing hides the controls and keeps the data.
    editor.ClearMapObject();
    EXPECT_FALSE(data->Visible);
    EXPECT_EQ(Single(object, "OData 1"), 5.0f);
    // The field can still be typed into after the selection is cleared, but the text must no
    // longer reach the object.
    data->Fields[1].SetText("9");
    EXPECT_EQ(Single(object, "OData 1"), 5.0f);
}

TEST_F(SpecialGroups, ShopFieldsStoreTheWholeNumbersAndMarkTheRest) {
    editor.SetMapObject(object);
    editor.SpecClicked(3);
    FakeGroup* shop = panel.Group("Mecc shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(Has(object, "MinishopMIcon"));  // list groups add nothing when shown
    shop->Fields[0].SetText("12  7 x 3");
    std::vector<std::int32_t> stored;
    // Each number gets its own leaf, and these share one name, so the values are gathered by
    // walking the leaves in order. The word x produces no leaf and turns the field to the invalid
    // colour.
    for (const auto& leaf : LeafHandles(HandleOf(object))) {
        if (GetName(leaf) == "MinishopMIcon") stored.push_back(GetInt32(leaf));
    }
    EXPECT_EQ(stored, (std::vector<std::int32_t>{12, 7, 3}));
    EXPECT_EQ(shop->Fields[0].Color, kEditInvalidListWord);
    // Empty text removes the leaves but not the group, which stays shown and counts as valid.
    shop->Fields[0].SetText("");
    EXPECT_FALSE(Has(object, "MinishopMIcon"));
    EXPECT_EQ(shop->Fields[0].Color, kEditValid);
    EXPECT_TRUE(editor.GroupShown(3));
    // Shown again on selection with the stored values.
    shop->Fields[0].SetText("5 6");
    // Selecting the same object again fills the field from its leaves, so this also proves that 5
    // and 6 were stored.
    editor.SetMapObject(object);
    EXPECT_EQ(panel.Group("Mecc shop")->Fields[0].Text, "5 6");
    editor.SpecClicked(3);
    EXPECT_FALSE(Has(object, "MinishopMIcon"));
}

TEST_F(SpecialGroups, RemovingFlicksDeletesItsLeavesSoItStaysRemoved) {
    tTree tree = NewTree("Map data", nullptr, sink);  // the shipped schema has no flicks
    AddNode(HandleOf(tree.get()), "<Objects>");
    // This replaces the tree that holds the fixture's object, so the rest of the test must use
    // thing and not object.
    state->Session.WorldRoot = std::move(tree);
    tNode* thing = AddObject(state->Session.WorldRoot.get(), 1, 0, 0, 0);
    AddStringLeaf(HandleOf(thing), "FlickUsed", "fa");
    editor.SetMapObject(thing);
    FakeGroup* flicks = panel.Group("Flicks");
    ASSERT_NE(flicks, nullptr);
    EXPECT_EQ(flicks->Fields[0].Text, "fa");
    flicks->Fields[0].SetText("fb  fc");
    EXPECT_EQ(LeafNames(thing).back(), "FlickUsed");
    editor.SpecClicked(10);
    EXPECT_FALSE(Has(thing, "FlickUsed"));
    // The selection derives the shown groups from the leaves, so a FlickUsed left behind would
    // bring the group back.
    editor.SetMapObject(thing);
    EXPECT_FALSE(editor.GroupShown(10));
}

TEST_F(SpecialGroups, APartialGroupIsShownAsItIsAndCompletedOnlyFromTheMenu) {
    tTree tree = NewTree("Map data", nullptr, sink);
    AddNode(HandleOf(tree.get()), "<Objects>");
    state->Session.WorldRoot = std::move(tree);
    tNode* thing = AddObject(state->Session.WorldRoot.get(), 1, 0, 0, 0);
    // One leaf of the three is enough to show the group. Field 1 has its leaf and can be edited;
    // field 0 has none and is disabled.
    AddSingleLeaf(HandleOf(thing), "Directions 1", 3);
    AddVoidLeaf(HandleOf(thing), "SplinePath3D");
    editor.SetMapObject(thing);
    FakeGroup* directions = panel.Group("Directions");
    ASSERT_NE(directions, nullptr);
    EXPECT_FALSE(Has(thing, "Directions 0"));  // selecting changes nothing
    EXPECT_FALSE(directions->Fields[0].Enabled);
    EXPECT_TRUE(directions->Fields[1].Enabled);
    // "Spline path 3D" shows only its label.
    FakeGroup* spline = panel.Group("Spline path 3D");
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->Fields.empty());
    editor.SpecClicked(7);
    EXPECT_FALSE(Has(thing, "SplinePath3D"));
    // Removing takes every leaf of the group, adding brings all of them.
    editor.SpecClicked(12);
    EXPECT_FALSE(Has(thing, "Directions 1"));
    editor.SpecClicked(12);
    EXPECT_EQ(LeafNames(thing), (std::vector<std::string>{"Type", "X", "Y", "Z", "Angle", "Directions 0",
                                                          "Directions 1", "Directions 2"}));
}

TEST_F(SpecialGroups, TheMoreMenuListsTheGroupsAndTheLockNodes) {
    editor.SetMapObject(object);
    editor.InsertLockNode();
    editor.InsertLockNode();
    const auto menu = editor.MoreMenu();
    // 13 group entries, 3 separators and the submenu for lock nodes make 17.
    ASSERT_EQ(menu.size(), 17u);
    EXPECT_EQ(menu[0].Caption, "&Lighting");
    EXPECT_TRUE(menu[6].Separator);
    EXPECT_TRUE(menu[11].Separator);
    EXPECT_TRUE(menu[15].Separator);
    const tMenuItem& locked = menu[16];
    EXPECT_EQ(locked.Caption, "Lock&ed objects");
    ASSERT_EQ(locked.Children.size(), 5u);
    EXPECT_EQ(locked.Children[0].Caption, "Insert new");
    EXPECT_FALSE(locked.Children[2].Enabled);
    EXPECT_EQ(locked.Children[4].Caption, "Object");
    editor.MoreMenuClicked(locked.Children[4].Action);
    EXPECT_EQ(editor.SelectedNode()->Name(), "Lock");
    EXPECT_EQ(editor.SelectedNode()->Parent, object);
}

TEST_F(SpecialGroups, LiteHasItsFixedLightingAndSpecialFieldsAndOnlyLightingActs) {
    auto lite = MakeState(Features::Lite);
    FakePanel litePanel;
    ObjectEditor liteEditor(*lite, litePanel);
    tNode* thing = AddObject(lite->Session.WorldRoot.get(), 1, 0, 0, 0);
    AddSingleLeaf(HandleOf(thing), "OData 0", 2);
    liteEditor.SetMapObject(thing);
    FakeGroup* special = litePanel.Group("Special");
    FakeGroup* lighting = litePanel.Group("Lighting");
    ASSERT_TRUE(special && lighting);
    EXPECT_TRUE(special->Visible);
    // Unlike the full editor's panel, this one holds the Lighting group even while it is not
    // shown, so Visible is what tells.
    EXPECT_FALSE(lighting->Visible);
    EXPECT_EQ(special->FieldWidth, 55);
    EXPECT_EQ(special->Places[0], (tControlPlace{536, 26}));
    // The fields stand 60 apart: 536 + 3 * 60 = 716.
    EXPECT_EQ(special->Places[3], (tControlPlace{716, 26}));
    EXPECT_EQ(special->Fields[0].Text, "2.00000000");
    const auto menu = liteEditor.MoreMenu();
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[1].Caption, "Special");
    EXPECT_TRUE(menu[1].Checked);
    liteEditor.MoreMenuClicked(menu[1].Action);  // no action
    EXPECT_TRUE(Has(thing, "OData 0"));
    liteEditor.MoreMenuClicked(menu[0].Action);
    // In Lite the colour leaves start at 0, not at 1 as in the full editor.
    EXPECT_EQ(Single(thing, "LightColor 2"), 0.0f);
    EXPECT_TRUE(lighting->Visible);
    EXPECT_EQ(lighting->Places[1], (tControlPlace{596, 2}));
    liteEditor.MoreMenuClicked(0);
    EXPECT_FALSE(Has(thing, "LightColor 0"));
    EXPECT_FALSE(lighting->Visible);
    liteEditor.InsertLockNode();
    // InsertLockNode has no effect in Lite, so the object still has no child nodes.
    EXPECT_EQ(CountNodes(HandleOf(thing)), 0);
}

}  // namespace
}  // namespace quarnel
