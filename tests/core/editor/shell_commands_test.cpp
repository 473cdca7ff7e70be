/*
 * Drives the mode switch, the gates in front of the two tree views, and the clearing of objects. A
 * ScriptedPrompter stands in for the message boxes: where a box is expected, its answer is queued
 * before the call, and the boxes shown are compared afterwards together with the result and the
 * EditorState.
 */
#include "core/editor/shell_commands.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

// The state is made on demand and is not a member, because a test chooses the full or the lite
// features when it is constructed.
struct EditorFixture : ::testing::Test {
    RecordingSink sink;
    Schemas schemas = testing::ShippedSchemas();
    EditorState Make(Features features = Features::Full) { return EditorState(schemas, sink, features); }
};

using ModeSwitching = EditorFixture;

TEST_F(ModeSwitching, RefusesTheObjectModeWithBothBoxesAndSelectsTheCameraMode) {
    EditorState state = Make();
    state.Mode = tEditMode::emHeight;
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    prompter.AnswerMessage(DialogButton::Ok);
    // Both reasons apply here, no objects loaded and a visible map tree, and each gives its own
    // box, so two answers are queued. The mode started as emHeight, which shows that a refusal
    // falls back to the camera mode and does not keep the previous one.
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {true, false}, prompter), tEditMode::emCamera);
    EXPECT_EQ(state.Mode, tEditMode::emCamera);
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{
                                    "Error: Load an objects file first!",
                                    "Error: Editing is not possible while map tree pane is visible"}));
}

TEST_F(ModeSwitching, AcceptsTheObjectModeWithObjectsLoadedAndNoTreeView) {
    EditorState state = Make();
    state.ObjectsLoaded = true;
    // Set beforehand so that the check after the switch shows that a successful change of mode
    // drops the selection.
    state.Selection.ObjectSelected = true;
    ScriptedPrompter prompter;
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {}, prompter), tEditMode::emObject);
    EXPECT_FALSE(state.Selection.ObjectSelected);
    ScriptedPrompter refuse;
    refuse.AnswerMessage(DialogButton::Ok);
    // Objects are loaded now, so the second flag alone, the mission tree, causes this refusal.
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, refuse), tEditMode::emCamera);
}

TEST_F(ModeSwitching, TheLiteBuildHasItsOwnTextAndIgnoresTheMissionTree) {
    EditorState state = Make(Features::Lite);
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    // The mission tree flag is set, yet only the missing objects give a box. Once they are loaded,
    // the same flag no longer blocks the mode.
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, prompter), tEditMode::emCamera);
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Load a objects file first!"});
    state.ObjectsLoaded = true;
    ScriptedPrompter none;
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, none), tEditMode::emObject);
}

using TreeViewGates = EditorFixture;

TEST_F(TreeViewGates, MapTreeViewIsRefusedInTheObjectModeAndAsksBeforeShowing) {
    EditorState state = Make();
    state.Mode = tEditMode::emObject;
    ScriptedPrompter refused;
    refused.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(MapTreeViewGate(state, false, refused).Show);
    EXPECT_EQ(refused.Shown(), std::vector<std::string>{"Error: You have to exit map editing mode first"});

    state.Mode = tEditMode::emCamera;
    state.ObjectsLoaded = true;
    ScriptedPrompter cancelled;
    cancelled.AnswerMessage(DialogButton::Cancel);
    // Cancel holds back the view but not the rebuild, so a caller has to act on the two fields
    // separately.
    const tMapTreeGate gate = MapTreeViewGate(state, false, cancelled);
    EXPECT_TRUE(gate.Rebuild);
    EXPECT_FALSE(gate.Show);
    ASSERT_EQ(cancelled.Messages.size(), 1u);
    EXPECT_EQ(cancelled.Messages[0].Caption, "Warning");
    EXPECT_TRUE(cancelled.Messages[0].Text.starts_with("This dialog provides powerful but hard to understand\rmeans"));
    EXPECT_TRUE(cancelled.Messages[0].Text.ends_with("capabilities.\r\rStill continue?"));

    ScriptedPrompter visible;
    // For a view that is already visible the gate lets the click through and wants no rebuild,
    // even though objects are loaded.
    const tMapTreeGate again = MapTreeViewGate(state, true, visible);
    EXPECT_FALSE(again.Rebuild);
    EXPECT_TRUE(again.Show);
}

TEST_F(TreeViewGates, MissionTreeViewNeedsAnActiveMission) {
    EditorState state = Make();
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(MissionTreeViewGate(state, prompter));
    EXPECT_EQ(prompter.Shown(),
              std::vector<std::string>{"Error: Mission tree is not available when no mission is active. Go to "
                                       "\\\"Missions...\\\" and select one."});
    // Mission 0 counts as active, so a test for a nonzero value would be wrong here: zero is an
    // index, not the mark for no mission.
    state.Session.Missions.CurrentMission = 0;
    EXPECT_TRUE(MissionTreeViewGate(state, prompter));
}

TEST_F(EditorFixture, ClearObjectsLeavesOneEmptyObjectsNode) {
    EditorState state = Make();
    state.Session.WorldRoot = NewTree("Map data", state.WorldSchemas.WorldDTD, sink);
    const tTreeHandle root = HandleOf(state.Session.WorldRoot.get());
    const tTreeHandle objects = AddNode(root, "<Objects>");
    AddNode(objects, "Object");
    ClearObjects(state);
    ASSERT_TRUE(HasNode(root, "<Objects>"));
    // The node is looked up again from the root and not through the earlier handle, so the check
    // holds whether the node was emptied or replaced.
    EXPECT_EQ(CountNodes(GetNode(root, "<Objects>")), 0);
    EXPECT_EQ(CountNodes(root), 1);
}

}  // namespace
}  // namespace quarnel
