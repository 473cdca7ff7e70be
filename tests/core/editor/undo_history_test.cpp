/*
 * Exercises a session's undo history with a small command that adds a number to Document.MapType,
 * so the value expected after each run, undo or redo is a plain sum. The fixture sets MapType to 0
 * and hands its commands to session.Run, which does them and records them in session.History. The
 * tests then check captions, step counts, the clean index, the memory budget and what observers
 * and listeners hear. The last test stands apart and reads the budget from settings.
 */
#include "core/editor/undo_history.h"

#include <gtest/gtest.h>

#include "core/editor/map_session.h"

namespace quarnel {
namespace {

// Adds Amount to the session's MapType; merges with the step before when both say so.
class AddToType : public UndoCommand {
public:
    AddToType(int amount, std::size_t size, bool merges = false) : amount_(amount), size_(size), merges_(merges) {}
    void Do(MapSession& session) override {
        session.Document.MapType += amount_;
        session.Changed(tMapChange::OfDocument());
    }
    void Undo(MapSession& session) override {
        session.Document.MapType -= amount_;
        session.Changed(tMapChange::OfDocument());
    }
    // Takes over the newer command's amount, so that one Undo subtracts both: 1 and 2 become a
    // single "add 3". The document is left alone here, and false keeps the two steps apart.
    bool Merge(UndoCommand& next) override {
        // The cast gives null for a command of another class, which is then refused.
        auto* other = dynamic_cast<AddToType*>(&next);
        if (!merges_ || other == nullptr || !other->merges_) return false;
        amount_ += other->amount_;
        return true;
    }
    // The size is whatever the test passed in, so steps can weigh 40 or 500 without holding that
    // much memory.
    std::size_t MemorySize() const override { return size_; }
    std::string Caption() const override { return "add " + std::to_string(amount_); }

private:
    int amount_;
    std::size_t size_;
    bool merges_;
};

struct HistoryFixture : ::testing::Test {
    MapSession session;
    // Set directly and not through a command, so it adds no step to the history.
    void SetUp() override { session.Document.MapType = 0; }
    int Type() const { return session.Document.MapType; }
    void Run(int amount, std::size_t size = 1, bool merges = false) {
        session.Run(std::make_unique<AddToType>(amount, size, merges));
    }
};

TEST_F(HistoryFixture, UndoAndRedoStepThroughTheCommandsAndNameThem) {
    Run(1);
    Run(10);
    EXPECT_EQ(Type(), 11);
    EXPECT_EQ(session.History.UndoCaption(), "add 10");
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(Type(), 1);
    EXPECT_EQ(session.History.RedoCaption(), "add 10");
    EXPECT_TRUE(session.Undo());
    EXPECT_FALSE(session.Undo());
    EXPECT_EQ(Type(), 0);
    EXPECT_EQ(session.History.UndoCaption(), "");
    // Both steps are undone at this point, so going to position 2 redoes them: 0 + 1 + 10 = 11.
    session.GoTo(2);
    EXPECT_EQ(Type(), 11);
    EXPECT_FALSE(session.Redo());
}

TEST_F(HistoryFixture, ANewCommandDropsTheStepsThatCouldBeRedone) {
    Run(1);
    Run(10);
    session.Undo();
    // Takes the place of the undone "add 10", so the steps are 1 and 100 and two undos lead from
    // 101 back to 0.
    Run(100);
    EXPECT_EQ(session.History.Count(), 2);
    EXPECT_FALSE(session.History.CanRedo());
    session.Undo();
    session.Undo();
    EXPECT_EQ(Type(), 0);
}

TEST_F(HistoryFixture, MergingCommandsMakeOneStepButNeverMergeIntoTheSavedOne) {
    Run(1, 1, true);
    Run(2, 1, true);
    EXPECT_EQ(session.History.Count(), 1);
    EXPECT_EQ(session.History.UndoCaption(), "add 3");
    session.History.SetClean();
    // Merging this into the saved step would turn "add 3" into "add 7", and no undo could reach
    // the saved value 3 again. It therefore becomes a second step although both commands allow
    // merging.
    Run(4, 1, true);
    EXPECT_EQ(session.History.Count(), 2);
    session.Undo();
    EXPECT_TRUE(session.History.IsClean());
    EXPECT_EQ(Type(), 3);
}

TEST_F(HistoryFixture, TheCleanIndexFollowsUndoAndIsLostWithItsBranch) {
    Run(1);
    session.History.SetClean();
    EXPECT_TRUE(session.History.IsClean());
    Run(2);
    EXPECT_FALSE(session.History.IsClean());
    session.Undo();
    EXPECT_TRUE(session.History.IsClean());
    session.Undo();
    // The saved state lay after "add 1", which is undone by now. The new command drops that
    // branch, so the clean index becomes -1: no undo or redo leads to the saved state.
    Run(5);
    EXPECT_EQ(session.History.CleanIndex(), -1);
    EXPECT_FALSE(session.History.IsClean());
    session.StartHistory();
    EXPECT_TRUE(session.History.IsClean());
    EXPECT_FALSE(session.History.CanUndo());
}

TEST_F(HistoryFixture, TheOldestStepsGoBeyondTheMemoryBudgetButTheNewestStays) {
    session.History.SetMemoryBudget(100);
    Run(1, 40);
    Run(2, 40);
    session.History.SetClean();
    // Three steps of 40 make 120, over the budget of 100, so the oldest goes and 80 remain. The
    // clean index counts steps from the start of the list and moves down with them, from 2 to 1.
    Run(4, 40);
    EXPECT_EQ(session.History.Count(), 2);
    EXPECT_EQ(session.History.MemoryUsed(), 80u);
    EXPECT_EQ(session.History.CleanIndex(), 1);
    // Larger than the whole budget, yet kept as the newest step while the older ones go, and the
    // saved state with them. Its undo still works: 15 - 8 = 7.
    Run(8, 500);
    EXPECT_EQ(session.History.Count(), 1);
    EXPECT_EQ(session.History.CleanIndex(), -1);
    session.Undo();
    EXPECT_EQ(Type(), 7);
}

TEST_F(HistoryFixture, ObserversHearEveryMoveOfTheHistory) {
    std::vector<tHistoryEventKind> heard;
    const auto id = session.History.Observe([&](const tHistoryEvent& event) { heard.push_back(event.Kind); });
    Run(1, 1, true);
    Run(1, 1, true);
    session.Undo();
    session.Redo();
    session.History.SetClean();
    session.StartHistory();
    // The command after this must leave no trace in the list.
    session.History.Unobserve(id);
    Run(1);
    using K = tHistoryEventKind;
    EXPECT_EQ(heard, (std::vector<K>{K::Pushed, K::Merged, K::Undone, K::Redone, K::CleanChanged, K::Cleared}));
}

TEST_F(HistoryFixture, ListenersHearTheChangesOfEachStepOnceAndTheRevisionCounts) {
    std::vector<std::size_t> batches;
    tMapSubscription subscription(session, [&](const tMapChanges& changes) { batches.push_back(changes.size()); });
    const auto before = session.Revision();
    Run(1);
    session.Undo();
    // A change reported outside any command also reaches the listener and raises the revision,
    // which makes three with the run and the undo.
    session.Changed(tMapChange::Terrain());
    EXPECT_EQ(batches, (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(session.Revision(), before + 3);
}

TEST(UndoMemoryBudget, ReadsWholeMegabytesAndFallsBackToTheDefault) {
    MemorySettings settings;
    EXPECT_EQ(UndoMemoryBudget(settings), 512u * 1024 * 1024);
    settings.Write(SettingsKey::Editor, kUndoMemorySetting, " 64 ");
    EXPECT_EQ(UndoMemoryBudget(settings), 64u * 1024 * 1024);
    // Zero, a negative number, a word and a fraction each give the default of 512 megabytes and
    // not a budget of nothing.
    for (const char* bad : {"0", "-5", "lots", "1.5"}) {
        settings.Write(SettingsKey::Editor, kUndoMemorySetting, bad);
        EXPECT_EQ(UndoMemoryBudget(settings), 512u * 1024 * 1024) << bad;
    }
}

}  // namespace
}  // namespace quarnel
