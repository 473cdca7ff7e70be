// Tree, mission and document edits as steps of the history: leaf values, keystrokes that merge, items
// added and deleted (put back in place with their order), the world tree replaced, missions, map names.
#include "core/editor/tree_undo.h"

#include <gtest/gtest.h>

#include "../package/package_fixture.h"
#include "core/base/file_io.h"
#include "core/editor/leaf_edit.h"
#include "core/editor/map_commands.h"
#include "core/editor/package_open.h"
#include "core/editor/package_save.h"
#include "core/editor/shell_commands.h"
#include "core/worldfile/bin_w_read.h"
#include "support/fake_edit.h"

namespace quarnel::testing {
namespace {

// Runs tree, mission and document edits on a small opened package and compares the saved bytes
// before the edit, after undo and after redo. The fixture opens a map with one object of type 7,
// and its helpers look the tree up anew on each call, since an import or an opened map replaces
// the root. AddObject changes the tree behind the history's back and serves as setup, while the
// session's commands make the steps under test. Dialog answers must be given to the prompter
// before the command that asks for them.
class TreeSteps : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = f.Folder / "x.gck";
        WriteZip(path, {{"x.gmm", TextBytes("Modinfo_BinType=13\r\n")},
                        {"w_x.bin", TinyWorldFile(f.Schemas_, "x.gti", 7)},
                        {"x.gti", TinyTerrainFile(6, 3)}});
        f.Open(path);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the root
        // without checking it.
        ASSERT_TRUE(session().WorldRoot);
    }
    MapSession& session() { return f.State.Session; }
    tTreeHandle Root() { return HandleOf(session().WorldRoot.get()); }
    tTreeHandle Objects() { return GetNode(Root(), "<Objects>"); }
    // The world tree as the writer saves it.
    tStreamBytes WorldBytes() {
        NullSink sink;
        // Comparing the written form covers names, values and order at once and does not depend on
        // which node objects hold them.
        return WriteWorldFile(Root(), sink, Features::Full);
    }
    tTreeHandle AddObject(int type) {
        const tTreeHandle object = AddNode(Objects(), "Object");
        AddInt32Leaf(object, "Type", type);
        AddSingleLeaf(object, "X", static_cast<float>(type));
        AddSingleLeaf(object, "Y", 0);
        AddSingleLeaf(object, "Z", 0);
        AddSingleLeaf(object, "Angle", 0);
        return object;
    }
    std::vector<int> ObjectTypes() {
        std::vector<int> types;
        // The types come in child order, so the result also shows whether an item returned to its
        // old position.
        for (const tTreeHandle& child : ChildHandles(Objects())) types.push_back(GetInt32(GetLeaf(child, "Type")));
        return types;
    }

    PackageFixture f;
};

TEST_F(TreeSteps, APathLeadsBackToItsItemInTheWorldTreeOrAMission) {
    const tTreeHandle x = GetLeaf(ChildHandles(Objects())[0], "X");
    const auto path = PathOf(session(), x);
    ASSERT_TRUE(path);
    // -1 stands for the world tree; a mission's path carries the mission's index instead, as the 0
    // below shows.
    EXPECT_EQ(path->Mission, -1);
    EXPECT_TRUE(path->Leaf);
    EXPECT_EQ(LeafOf(Resolve(session(), *path)), LeafOf(x));

    std::mt19937 random(1);
    RunNewMission(f.State, 0, random);
    const tTreeHandle options = GetNode(HandleOf(session().Missions.Missions[0].get()), "<Options>");
    const auto missionPath = PathOf(session(), options);
    ASSERT_TRUE(missionPath);
    EXPECT_EQ(missionPath->Mission, 0);
    EXPECT_EQ(NodeOf(Resolve(session(), *missionPath)), NodeOf(options));

    // A tree the session does not hold has no path; a path past the items leads nowhere.
    tTree other = CopyTree(*session().WorldRoot);
    // The copy has equal content, so the path lookup must go by identity and not by value.
    EXPECT_FALSE(PathOf(session(), HandleOf(other.get())));
    tTreePath nowhere = *path;
    // Just the last step is made wrong, so the parents still resolve and the failure has to come
    // from the missing item itself.
    nowhere.Steps.back().Index = 99;
    EXPECT_FALSE(Resolve(session(), nowhere));
}

TEST_F(TreeSteps, ALeafValueGoesBackAndForth) {
    const tTreeHandle x = GetLeaf(ChildHandles(Objects())[0], "X");
    const auto before = WorldBytes();
    SetLeafSingle(session(), x, 55.5f, "edit X");
    const auto after = WorldBytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(session().History.UndoCaption(), "edit X");
    session().Undo();
    EXPECT_EQ(WorldBytes(), before);
    session().Redo();
    EXPECT_EQ(WorldBytes(), after);
    // Setting the value it has is no step.
    SetLeafSingle(session(), x, 55.5f, "edit X");
    EXPECT_EQ(session().History.Count(), 1);
}

TEST_F(TreeSteps, KeystrokesInOneFieldVisitAreOneStepAndTheFieldFollowsUndo) {
    const tTreeHandle x = GetLeaf(ChildHandles(Objects())[0], "X");
    FakeEdit field;
    RecordedLeafEdit recorded(session(), field, x);
    // Ties the leaf to the recording wrapper, so that text set in the field reaches the leaf as a
    // step of the history.
    BindEdit(x, recorded);
    field.SetText("1");
    field.SetText("12");
    field.SetText("12.");  // not a number: the leaf keeps 12
    field.SetText("12.5");
    EXPECT_EQ(GetSingle(x), 12.5f);
    // Four texts and one step: the values 1, 12 and 12.5 merge, so a single undo returns to the 10
    // from before the visit.
    ASSERT_EQ(session().History.Count(), 1);
    EXPECT_EQ(session().History.UndoCaption(), "edit X");

    // Without the new series the 7 would merge into the step above and the count would stay at 1.
    recorded.NewSeries();  // the field was left and entered again
    field.SetText("7");
    EXPECT_EQ(session().History.Count(), 2);

    session().Undo();
    EXPECT_EQ(GetSingle(x), 12.5f);
    EXPECT_EQ(field.Text, FormatSingle(12.5f));
    session().Undo();
    EXPECT_EQ(GetSingle(x), 10.0f);
    EXPECT_EQ(field.Text, FormatSingle(10.0f));
    // Showing the old value in the field made no new step.
    EXPECT_EQ(session().History.Count(), 2);
    EXPECT_TRUE(session().History.CanRedo());
    // The leaf lives in the session and outlasts this test's locals, so the binding must be cut
    // before the field and its recorder are destroyed.
    UnbindEdit(x);
}

TEST_F(TreeSteps, ADeletedSubtreeComesBackInPlaceWithItsLeavesChildrenAndOrder) {
    AddObject(8);
    AddObject(9);
    // Not const, because the deletion empties the caller's handle, as checked below.
    tTreeHandle middle = ChildHandles(Objects())[1];
    // A child with leaves of its own makes the deleted item a real subtree; restoring the object's
    // own leaves alone would not give the same bytes.
    const tTreeHandle lock = AddNode(middle, "Lock");
    AddInt32Leaf(lock, "Type", 1);
    AddByteLeaf(lock, "Lock 1", 2);
    AddByteLeaf(lock, "Lock 2", 3);
    const auto before = WorldBytes();
    ASSERT_EQ(ObjectTypes(), (std::vector<int>{7, 8, 9}));

    DeleteTreeItem(session(), middle, "Delete");
    EXPECT_FALSE(middle);
    EXPECT_EQ(ObjectTypes(), (std::vector<int>{7, 9}));
    const auto after = WorldBytes();

    session().Undo();
    EXPECT_EQ(ObjectTypes(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(WorldBytes(), before);
    // Looked up anew by position, as the old handle stays empty after the undo.
    EXPECT_TRUE(HasNode(ChildHandles(Objects())[1], "Lock"));
    session().Redo();
    EXPECT_EQ(WorldBytes(), after);
}

TEST_F(TreeSteps, AnAddedNodeGoesAwayOnUndoAndComesBackOnRedo) {
    const auto before = WorldBytes();
    const tTreeHandle added = AddTreeNode(session(), Objects(), "Object", "Add object");
    ASSERT_TRUE(added);
    // Added after the step was recorded and outside the history. Redo has to return this leaf as
    // well, so the step must hold the node as it stood at the undo and not as it was first
    // created.
    AddInt32Leaf(added, "Type", 3);
    const auto after = WorldBytes();
    session().Undo();
    EXPECT_EQ(WorldBytes(), before);
    session().Redo();
    EXPECT_EQ(WorldBytes(), after);
    // A refused node makes no step.
    EXPECT_FALSE(AddTreeNode(session(), Objects(), "Nonsense", "Add"));
    EXPECT_EQ(session().History.Count(), 1);
}

TEST_F(TreeSteps, ClearObjectsIsOneStep) {
    AddObject(8);
    const auto before = WorldBytes();
    ClearObjects(f.State);
    EXPECT_TRUE(ObjectTypes().empty());
    const auto after = WorldBytes();
    EXPECT_EQ(session().History.UndoCaption(), "Clear objects");
    session().Undo();
    EXPECT_EQ(WorldBytes(), before);
    session().Redo();
    EXPECT_EQ(WorldBytes(), after);
}

TEST_F(TreeSteps, ImportedObjectsReplaceTheWorldTreeAsOneStep) {
    const auto file = f.Folder / "w_other.bin";
    WriteWholeFile(file, TinyWorldFile(f.Schemas_, "other.gti", 42));
    const auto before = WorldBytes();
    // A copy and not a reference, since the import overwrites the name in the document.
    const std::string nameBefore = session().Document.ObjectsFileName;
    f.Prompter.AnswerList({ListOutcome::Browse, std::nullopt});
    f.Prompter.AnswerOpen(file.string());
    f.Prompter.AnswerMessage(DialogButton::No);  // not the terrain too
    objects1Click(f.State, f.Prompter);
    ASSERT_EQ(ObjectTypes(), (std::vector<int>{42}));
    EXPECT_EQ(session().Document.ObjectsFileName, "w_other.bin");
    const auto after = WorldBytes();
    // The new tree and the new file name share one step, so undo cannot return one without the
    // other.
    ASSERT_EQ(session().History.Count(), 1);
    EXPECT_EQ(session().History.UndoCaption(), "Objects (W_*.BIN)...");
    session().Undo();
    EXPECT_EQ(WorldBytes(), before);
    EXPECT_EQ(session().Document.ObjectsFileName, nameBefore);
    session().Redo();
    EXPECT_EQ(WorldBytes(), after);
    EXPECT_EQ(session().Document.ObjectsFileName, "w_other.bin");
}

TEST_F(TreeSteps, NewImportedAndDeletedMissionsComeAndGoInPlace) {
    std::mt19937 random(3);
    RunNewMission(f.State, 0, random);
    RunNewMission(f.State, 1, random);
    // A file that cannot be read makes no step.
    EXPECT_THROW(RunImportMission(f.State, 1, f.Folder / "missing.bin"), FileError);
    EXPECT_EQ(session().History.Count(), 2);
    RunNewMission(f.State, 2, random);
    ASSERT_EQ(session().Missions.Missions.size(), 3u);
    session().Missions.CurrentMission = 1;
    // Kept for its address. After the undo the same node object has to be back, not an equal copy.
    const tNode* middle = session().Missions.Missions[1].get();
    const std::string lastName = session().Missions.Missions[2]->Name();

    RunDeleteMission(f.State, 1);
    EXPECT_EQ(session().Missions.Missions.size(), 2u);
    // Deleting the selected mission leaves none selected; undo brings back the selection along
    // with the mission.
    EXPECT_EQ(session().Missions.CurrentMission, -1);
    EXPECT_EQ(session().History.UndoCaption(), "Delete mission");
    session().Undo();
    ASSERT_EQ(session().Missions.Missions.size(), 3u);
    EXPECT_EQ(session().Missions.Missions[1].get(), middle);
    EXPECT_EQ(session().Missions.CurrentMission, 1);
    session().Redo();
    EXPECT_EQ(session().Missions.Missions.size(), 2u);

    session().GoTo(0);
    EXPECT_TRUE(session().Missions.Missions.empty());
    // The number is how many steps are applied. Of the four in the history, three created missions
    // and the last deleted one, so at 3 the deletion is undone and three missions stand.
    session().GoTo(3);
    ASSERT_EQ(session().Missions.Missions.size(), 3u);
    EXPECT_EQ(session().Missions.Missions[2]->Name(), lastName);
}

TEST_F(TreeSteps, TheMapNamesDialogIsOneStepAndKeepsThePackageEntries) {
    // Package entries share the document with the dialog's fields but are not edited by it.
    // Undoing by restoring a whole older document could lose them, which the checks after undo and
    // redo rule out.
    session().Document.ExtraFileNames = {"readme.txt"};
    session().Document.ExtraFileData = {TextBytes("hello")};
    const std::string before = session().Document.UserMessage;
    const auto typeBefore = session().Document.MapType;
    // Plays the user: it edits the model and returns the dialog's result, where false means
    // cancelled.
    f.Prompter.AnswerMapNames([&](MapNamesModel& model) {
        model.Message = "a new message";
        model.SetChoice(MapTypeChoice::Custom);
        model.SetCustomNumber("5");
        return model.Ok(f.Prompter);
    });
    RunMapNames(f.State, f.Prompter);
    ASSERT_EQ(session().History.Count(), 1);
    // A copy of the changed document, since undo alters the session's own.
    const tMapDocument after = session().Document;
    EXPECT_EQ(after.MapType, 5);

    session().Undo();
    EXPECT_EQ(session().Document.UserMessage, before);
    EXPECT_EQ(session().Document.MapType, typeBefore);
    EXPECT_EQ(session().Document.ExtraFileNames, (std::vector<std::string>{"readme.txt"}));
    session().Redo();
    EXPECT_TRUE(SameDocumentProperties(session().Document, after));
    EXPECT_EQ(session().Document.ExtraFileData.size(), 1u);

    // A cancelled dialog is no step.
    f.Prompter.AnswerMapNames([](MapNamesModel&) { return false; });
    RunMapNames(f.State, f.Prompter);
    EXPECT_EQ(session().History.Count(), 1);
}

TEST_F(TreeSteps, ListenersHearTheOpenedMapAfterItWasRead) {
    const auto path = f.Folder / "big.gck";
    WriteZip(path, {{"big.gmm", TextBytes("Modinfo_BinType=13\r\n")},
                    {"w_big.bin", TinyWorldFile(f.Schemas_, "big.gti", 9)},
                    {"big.gti", TinyTerrainFile(9, 1)}});
    int sizeHeard = 0;
    const tNode* worldHeard = nullptr;
    tMapSubscription listening(session(), [&](const tMapChanges& changes) {
        for (const tMapChange& change : changes) {
            // Reads the session at the moment of the notice and not afterwards, so a notice sent
            // before the new terrain is in place would record the old size of 6.
            if (change.Kind == tMapChangeKind::WholeTerrain) sizeHeard = session().Terrain.SizeX;
            if (change.Kind == tMapChangeKind::WorldTree) worldHeard = session().WorldRoot.get();
        }
    });
    f.Prompter.AnswerMessage(DialogButton::No);  // do not save the map open before
    f.Open(path);
    EXPECT_EQ(sizeHeard, 9);
    // Equal pointers show that the root the listener saw is still the one in use, so it was not
    // replaced after the notice.
    EXPECT_EQ(worldHeard, session().WorldRoot.get());
}

TEST_F(TreeSteps, SavingTellsThatTheIncludeListAndTheNamesWereMadeAnew) {
    std::vector<tMapChangeKind> heard;
    const tNode* subtree = nullptr;
    tMapSubscription listening(session(), [&](const tMapChanges& changes) {
        for (const tMapChange& change : changes) {
            heard.push_back(change.Kind);
            if (change.Kind == tMapChangeKind::Subtree) subtree = change.Node;
        }
    });
    ASSERT_TRUE(SaveMap(f.State, f.Prompter));
    // Compares the whole list, so an additional notice or the reverse order fails too.
    EXPECT_EQ(heard, (std::vector<tMapChangeKind>{tMapChangeKind::Subtree, tMapChangeKind::Document}));
    EXPECT_EQ(subtree, session().WorldRoot.get());
}

TEST_F(TreeSteps, OpeningAMapStartsAnEmptyHistory) {
    ClearObjects(f.State);
    // Makes sure there is something to undo first; otherwise the empty history below would prove
    // nothing.
    ASSERT_TRUE(session().History.CanUndo());
    const auto path = f.Folder / "y.gck";
    WriteZip(path, {{"y.gmm", TextBytes("Modinfo_BinType=13\r\n")},
                    {"w_y.bin", TinyWorldFile(f.Schemas_, "y.gti", 7)},
                    {"y.gti", TinyTerrainFile(6, 3)}});
    f.Prompter.AnswerMessage(DialogButton::No);  // do not save the changes
    f.Open(path);
    EXPECT_FALSE(session().History.CanUndo());
    EXPECT_TRUE(session().History.IsClean());
}

TEST_F(TreeSteps, ANewMapStartsAnEmptyHistoryAfterItsTerrainIsMade) {
    ClearObjects(f.State);
    // Clearing the terrain is itself an undoable step, so the history has to be emptied after this
    // hook has run and not before.
    f.State.ClearTerrain = [&] { RunClearTerrain(session(), {10, 12}, tTerrainShape::Rectangular); };
    f.Prompter.AnswerMessage(DialogButton::No);  // do not save the map open before
    f.Prompter.AnswerMapNames(f.ConfirmNames("fresh", MapTypeChoice::Singleplayer));
    New1Click(f.State, f.Prompter);
    // Shows that the hook did run, with 12 as the second size, so the empty history below is not
    // due to a skipped step.
    EXPECT_EQ(session().Terrain.SizeY, 12);
    EXPECT_FALSE(session().History.CanUndo());
    EXPECT_TRUE(session().History.IsClean());
}

}  // namespace
}  // namespace quarnel::testing
