/*
 * Checks two editors that put values into line edits: the tree view window, which lists a data
 * tree's nodes and shows the selected node's leaves, and a list of typed rows on a plain panel.
 * Text that parses is written to the leaf or row at once, while text that doesn't only colours the
 * edit and leaves the stored value alone. The tree tests bind a tree to the window first and then
 * select a node, since the selection decides which leaves are bound to edits. Widgets are found as
 * children of the panel and ordered by position, so the tests see rows as a user does.
 */
#include <gtest/gtest.h>
#include "qt_printers.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>
#include <bit>

#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/treeedit/tree_view_window.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

// findChildren makes no promise about visual order, so the edits are sorted from top to bottom and
// index 0 is the topmost row. Only direct children count, which keeps out edits nested inside
// other widgets.
std::vector<QLineEdit*> Edits(QWidget* panel) {
    auto edits = panel->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    std::sort(edits.begin(), edits.end(), [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
    return {edits.begin(), edits.end()};
}

// Sorted by height like Edits(), so that label i and edit i belong to the same row.
std::vector<QString> Labels(QWidget* panel) {
    auto labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    std::vector<QString> texts;
    for (QLabel* label : labels) texts.push_back(label->text());
    return texts;
}

// Searches all depths for the exact caption and returns the first match, or null if there is none;
// captions used with it should therefore be unique in the tree.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.front();
}

// Members are destroyed in reverse order, so the window, declared last, goes before the tree it is
// bound to and the prompter it was given.
struct TreeViewTest : ::testing::Test {
    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    ScriptedPrompter prompter;
    tTree world = NewTree("Map data", schemas.WorldDTD, sink);
    // Only a handle: `world` owns the tree and has to outlive each handle taken from it.
    tTreeHandle root = HandleOf(world.get());
    tTreeHandle fog;
    TTreeViewWindow window{TTreeViewWindow::Kind::MapObjects, prompter};

    void SetUp() override {
        fog = AddNode(root, "Fog");
        SetDescription(fog, "the amount and color of fog applied to terrain");
        AddSingleLeaf(fog, "Near distance", 100.5f);
        AddSingleLeaf(fog, "Far distance", 2000);
        AddByteLeaf(fog, "Red", 10);
        AddByteLeaf(fog, "Green", 20);
        AddByteLeaf(fog, "Blue", 30);
        AddNode(root, "<Objects>");
        window.resize(600, 400);
        window.show();
        window.Bind(root);
    }
};

TEST_F(TreeViewTest, ListsTheNodesDepthFirstWithoutLeaves) {
    QTreeWidget* tree = window.TreeView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Map data"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Fog"));
    // Fog has five leaves but no child nodes, so zero children here shows that leaves are kept out
    // of the tree widget.
    EXPECT_EQ(top->child(0)->childCount(), 0);
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral("<Objects>"));
}

TEST_F(TreeViewTest, SelectingANodeShowsItsLeavesBoundAndItsDescription) {
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "Fog"));
    EXPECT_EQ(window.StatusBar()->currentMessage(), QStringLiteral("the amount and color of fog applied to terrain"));
    EXPECT_EQ(Labels(window.LeafPanel()),
              (std::vector<QString>{"Near distance", "Far distance", "Red", "Green", "Blue"}));
    const auto edits = Edits(window.LeafPanel());
    ASSERT_EQ(edits.size(), 5u);
    EXPECT_EQ(edits[0]->text().toStdString(), FormatSingle(100.5f));
    EXPECT_EQ(edits[2]->text(), QStringLiteral("10"));
    // Rows are 20 pixels apart, so the fifth edit starts at 4 x 20 = 80. It also starts 80 from
    // the left and is 100 narrower than the panel, which leaves 20 free on the right.
    EXPECT_EQ(edits[4]->geometry(), QRect(80, 80, window.LeafPanel()->width() - 100, 19));

    // 300 is a number but exceeds a byte's 255: the edit turns blue and the leaf keeps 10. The
    // valid 30 below turns it white again and is stored without any confirmation.
    edits[2]->setText(QStringLiteral("300"));
    EXPECT_EQ(edits[2]->palette().color(QPalette::Base), QColor(128, 128, 255));
    EXPECT_EQ(GetByte(GetLeaf(fog, "Red")), 10);
    edits[2]->setText(QStringLiteral("30"));
    EXPECT_EQ(edits[2]->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(GetByte(GetLeaf(fog, "Red")), 30);
    edits[0]->setText(QStringLiteral("12.5"));
    EXPECT_EQ(GetSingle(GetLeaf(fog, "Near distance")), 12.5f);
}

TEST_F(TreeViewTest, ChangingTheSelectionReleasesTheOldLeaves) {
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "Fog"));
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "<Objects>"));
    EXPECT_TRUE(Edits(window.LeafPanel()).empty());
    // Bindings run from the leaf to its edit as well, so a leaf not released here would still
    // refer to an edit that has left the panel.
    EXPECT_EQ(BoundEdit(GetLeaf(fog, "Red")), nullptr);
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "Fog"));
    EXPECT_NE(BoundEdit(GetLeaf(fog, "Red")), nullptr);
}

TEST_F(TreeViewTest, HidingReleasesAndShowingBindsTheSelectedNodeAgain) {
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "Fog"));
    // Hiding drops the edits but not the selection, which is why show() alone can bring back all
    // five rows without another setCurrentItem.
    window.hide();
    EXPECT_EQ(BoundEdit(GetLeaf(fog, "Red")), nullptr);
    EXPECT_TRUE(Edits(window.LeafPanel()).empty());
    window.show();
    EXPECT_NE(BoundEdit(GetLeaf(fog, "Red")), nullptr);
    EXPECT_EQ(Edits(window.LeafPanel()).size(), 5u);
}

TEST(MissionTreeView, AVoidLeafShowsADisabledEmptyEditAndDescriptionsJoinTheLabel) {
    const Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    ScriptedPrompter prompter;
    tTree mission = NewTree("Mission data", schemas.MissionDTD, sink);
    const tTreeHandle options = AddNode(HandleOf(mission.get()), "<Options>");
    // Added first but expected second below, so the panel's order is not the order of insertion.
    AddVoidLeaf(options, "JetskiRace");
    SetDescription(AddInt32Leaf(options, "Character 0", 4), "first");
    TTreeViewWindow window(TTreeViewWindow::Kind::Mission, prompter);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mission tree view"));
    window.show();
    window.Bind(HandleOf(mission.get()));
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "<Options>"));
    EXPECT_EQ(Labels(window.LeafPanel()), (std::vector<QString>{"Character 0 (first)", "JetskiRace"}));
    const auto edits = Edits(window.LeafPanel());
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]->text(), QStringLiteral("4"));
    EXPECT_FALSE(edits[1]->isEnabled());
    EXPECT_TRUE(edits[1]->text().isEmpty());
    // Nothing in the mission window's pop-up menu asks anything.
    for (QAction* action : window.PreparePopup()->actions()) action->trigger();
    // No answer was queued for the prompter, so an entry that asked or reported something would be
    // recorded here.
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST_F(TreeViewTest, ThePopupMenuNamesTheSelectionAndRefusesCut) {
    // The tree is bound but no node has been selected yet, so the menu's heading falls back to
    // "<nil>".
    EXPECT_EQ(window.PreparePopup()->actions().front()->text(), QStringLiteral("<nil>"));
    window.TreeView()->setCurrentItem(FindItem(window.TreeView(), "Fog"));
    QMenu* menu = window.PreparePopup();
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Fog"));
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Cut"));
    prompter.AnswerMessage(DialogButton::Ok);
    menu->actions()[3]->trigger();
    EXPECT_EQ(prompter.Shown(), std::vector<std::string>{"Error: This feature was disabled due to major changes."});
    // Each message uses up one queued answer, so the fifth entry needs its own before it is
    // triggered.
    prompter.AnswerMessage(DialogButton::Ok);
    menu->actions()[4]->trigger();
    EXPECT_EQ(prompter.Messages.size(), 2u);
}

TEST(TrueValueListEditor, LaysOutRowsAndValidatesTheirKinds) {
    QWidget panel;
    panel.resize(201, 300);
    TTrueValueListEditor list;
    list.SetPanel(&panel);
    list.AddInt32Row("Signature", -5);
    list.AddSingleRow("unknown", 1.5f);
    // The 201 pixels are split in half with the odd one going to the edit: 100 for the label, 101
    // for the edit. Rows are 24 high, so row 1 starts at 24, and its label sits 4 lower at 28.
    EXPECT_EQ(list.Edit(1)->geometry(), QRect(100, 24, 101, 24));
    EXPECT_EQ(list.Label(1)->geometry(), QRect(0, 28, 100, 24));
    EXPECT_EQ(list.Edit(0)->text(), QStringLiteral("-5"));
    EXPECT_EQ(list.Edit(1)->text().toStdString(), FormatSingle(1.5f));

    // 1e39 is beyond the largest float, about 3.4e38, so it counts as invalid although it is
    // written as a number.
    list.Edit(1)->setText(QStringLiteral("1e39"));
    EXPECT_EQ(list.Edit(1)->palette().color(QPalette::Base), QColor(Qt::red));
    // A row holds its value as 32 raw bits whatever its kind, so a float row has to be
    // reinterpreted with bit_cast; a numeric conversion would give a different number.
    EXPECT_EQ(std::bit_cast<float>(list.Rows()[1].Value), 1.5f);
    QFocusEvent focusOut(QEvent::FocusOut);
    // The panel is never shown and its edits can't gain real focus, so the event is sent directly.
    // Leaving a field with invalid text restores the last valid value and the white background.
    QCoreApplication::sendEvent(list.Edit(1), &focusOut);
    EXPECT_EQ(list.Edit(1)->text().toStdString(), FormatSingle(1.5f));
    EXPECT_EQ(list.Edit(1)->palette().color(QPalette::Base), QColor(Qt::white));

    list.Edit(0)->setText(QStringLiteral("42"));
    EXPECT_EQ(list.Rows()[0].Value, 42);
    // Trailing characters make the whole text invalid; the leading 4 must not be taken as the
    // value.
    list.Edit(0)->setText(QStringLiteral("4x"));
    EXPECT_EQ(list.Rows()[0].Value, 42);

    list.ClearRows();
    // Checked without running the event loop, so the widgets have to be deleted at once and not
    // through deleteLater().
    EXPECT_TRUE(panel.findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(list.Rows().empty());
}

}  // namespace
}  // namespace quarnel
