// The Edit menu and the History panel over the map's history.

#include <QAction>
#include <QMenuBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUndoView>
#include <memory>
#include <string>

#include "core/editor/map_session.h"
#include "editor_fixture.h"
#include "core/editor/map_commands.h"
#include "ui/shell/history_panel.h"
#include "ui/treeedit/tree_view_window.h"

namespace quarnel {
namespace {

using History = testing::EditorWindowTest;

// Sets the height of the first vertex, as one step named `caption`.
class SetFirstHeight : public UndoCommand {
public:
    SetFirstHeight(std::string caption, float height) : caption_(std::move(caption)), after_(height) {}
    void Do(MapSession& session) override {
        // The old height is read here and not in the constructor, so each command remembers what
        // the one before it left: with steps of 10, 20 and 30 the third stores 20.
        before_ = session.Terrain.Heights[0];
        Set(session, after_);
    }
    void Undo(MapSession& session) override { Set(session, before_); }
    std::size_t MemorySize() const override { return sizeof(*this); }
    std::string Caption() const override { return caption_; }

private:
    // Do and Undo both write through here, so the session hears of the change whichever way the
    // step goes.
    static void Set(MapSession& session, float height) {
        session.Terrain.Heights[0] = height;
        session.Changed(tMapChange::Grid(tGridRegion{0, 0, 1, 1}));
    }
    std::string caption_;
    float before_ = 0;
    float after_;
};

// Hidden actions are left out and the bar's order is kept. text() returns a mnemonic's ampersand
// as written, which is why the expected lists hold "&File".
std::vector<QString> MenuBarCaptions(QMenuBar* bar) {
    std::vector<QString> captions;
    for (QAction* action : bar->actions()) {
        if (action->isVisible()) captions.push_back(action->text());
    }
    return captions;
}

TEST_F(History, TheEditMenuFollowsFileAndOffersNothingOnAFreshMap) {
    Start();
    CreateNewMap("fresh");
    EXPECT_EQ(MenuBarCaptions(window->menuBar()),
              (std::vector<QString>{"&File", "Edit", "Editor", "Terrain", "Map", "Special", "Help"}));
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo"));
    EXPECT_EQ(Entry(CommandId::Redo)->text(), QStringLiteral("Redo"));
    EXPECT_FALSE(Entry(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(Entry(CommandId::Redo)->isEnabled());
    EXPECT_EQ(Entry(CommandId::Undo)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The list is compared in order, so Ctrl+Shift+Z has to stay the first of redo's two
    // shortcuts.
    EXPECT_EQ(Entry(CommandId::Redo)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
}

TEST_F(History, TheLiteBuildHasTheSameEditMenuAndHistoryPanel) {
    Start(Features::Lite);
    window->MapOpen();
    EXPECT_EQ(MenuBarCaptions(window->menuBar()),
              (std::vector<QString>{"&File", "Edit", "Editor", "Terrain", "Map", "Special", "Help"}));
    EXPECT_EQ(Entry(CommandId::Undo)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    MapSession& session = window->State().Session;
    session.Run(std::make_unique<SetFirstHeight>("Crop...", 300));
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Crop..."));
    // The step was run before the panel's entry is triggered, so a count of 1 shows that the panel
    // also lists steps made earlier.
    Entry(CommandId::HistoryPanel)->trigger();
    EXPECT_EQ(window->History()->Stack().count(), 1);
    Entry(CommandId::Undo)->trigger();
    EXPECT_EQ(Entry(CommandId::Redo)->text(), QStringLiteral("Redo Crop..."));
}

TEST_F(History, UndoAndRedoNameTheStepTheyTakeAndPutTheMapBack) {
    Start();
    CreateNewMap("steps");
    MapSession& session = window->State().Session;
    const float original = session.Terrain.Heights[0];
    session.Run(std::make_unique<SetFirstHeight>("Crop...", 300));
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Crop..."));
    EXPECT_TRUE(Entry(CommandId::Undo)->isEnabled());
    EXPECT_FALSE(Entry(CommandId::Redo)->isEnabled());

    Entry(CommandId::Undo)->trigger();
    EXPECT_EQ(session.Terrain.Heights[0], original);
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(Entry(CommandId::Undo)->isEnabled());
    EXPECT_EQ(Entry(CommandId::Redo)->text(), QStringLiteral("Redo Crop..."));

    Entry(CommandId::Redo)->trigger();
    EXPECT_EQ(session.Terrain.Heights[0], 300.0f);
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Crop..."));
    EXPECT_FALSE(Entry(CommandId::Redo)->isEnabled());

    // An ampersand in a step's name is shown, not taken as a mnemonic.
    session.Run(std::make_unique<SetFirstHeight>("Save & go", 1));
    // Qt draws a doubled ampersand in an action's text as a single one, so the user reads "Undo
    // Save & go".
    EXPECT_EQ(Entry(CommandId::Undo)->text(), QStringLiteral("Undo Save && go"));
}

TEST_F(History, ThePanelListsTheStepsAndAChosenRowUndoesUpToIt) {
    Start();
    CreateNewMap("panel");
    HistoryPanel& panel = *window->History();
    EXPECT_TRUE(panel.isHidden());
    Entry(CommandId::HistoryPanel)->trigger();
    EXPECT_FALSE(panel.isHidden());

    MapSession& session = window->State().Session;
    const float original = session.Terrain.Heights[0];
    session.Run(std::make_unique<SetFirstHeight>("first", 10));
    session.Run(std::make_unique<SetFirstHeight>("second", 20));
    session.Run(std::make_unique<SetFirstHeight>("third", 30));
    QUndoStack& stack = panel.Stack();
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.text(0), QStringLiteral("first"));
    EXPECT_EQ(stack.text(2), QStringLiteral("third"));
    // The index is the number of steps now done, so 3 of 3 means that nothing is left to redo.
    EXPECT_EQ(stack.index(), 3);

    // Row 1 is the state after the first step; row 0 the map as it was opened.
    panel.View().setCurrentIndex(panel.View().model()->index(1, 0));
    // Going from 3 to 1 undoes two steps: "third" puts back 20, then "second" puts back 10, and
    // "second" is the next one to redo.
    EXPECT_EQ(session.History.Index(), 1);
    EXPECT_EQ(session.Terrain.Heights[0], 10.0f);
    EXPECT_EQ(Entry(CommandId::Redo)->text(), QStringLiteral("Redo second"));
    panel.View().setCurrentIndex(panel.View().model()->index(0, 0));
    EXPECT_EQ(session.Terrain.Heights[0], original);

    // The Edit menu moves the panel's row too.
    Entry(CommandId::Redo)->trigger();
    EXPECT_EQ(stack.index(), 1);
    // A new step drops the ones that could have been redone, in the core and in the panel.
    session.Run(std::make_unique<SetFirstHeight>("other", 5));
    // At index 1 the steps "second" and "third" could still be redone; "other" replaces both, so
    // the count goes from 3 to 2 rather than to 4.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(1), QStringLiteral("other"));
    EXPECT_EQ(session.History.Count(), 2);

    // Closing the panel unchecks its entry; a new map starts an empty history.
    panel.close();
    EXPECT_FALSE(Entry(CommandId::HistoryPanel)->isChecked());
    window->MapClose();
    // The stack is reached through the reference taken at the start, so it has to outlive the map
    // whose steps it listed.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(History, TheMemoryBudgetComesFromTheUndoMemorySetting) {
    // The setting has to be written before Start, as nothing after Start in this test would apply
    // it.
    settings.Write(SettingsKey::Editor, kUndoMemorySetting, "64");
    Start();
    // The setting is in megabytes, the budget in bytes: "64" becomes 67108864.
    EXPECT_EQ(window->State().Session.History.MemoryBudget(), std::size_t{64} * 1024 * 1024);
}

// The names of the items below `item`, in order.
std::vector<QString> ChildNames(const QTreeWidgetItem* item) {
    std::vector<QString> names;
    // Only direct children are named, by their first column, so a change deeper in the tree does
    // not show up in the comparisons.
    for (int i = 0; i < item->childCount(); ++i) names.push_back(item->child(i)->text(0));
    return names;
}

TEST_F(History, TheMapTreeViewShowsADeletedNodeGoneAndBackAgainWithoutARebuild) {
    Start();
    CreateNewMap("tree");
    // The map objects tree view shows the objects of a map read from its package.
    testing::TempFolder maps;
    // Each answer is queued before the command that asks for it, since the scripted prompter must
    // have it ready when the question comes.
    prompter.AnswerSave((maps / "tree.gck").string());
    Entry(CommandId::SaveMapAs)->trigger();
    prompter.AnswerMessage(DialogButton::No);  // "Save map before closing?"
    prompter.AnswerOpen((maps / "tree.gck").string());
    Entry(CommandId::OpenMap)->trigger();
    prompter.AnswerMessage(DialogButton::Ok);  // "Still continue?"
    Entry(CommandId::MapTreeView)->trigger();
    TTreeViewWindow& tree = *window->MapTreeWindow();
    QTreeWidgetItem* root = tree.TreeView()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->childCount(), 2);
    const std::vector<QString> children = ChildNames(root);
    // The item pointers are kept to tell an update from a rebuild, which would create new items
    // even where the names match.
    QTreeWidgetItem* kept = root->child(0);
    QTreeWidgetItem* doomed = root->child(1);
    // The doomed item is made current, so that deleting it forces the view to choose another one.
    tree.TreeView()->setCurrentItem(doomed);

    MapSession& session = window->State().Session;
    // The handle is taken while the item still exists; `doomed` must not be used after the delete.
    tTreeHandle item = HandleOf(TTreeWrapper::NodeOfItem(doomed));
    DeleteTreeItem(session, item, "Delete");
    std::vector<QString> without = children;
    without.erase(without.begin() + 1);
    EXPECT_EQ(ChildNames(root), without);
    EXPECT_EQ(tree.TreeView()->currentItem(), root) << "the shown node's parent is shown instead";
    EXPECT_EQ(root->child(0), kept) << "the other items stay as they were";

    Entry(CommandId::Undo)->trigger();
    // Names are compared here, not pointers, so undo is free to create a new item for the returned
    // node as long as it lands at its old place.
    EXPECT_EQ(ChildNames(root), children);
    EXPECT_EQ(tree.TreeView()->topLevelItem(0), root);
    Entry(CommandId::Redo)->trigger();
    EXPECT_EQ(ChildNames(root), without);
}

}  // namespace
}  // namespace quarnel
