#include "core/editor/shell_commands.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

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
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {true, false}, prompter), tEditMode::emCamera);
    EXPECT_EQ(state.Mode, tEditMode::emCamera);
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{
                                    "Error: Load an objects file first!",
                                    "Error: Editing is not possible while map tree pane is visible"}));
}

TEST_F(ModeSwitching, AcceptsTheObjectModeWithObjectsLoadedAndNoTreeView) {
    EditorState state = Make();
    state.ObjectsLoaded = true;
    state.ObjectSelected = true;
    ScriptedPrompter prompter;
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {}, prompter), tEditMode::emObject);
    EXPECT_FALSE(state.ObjectSelected);
    ScriptedPrompter refuse;
    refuse.AnswerMessage(DialogButton::Ok);
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, refuse), tEditMode::emCamera);
}

TEST_F(ModeSwitching, TheLiteBuildHasItsOwnTextAndIgnoresTheMissionTree) {
    EditorState state = Make(Features::Lite);
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, prompter), tEditMode::emCamera);
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: Load a objects file first!"});
    state.ObjectsLoaded = true;
    ScriptedPrompter none;
    EXPECT_EQ(SelectMode(state, tEditMode::emObject, {false, true}, none), tEditMode::emObject);
}

using ClosingPrompt = EditorFixture;

TEST_F(ClosingPrompt, AsksNothingWhileNoMapIsOpen) {
    EditorState state = Make();
    ScriptedPrompter prompter;
    EXPECT_TRUE(ConfirmClosing(state, tCloseTrigger::CloseMap, prompter, [] { return tSaveOutcome::Failed; }));
}

TEST_F(ClosingPrompt, FollowsTheTableOfTriggersAndAnswers) {
    struct Case {
        tCloseTrigger Trigger;
        DialogButton Answer;
        tSaveOutcome Outcome;
        bool GoesOn;
        bool Saves;
    };
    const Case cases[] = {
        {tCloseTrigger::NewOrOpen, DialogButton::Yes, tSaveOutcome::Saved, true, true},
        {tCloseTrigger::NewOrOpen, DialogButton::Yes, tSaveOutcome::Failed, false, true},
        {tCloseTrigger::NewOrOpen, DialogButton::Yes, tSaveOutcome::Cancelled, false, true},
        {tCloseTrigger::NewOrOpen, DialogButton::No, tSaveOutcome::Failed, true, false},
        {tCloseTrigger::NewOrOpen, DialogButton::Cancel, tSaveOutcome::Saved, false, false},
        {tCloseTrigger::CloseMap, DialogButton::Yes, tSaveOutcome::Saved, true, true},
        {tCloseTrigger::CloseMap, DialogButton::Yes, tSaveOutcome::Cancelled, true, true},
        {tCloseTrigger::CloseMap, DialogButton::Yes, tSaveOutcome::Failed, false, true},
        {tCloseTrigger::CloseMap, DialogButton::No, tSaveOutcome::Failed, true, false},
        {tCloseTrigger::CloseMap, DialogButton::Cancel, tSaveOutcome::Saved, false, false},
        {tCloseTrigger::MainWindow, DialogButton::Yes, tSaveOutcome::Cancelled, true, true},
        {tCloseTrigger::MainWindow, DialogButton::Yes, tSaveOutcome::Failed, false, true},
        {tCloseTrigger::MainWindow, DialogButton::No, tSaveOutcome::Failed, true, false},
        {tCloseTrigger::MainWindow, DialogButton::Cancel, tSaveOutcome::Saved, false, false},
    };
    EditorState state = Make();
    state.Document.IsOpen = true;
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        prompter.AnswerMessage(c.Answer);
        bool saved = false;
        const bool goesOn = ConfirmClosing(state, c.Trigger, prompter, [&] {
            saved = true;
            return c.Outcome;
        });
        EXPECT_EQ(goesOn, c.GoesOn) << static_cast<int>(c.Trigger) << " " << static_cast<int>(c.Answer);
        EXPECT_EQ(saved, c.Saves);
        ASSERT_EQ(prompter.Messages.size(), 1u);
        EXPECT_EQ(prompter.Shown()[0], "Question: Save map before closing?");
        EXPECT_EQ(prompter.Messages[0].Buttons,
                  (std::vector{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}));
    }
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
    const tMapTreeGate gate = MapTreeViewGate(state, false, cancelled);
    EXPECT_TRUE(gate.Rebuild);
    EXPECT_FALSE(gate.Show);
    ASSERT_EQ(cancelled.Messages.size(), 1u);
    EXPECT_EQ(cancelled.Messages[0].Caption, "Warning");
    EXPECT_TRUE(cancelled.Messages[0].Text.starts_with("This dialog provides powerful but hard to understand\rmeans"));
    EXPECT_TRUE(cancelled.Messages[0].Text.ends_with("capabilities.\r\rStill continue?"));

    ScriptedPrompter visible;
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
    state.Missions.CurrentMission = 0;
    EXPECT_TRUE(MissionTreeViewGate(state, prompter));
}

TEST_F(EditorFixture, ClearObjectsLeavesOneEmptyObjectsNode) {
    EditorState state = Make();
    state.WorldRoot = NewTree("Map data", state.WorldSchemas.WorldDTD, sink);
    const tTreeHandle root = HandleOf(state.WorldRoot.get());
    const tTreeHandle objects = AddNode(root, "<Objects>");
    AddNode(objects, "Object");
    ClearObjects(state);
    ASSERT_TRUE(HasNode(root, "<Objects>"));
    EXPECT_EQ(CountNodes(GetNode(root, "<Objects>")), 0);
    EXPECT_EQ(CountNodes(root), 1);
}

}  // namespace
}  // namespace quarnel
