/*
 * Exercises a tree of nodes and leaves whose shape is ruled by a parsed schema, working through
 * handles that name an item and also carry the state of a running search or scan. An addition the
 * schema refuses gives an empty handle and a message in the sink, a missing child asked for by
 * name throws TreeError, and misuse of a handle throws FatalError. Later tests follow items that
 * are detached, copied or moved in memory, and edit fields bound to leaves, which the tree must
 * release before either side goes away.
 */
#include "core/data/tree_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/fake_edit.h"

namespace quarnel {
namespace {

// The tests index groups by their place here, counted apart for nodes and leaves: Children[0] is
// Single, [1] Many, [2] Free, and Leaves[0] is A, [1] B, [2] Text. Reordering the entries breaks
// those tests. Nowhere has no definition on purpose, so nodes under Free are bound by no schema.
constexpr const char* kSchema =
    "Node Root {\n"
    "  Node Item \"Single\" once\n"
    "  Node Item \"Many\" multiple\n"
    "  Node Nowhere \"Free\" any\n"
    "  Leaf byte \"A\" multiple\n"
    "  Leaf byte \"B\" multiple\n"
    "  Leaf string \"Text\" optional\n"
    "}\n"
    "Node Item {\n"
    "  Leaf int32 \"Value\" once\n"
    "}\n";

// Member order matters: the tree is built from schema and sink, and members are destroyed in
// reverse, so the tree goes while both still stand. Each test gets a fresh fixture, so messages do
// not carry over.
class TreeTest : public ::testing::Test {
protected:
    tDTDNodeList schema = ParseDTD(kSchema);
    RecordingSink sink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    tTreeHandle root = HandleOf(tree.get());
};

TEST_F(TreeTest, OnceEntriesTakeOneChildAndMultipleEntriesKeepOrder) {
    EXPECT_TRUE(AddNode(root, "Single"));
    EXPECT_FALSE(AddNode(root, "Single"));
    EXPECT_EQ(sink.Joined(), "Error: unable to create child due to limited entry capacity: root -> Single");
    const tTreeHandle first = AddNode(root, "Many");
    const tTreeHandle second = AddNode(root, "Many");
    SetDescription(second, "second");
    // One Single and two Many; the refused second Single left nothing behind.
    EXPECT_EQ(CountNodes(root), 3);
    EXPECT_EQ(NodeOf(root)->Children[1][0].get(), NodeOf(first));
    EXPECT_EQ(NodeOf(root)->Children[1][1]->Description(), "second");
    EXPECT_EQ(GetName(GetParent(first)), "root");
}

TEST_F(TreeTest, RefusedAdditionsWriteTheirMessageAndCreateNothing) {
    EXPECT_FALSE(AddNode(root, "Unknown"));
    EXPECT_FALSE(AddByteLeaf(root, "C", 1));
    // An optional entry takes one leaf, so this one succeeds and is the single leaf counted below.
    // The next one is refused with a message that, unlike the two before it, names no path.
    AddStringLeaf(root, "Text", "one");
    EXPECT_FALSE(AddStringLeaf(root, "Text", "two"));
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{
                                 "Error: unable to create child due to missing dtd entry: root -> Unknown",
                                 "Error: no matching leaf found: root -> C",
                                 "Error: too many leaves",
                             }));
    EXPECT_EQ(CountLeaves(root), 1);
    EXPECT_EQ(CountNodes(root), 0);
}

// An empty definition is the opposite of none: with no entries to match, every name is refused,
// while a node whose Definition is null takes any name.
TEST(Tree, ANodeWhoseDefinitionIsEmptyRefusesEverything) {
    const auto schema = ParseDTD("Node Marker {\n}\n");
    RecordingSink sink;
    tTree tree = NewTree("marker", schema[0].get(), sink);
    const tTreeHandle root = HandleOf(tree.get());
    EXPECT_FALSE(AddNode(root, "x"));
    EXPECT_FALSE(AddByteLeaf(root, "y", 1));
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Error: unable to create child due to missing dtd entry: marker -> x",
                                                       "Error: no matching leaf found: marker -> y"}));
    tTreeHandle scan = root;
    StartScanNode(scan);
    EXPECT_FALSE(ScanNode(scan, "x"));
    // There are no groups to list as missed, so the report is empty although the scan found
    // nothing.
    EXPECT_EQ(EndScan(scan), "");
}

TEST_F(TreeTest, AddingUnderALeafOrAnEmptyHandleCreatesNothing) {
    const tTreeHandle leaf = AddByteLeaf(root, "A", 1);
    EXPECT_FALSE(AddNode(leaf, "Many"));
    EXPECT_FALSE(AddByteLeaf(leaf, "A", 2));
    EXPECT_FALSE(AddByteLeaf(tTreeHandle{}, "A", 2));
    EXPECT_EQ(CountLeaves(root), 1);
    // A parent that is a leaf or an empty handle is refused silently, unlike a name the schema
    // does not know, which is reported.
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TreeTest, ANodeWithoutDefinitionAcceptsAnything) {
    const tTreeHandle free = AddNode(root, "Free");
    // The entry Free names a type that the schema never defines, which leaves the pointer null.
    // The same name can then be added twice, and leaves of different kinds are taken without a
    // matching entry.
    EXPECT_EQ(NodeOf(free)->Definition, nullptr);
    EXPECT_TRUE(AddNode(free, "whatever"));
    EXPECT_TRUE(AddNode(free, "whatever"));
    EXPECT_TRUE(AddSingleLeaf(free, "x", 1.5f));
    EXPECT_TRUE(AddVoidLeaf(free, "flag"));
    EXPECT_EQ(CountNodes(free), 2);
    EXPECT_EQ(CountLeaves(free), 2);
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(TreeTest, SearchLeafVisitsGroupsInDefinitionOrderAndEndsOnTheNode) {
    AddByteLeaf(root, "B", 1);
    AddByteLeaf(root, "A", 2);
    AddByteLeaf(root, "B", 3);
    std::vector<int> seen;
    tTreeHandle h = root;
    StartSearchLeaf(h);
    // The search moves the handle itself: after each true it stands on a leaf, and on false it is
    // back on the node it started from, ready for further use.
    while (SearchLeaf(h)) {
        EXPECT_FALSE(IsNode(h));
        seen.push_back(GetByte(h));
    }
    // Groups come in schema order and keep the order of adding inside: A holds 2, B holds 1 and 3,
    // although the first B was added before A.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 3}));
    EXPECT_TRUE(IsNode(h));
    EXPECT_EQ(NodeOf(h), NodeOf(root));
}

TEST_F(TreeTest, SearchNodeVisitsEveryChild) {
    AddNode(root, "Many");
    AddNode(root, "Single");
    AddNode(root, "Many");
    std::vector<std::string> seen;
    tTreeHandle h = root;
    StartSearchNode(h);
    while (SearchNode(h)) seen.push_back(GetName(h));
    EXPECT_EQ(seen, (std::vector<std::string>{"Single", "Many", "Many"}));
    EXPECT_EQ(NodeOf(h), NodeOf(root));
}

TEST_F(TreeTest, ASearchWhoseLeafWasDeletedReportsAndReturnsToTheNode) {
    AddByteLeaf(root, "A", 1);
    AddByteLeaf(root, "A", 2);
    tTreeHandle h = root;
    StartSearchLeaf(h);
    ASSERT_TRUE(SearchLeaf(h));
    // Deleting empties the handle it is given, so a copy is used. The search handle keeps pointing
    // at the leaf that is gone, and the next call cannot find its place: it reports and gives up,
    // although a second leaf is left.
    tTreeHandle victim = h;
    DeleteItem(victim);
    EXPECT_FALSE(SearchLeaf(h));
    EXPECT_TRUE(IsNode(h));
    EXPECT_EQ(sink.Joined(), "Error: SearchLeaf was unable to complete correctly");
}

// One of the two Many nodes is visited, so that group counts as unfinished. Single and Free have
// no children at all, yet are listed as untouched because they were never asked for.
TEST_F(TreeTest, EndScanReportsUnfinishedAndUntouchedGroupsInDefinitionOrder) {
    AddNode(root, "Many");
    AddNode(root, "Many");
    tTreeHandle h = root;
    StartScanNode(h);
    ASSERT_TRUE(ScanNode(h, "Many"));
    // While the handle stands on a child, its mode records that; EndScan clears the mode and
    // returns the handle to the node.
    EXPECT_EQ(h.ScanMode, tScanMode::ScanNodesAtChild);
    EXPECT_EQ(EndScan(h),
              "ScanNode debug report\r\nThe following nodes were not scanned:\r\n"
              "Untouched: Single\r\nUnfinished: Many\r\nUntouched: Free\r\n");
    EXPECT_EQ(h.ScanMode, tScanMode::ScanNone);
    EXPECT_EQ(NodeOf(h), NodeOf(root));
}

TEST_F(TreeTest, ACompleteScanReportsNothing) {
    AddNode(root, "Many");
    AddByteLeaf(root, "A", 7);
    tTreeHandle nodes = root;
    StartScanNode(nodes);
    // Asking for an empty group returns false but still marks it as scanned, which keeps Single
    // and Free out of the report. A label outside the schema also returns false and adds nothing.
    EXPECT_FALSE(ScanNode(nodes, "Single"));
    EXPECT_TRUE(ScanNode(nodes, "Many"));
    EXPECT_FALSE(ScanNode(nodes, "Many"));
    EXPECT_FALSE(ScanNode(nodes, "Free"));
    EXPECT_FALSE(ScanNode(nodes, "NoSuchLabel"));
    EXPECT_EQ(EndScan(nodes), "");

    tTreeHandle leaves = root;
    StartScanLeaf(leaves);
    ASSERT_TRUE(ScanLeaf(leaves, "A"));
    EXPECT_EQ(GetByte(leaves), 7);
    // A is not listed although it was asked for just once: its one leaf was reached, which
    // finishes the group without a further call that returns false.
    EXPECT_EQ(EndScan(leaves),
              "ScanLeaf debug report\r\n\r\nThe following leaves were not scanned:\r\n\r\n"
              "Untouched: B\r\nUntouched: Text\r\n");
}

TEST_F(TreeTest, BrokenContractsRaiseFatalError) {
    const tTreeHandle leaf = AddByteLeaf(root, "A", 1);
    // A copy of root on which no scan was started, so scanning and ending a scan are both refused.
    tTreeHandle h = root;
    EXPECT_THROW(GetParent(root), FatalError);
    // Values are not converted between kinds: reading a byte leaf as int32 is a broken contract.
    EXPECT_THROW(GetInt32(leaf), FatalError);
    EXPECT_THROW(CountNodes(leaf), FatalError);
    EXPECT_THROW(NodeOf(leaf), FatalError);
    EXPECT_THROW(ScanNode(h, "Many"), FatalError);  // no scan running
    EXPECT_THROW(EndScan(h), FatalError);
    tTreeHandle l = leaf;
    EXPECT_THROW(StartSearchLeaf(l), FatalError);
    // The check at the top already requires this call to throw; here the text is compared whole,
    // with bare carriage returns as its line breaks.
    try {
        GetParent(root);
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(),
                     "A fatal error was cast.\rYou may continue but note that TreeManager has\rbecome unstable so "
                     "proceed on your own risk.\r\rSave your work and inform the author about this problem.");
    }
}

TEST_F(TreeTest, GetLeafAndGetNodeNameWhatIsMissing) {
    try {
        GetLeaf(root, "Nope");
        // Reached if nothing was thrown; it ends the test as failed.
        FAIL();
    } catch (const TreeError& e) {
        EXPECT_STREQ(e.what(), "Child leaf \"Nope\" does not exist");
    }
    try {
        GetNode(root, "Nope");
        FAIL();
    } catch (const TreeError& e) {
        EXPECT_STREQ(e.what(), "Child node \"Nope\" does not exist");
    }
    // The Has functions are the way to ask first: the same missing names give false here instead
    // of an exception.
    EXPECT_FALSE(HasLeaf(root, "Nope"));
    EXPECT_FALSE(HasNode(root, "Nope"));
}

TEST_F(TreeTest, SetStringHonoursTheLimit) {
    // The limit is inclusive: 16 characters fit and 17 throw. A leaf added without a limit reports
    // -1 and takes texts of any length tried here.
    const tTreeHandle limited = AddFixedStringLeaf(root, "Text", "abc", 16);
    SetString(limited, std::string(16, 'x'));
    EXPECT_EQ(GetString(limited).size(), 16u);
    EXPECT_THROW(SetString(limited, std::string(17, 'x')), FatalError);
    EXPECT_EQ(GetStringLimit(limited), 16);

    const tTreeHandle free = AddNode(root, "Free");
    const tTreeHandle open = AddStringLeaf(free, "s", "");
    SetString(open, std::string(1000, 'y'));
    SetString(open, std::string(5000, 'z'));
    EXPECT_EQ(GetString(open).size(), 5000u);
    EXPECT_EQ(GetStringLimit(open), -1);
}

TEST_F(TreeTest, DeletingTheMiddleLeafKeepsTheOthersInOrder) {
    AddByteLeaf(root, "A", 1);
    tTreeHandle middle = AddByteLeaf(root, "A", 2);
    AddByteLeaf(root, "A", 3);
    DeleteItem(middle);
    // The handle passed in is emptied, and the group closes up, so the leaf with 3 moves from
    // index 2 to index 1.
    EXPECT_FALSE(middle);
    const auto& group = NodeOf(root)->Leaves[0];
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].Value, 1);
    EXPECT_EQ(group[1].Value, 3);
}

TEST_F(TreeTest, DeletingANodeRemovesItsSubtree) {
    const tTreeHandle many = AddNode(root, "Many");
    AddInt32Leaf(many, "Value", 5);
    tTreeHandle victim = many;
    DeleteItem(victim);
    EXPECT_EQ(CountNodes(root), 0);
    tTreeHandle self = root;
    EXPECT_THROW(DeleteItem(self), FatalError);  // a root is freed by its owner
}

TEST_F(TreeTest, ADetachedNodeComesBackInPlaceWithItsLeavesAndChildren) {
    AddNode(root, "Many");
    tTreeHandle middle = AddNode(root, "Many");
    SetDescription(middle, "middle");
    AddInt32Leaf(middle, "Value", 7);
    AddNode(root, "Many");
    // Kept to prove that the very same node returns, not a copy of it.
    tNode* const kept = NodeOf(middle);

    tDetachedItem detached = DetachItem(middle);
    EXPECT_FALSE(middle);
    EXPECT_EQ(CountNodes(root), 2);
    // The detached item remembers where it stood: group 1 is Many, and index 1 is the second of
    // its three nodes. Attaching uses these to restore the place.
    EXPECT_EQ(detached.Parent, tree.get());
    EXPECT_EQ(detached.Group, 1u);
    EXPECT_EQ(detached.Index, 1u);

    const tTreeHandle back = AttachItem(detached);
    // Attaching hands ownership back to the tree and leaves the detached item empty.
    EXPECT_FALSE(detached);
    EXPECT_EQ(NodeOf(back), kept);
    const auto& many = tree->Children[1];
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[1].get(), kept);
    EXPECT_EQ(many[1]->Parent, tree.get());
    EXPECT_EQ(GetInt32(GetLeaf(back, "Value")), 7);
}

TEST_F(TreeTest, ADetachedLeafComesBackInPlaceAndLosesItsField) {
    AddByteLeaf(root, "A", 1);
    tTreeHandle middle = AddByteLeaf(root, "A", 2);
    AddByteLeaf(root, "A", 3);
    testing::FakeEdit field;
    BindEdit(middle, field);
    tDetachedItem detached = DetachItem(middle);
    // Detaching drops the binding on both sides: the leaf forgets its field, and the field loses
    // its handler. Attaching below restores the place and the value.
    EXPECT_EQ(detached.Leaf->Editor(), nullptr);
    EXPECT_FALSE(field.Handler);
    AttachItem(detached);
    const auto& group = tree->Leaves[0];
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[1].Value, 2);
    EXPECT_EQ(group[1].Owner(), tree.get());
}

TEST_F(TreeTest, ADetachedSubtreeOutlivesItsTreeAndItsPlaceIsReusedWhileTheTreeLives) {
    tTreeHandle gone = AddNode(root, "Many");
    AddInt32Leaf(gone, "Value", 1);
    // Used just as an address to compare with; the node behind it is freed on the next line.
    tNode* const freed = NodeOf(gone);
    DeleteItem(gone);
    // The pool hands the freed place to the next node of the tree.
    EXPECT_EQ(NodeOf(AddNode(root, "Many")), freed);

    tTreeHandle kept = AddNode(root, "Many");
    AddInt32Leaf(kept, "Value", 7);
    AddNode(kept, "Lock");  // refused by the schema: nothing made
    tDetachedItem detached = DetachItem(kept);
    // The detached node and its leaf must stay readable after this, so their memory may not go
    // with the tree. The schema still applies as well: a second Value is refused and the count
    // stays at 1.
    tree.reset();
    EXPECT_EQ(GetInt32(GetLeaf(HandleOf(detached.Node.get()), "Value")), 7);
    AddInt32Leaf(HandleOf(detached.Node.get()), "Value", 8);  // refused: once
    EXPECT_EQ(CountLeaves(HandleOf(detached.Node.get())), 1);
}

TEST_F(TreeTest, CopiesMadeWithNewMixWithTheTreesOwnItems) {
    const tTreeHandle item = AddNode(root, "Many");
    // A node built by hand has to be given what adding normally sets: name, definition, parent and
    // the groups. Item has one leaf entry, hence one leaf group, without which Value would have no
    // place to go.
    auto copy = std::make_unique<tNode>();
    SetName(HandleOf(copy.get()), "Many");
    copy->Definition = NodeOf(item)->Definition;
    copy->Parent = tree.get();
    copy->Leaves.resize(1);
    copy->Children.resize(1);
    tNode* const raw = copy.get();
    // Pushed straight into the Many group, past the checks of AddNode.
    tree->Children[1].push_back(std::move(copy));
    // Items added below a copy live where the copy does; either kind is freed with its tree.
    EXPECT_EQ(GetInt32(AddInt32Leaf(HandleOf(raw), "Value", 3)), 3);
    EXPECT_EQ(CountNodes(root), 2);
}

// Writes each leaf as its name and number, such as "A2", in the order the node keeps them. It
// reads with GetByte, so the node should hold byte leaves alone.
std::vector<std::string> LeafValues(const tTreeHandle& node) {
    std::vector<std::string> values;
    for (const tTreeHandle& leaf : LeafHandles(node)) values.push_back(GetName(leaf) + std::to_string(GetByte(leaf)));
    return values;
}

TEST_F(TreeTest, LeavesAddedAcrossGroupsStayInSchemaOrderThroughDeleteDetachAndAttach) {
    AddByteLeaf(root, "B", 1);
    AddByteLeaf(root, "A", 2);
    tTreeHandle b3 = AddByteLeaf(root, "B", 3);
    tTreeHandle a4 = AddByteLeaf(root, "A", 4);
    AddByteLeaf(root, "A", 5);
    EXPECT_EQ(LeafValues(root), (std::vector<std::string>{"A2", "A4", "A5", "B1", "B3"}));

    // Index counts inside the group: A4 is the second A, after A2, whatever stands in B.
    tDetachedItem detached = DetachItem(a4);
    EXPECT_EQ(detached.Group, 0u);
    EXPECT_EQ(detached.Index, 1u);
    // This handle was taken before the detach shifted the leaves, and it still finds B3.
    DeleteItem(b3);
    EXPECT_EQ(LeafValues(root), (std::vector<std::string>{"A2", "A5", "B1"}));
    // A lost no other leaf meanwhile, so index 1 puts A4 back between A2 and A5.
    AttachItem(detached);
    AddByteLeaf(root, "B", 6);
    EXPECT_EQ(LeafValues(root), (std::vector<std::string>{"A2", "A4", "A5", "B1", "B6"}));

    std::vector<std::string> searched;
    tTreeHandle search = root;
    StartSearchLeaf(search);
    while (SearchLeaf(search)) searched.push_back(GetName(search) + std::to_string(GetByte(search)));
    EXPECT_EQ(searched, LeafValues(root));
    tTreeHandle scan = root;
    StartScanLeaf(scan);
    ASSERT_TRUE(ScanLeaf(scan, "B"));
    EXPECT_EQ(GetByte(scan), 1);
    ASSERT_TRUE(ScanLeaf(scan, "B"));
    EXPECT_EQ(GetByte(scan), 6);
    EXPECT_FALSE(ScanLeaf(scan, "B"));
    // B is scanned to its end but A was never asked for, so the scan is dropped instead of ended
    // with a report.
    AbortScan(scan);
}

// Leaves of a node move in memory when others are added or removed, so a handle must find its leaf
// again and not rely on an old position.
TEST_F(TreeTest, HandlesFollowTheirLeavesWhenLeavesBeforeThemComeAndGo) {
    tTreeHandle b1 = AddByteLeaf(root, "B", 1);
    const tTreeHandle a2 = AddByteLeaf(root, "A", 2);
    tTreeHandle first = AddByteLeaf(root, "A", 3);
    // Enough leaves before it that the node's leaves move to larger blocks several times.
    for (int i = 0; i < 600; ++i) AddByteLeaf(root, "A", 4);
    // B comes after A in the node, so this leaf was pushed back by the A leaves added since.
    EXPECT_EQ(GetByte(b1), 1);
    EXPECT_EQ(GetByte(a2), 2);
    DeleteItem(first);
    EXPECT_EQ(GetByte(b1), 1);
    EXPECT_EQ(GetByte(a2), 2);
    tDetachedItem taken = DetachItem(b1);
    EXPECT_THROW(GetByte(b1), FatalError);  // emptied by the detach
    const tTreeHandle b5 = AddByteLeaf(root, "B", 5);
    const tTreeHandle put = AttachItem(taken);
    EXPECT_EQ(GetByte(put), 1);
    EXPECT_EQ(GetByte(b5), 5);
    // The detached leaf was at index 0 and returns there, ahead of the B leaf added while it was
    // out.
    EXPECT_EQ(NodeOf(root)->Leaves[1].front().Value, 1);

    tTreeHandle doomed = AddByteLeaf(root, "A", 6);
    // DeleteItem empties just the handle it is given, so this copy still names the deleted leaf.
    const tTreeHandle copy = doomed;
    DeleteItem(doomed);
    EXPECT_THROW(GetByte(copy), FatalError);  // a handle of a deleted leaf is refused, not another leaf
    // 1 + 1 + 1 + 600 leaves make 603; first is deleted, b1 leaves and returns, b5 is added, and
    // the last A comes and goes, which gives 603 again.
    EXPECT_EQ(CountLeaves(root), 603);
}

TEST_F(TreeTest, TextsNamesDescriptionsAndBoundFieldsFollowLeavesThatMove) {
    const tTreeHandle text = AddStringLeaf(root, "Text", "words");
    const tTreeHandle named = AddByteLeaf(root, "B", 1);
    SetName(named, "Renamed");
    SetDescription(named, "described");
    testing::FakeEdit field;
    BindEdit(named, field);
    for (int i = 0; i < 40; ++i) AddByteLeaf(root, "A", static_cast<std::uint8_t>(i));
    // Typing goes through the binding, so the number must land in the leaf at its present place.
    // The first A leaf, which still reads 0, shows that no neighbour was written instead.
    field.SetText("99");
    EXPECT_EQ(GetByte(named), 99);
    EXPECT_EQ(GetByte(GetLeaf(root, "A")), 0);
    EXPECT_EQ(GetName(named), "Renamed");
    EXPECT_EQ(GetDescription(named), "described");
    EXPECT_EQ(GetString(text), "words");
    EXPECT_EQ(LeafBoundTo(*tree, field), LeafOf(named));
    tTreeHandle a = GetLeaf(root, "A");
    // Moves the leaves the other way, towards the front, and the binding has to follow again.
    DeleteItem(a);
    field.SetText("98");
    EXPECT_EQ(GetByte(named), 98);
    EXPECT_EQ(GetString(text), "words");
    // The field is a local and would be gone before the fixture frees the tree, so the tree is
    // freed here while the field can still be released.
    tree.reset();
    EXPECT_FALSE(field.Enabled);
}

TEST_F(TreeTest, ALeafCopiedOrTakenIntoAnotherTreeKeepsItsTexts) {
    const tTreeHandle text = AddStringLeaf(root, "Text", "words");
    SetDescription(text, "described");
    RecordingSink other_sink;
    tTree other = NewTree("other", schema[0].get(), other_sink);
    const tTreeHandle copied = AddLeafCopy(*other, LeafOf(text)->Group, *LeafOf(text));
    tTreeHandle moving = text;
    tDetachedItem taken = DetachItem(moving);
    // Pointing the detached item at another tree moves the leaf there. Its Group can stay, as both
    // trees share a schema; index 0 puts it ahead of the copy.
    taken.Parent = other.get();
    taken.Index = 0;
    const tTreeHandle put = AttachItem(taken);
    // The source goes before anything is read, so the names and texts must not lean on its memory.
    tree.reset();
    EXPECT_EQ(GetString(copied), "words");
    EXPECT_EQ(GetDescription(copied), "described");
    EXPECT_EQ(GetString(put), "words");
    EXPECT_EQ(GetName(put), "Text");
    EXPECT_EQ(GetDescription(put), "described");
    // Text is optional and AddStringLeaf would refuse a second one, but copying and attaching do
    // not apply that limit.
    EXPECT_EQ(CountLeaves(HandleOf(other.get())), 2);
}

TEST_F(TreeTest, FreeingATreeReleasesItsBoundFieldsWhetherOrNotSomethingWasTakenOut) {
    for (const bool something_taken_out : {false, true}) {
        tTree other = NewTree("other", schema[0].get(), sink);
        const tTreeHandle leaf = AddByteLeaf(HandleOf(other.get()), "A", 1);
        tTreeHandle taken = AddByteLeaf(HandleOf(other.get()), "B", 2);
        tDetachedItem kept;
        if (something_taken_out) kept = DetachItem(taken);
        testing::FakeEdit field;
        BindEdit(leaf, field);
        ASSERT_TRUE(field.Enabled);
        // The field is declared after the tree and would be destroyed first, so the tree is freed
        // by hand. Its bound leaf has to be released whether or not part of the tree is still held
        // outside.
        other.reset();
        EXPECT_FALSE(field.Enabled) << something_taken_out;
        EXPECT_FALSE(field.Handler) << something_taken_out;
        field.SetText("7");  // must not reach the freed leaf
        if (something_taken_out) {
            // The detached leaf stays readable although its tree is gone.
            EXPECT_EQ(kept.Leaf->Value, 2);
        }
    }
}

TEST_F(TreeTest, CopiesKeepNamesDescriptionsAndTextsAndOutliveTheOriginal) {
    tTreeHandle many = AddNode(root, "Many");
    SetName(many, "Renamed");
    SetDescription(many, "described");
    AddInt32Leaf(many, "Value", 9);
    AddStringLeaf(root, "Text", std::string(40, 't'));
    testing::FakeEdit field;
    BindEdit(GetLeaf(many, "Value"), field);

    tTree copy = CopyTree(*tree);
    RecordingSink other_sink;
    tTree other = NewTree("other", schema[0].get(), other_sink);
    tTreeHandle below = HandleOf(other.get());
    // A subtree copied below a node of another tree lives where that node does.
    NodeOf(below)->Children[1].push_back(CopySubtree(*NodeOf(many), NodeOf(below)));
    // Changed after copying: the copy must still give forty times t, which proves that it has a
    // text of its own.
    SetString(GetLeaf(root, "Text"), "changed");
    tree.reset();

    // Both ways of copying are held to the same checks: the whole tree, and the subtree placed
    // under another root.
    for (tNode* node : {copy.get(), other.get()}) {
        const tTreeHandle twin = ChildHandles(HandleOf(node)).at(0);
        EXPECT_EQ(GetName(twin), "Renamed");
        EXPECT_EQ(GetDescription(twin), "described");
        EXPECT_EQ(GetInt32(GetLeaf(twin, "Value")), 9);
        // The binding stays with the original; two leaves must not write from one field.
        EXPECT_EQ(BoundEdit(GetLeaf(twin, "Value")), nullptr);
        EXPECT_EQ(NodeOf(twin)->Parent, node);
    }
    EXPECT_EQ(GetName(HandleOf(copy.get())), "root");
    EXPECT_EQ(GetString(GetLeaf(HandleOf(copy.get()), "Text")), std::string(40, 't'));
    EXPECT_FALSE(field.Enabled);
}

TEST_F(TreeTest, LeavesKeepTheirNamesOutOfTheirNodeRenamedAndCopiedAlone) {
    tTreeHandle many = AddNode(root, "Many");
    tTreeHandle value = AddInt32Leaf(many, "Value", 7);
    const tTreeHandle renamed = AddByteLeaf(root, "A", 1);
    SetName(renamed, "Renamed");
    EXPECT_EQ(GetName(renamed), "Renamed");
    // After renaming, the leaf is found under its new name, although its schema entry is still
    // labelled A.
    EXPECT_EQ(GetName(GetLeaf(root, "Renamed")), "Renamed");

    const tLoneLeaf alone = CopyLeaf(*LeafOf(value), nullptr);
    tDetachedItem detached = DetachItem(value);
    // The leaf was taken out first, so it survives; its name must not depend on the node or the
    // tree place it came from.
    DeleteItem(many);  // the node the leaf stood in is gone
    EXPECT_EQ(detached.Leaf->Name(), "Value");
    EXPECT_EQ(alone->Name(), "Value");
    EXPECT_EQ(alone->Value, 7);
}

TEST_F(TreeTest, DetachingARootOrAttachingToAMissingGroupIsRefused) {
    tTreeHandle self = root;
    EXPECT_THROW(DetachItem(self), FatalError);
    tTreeHandle leaf = AddByteLeaf(root, "A", 1);
    tDetachedItem detached = DetachItem(leaf);
    // The schema has three leaf groups, so 99 is out of range. The refusal comes before ownership
    // moves, which leaves the leaf with the caller.
    detached.Group = 99;
    EXPECT_THROW(AttachItem(detached), FatalError);
    EXPECT_TRUE(detached.Leaf);  // still whole
}

TEST_F(TreeTest, GetOrAddNodeFindsTheFirstOrAdds) {
    const tTreeHandle a = GetOrAddNode(root, "Many");
    const tTreeHandle b = GetOrAddNode(root, "Many");
    EXPECT_EQ(NodeOf(a), NodeOf(b));
    // The second call found the node made by the first and added none.
    EXPECT_EQ(CountNodes(root), 1);
}

struct EditCase {
    tLeafKind Kind;
    const char* Typed;
    // Decides both the expected colour and whether the leaf should have changed.
    bool Valid;
};

TEST(BoundEdit, ValidatesTypedTextByLeafKind) {
    // The cases sit on the borders: 255 fits a byte and 256 does not, -2147483648 is the lowest
    // int32 and 2147483648 one past the highest, and 16 characters fill the string limit while 17
    // exceed it. Blanks around a number are accepted; a decimal comma and empty text are not.
    const EditCase cases[] = {
        {tLeafKind::Byte, "255", true},       {tLeafKind::Byte, "256", false},  {tLeafKind::Byte, "abc", false},
        {tLeafKind::Byte, "-1", false},       {tLeafKind::Byte, " 12 ", true},  {tLeafKind::Int32, "-2147483648", true},
        {tLeafKind::Int32, "2147483648", false}, {tLeafKind::Int32, "1.5", false}, {tLeafKind::Single, "1.5", true},
        {tLeafKind::Single, "-2.5E3", true},  {tLeafKind::Single, "1,5", false}, {tLeafKind::Single, "", false},
        {tLeafKind::String, "sixteen chars!!!", true}, {tLeafKind::String, "seventeen chars!!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        NullSink sink;
        testing::FakeEdit edit;  // outlives the tree, which releases it
        // Without a schema the root takes a leaf "v" of any kind.
        tTree tree = NewTree("root", nullptr, sink);
        const tTreeHandle root = HandleOf(tree.get());
        tTreeHandle leaf;
        // Leaves start from 7 or "seven", and no typed text equals that, so a changed value means
        // the text was stored.
        switch (c.Kind) {
            case tLeafKind::Byte: leaf = AddByteLeaf(root, "v", 7); break;
            case tLeafKind::Int32: leaf = AddInt32Leaf(root, "v", 7); break;
            case tLeafKind::Single: leaf = AddSingleLeaf(root, "v", 7.0f); break;
            default: leaf = AddFixedStringLeaf(root, "v", "seven", 16); break;
        }
        BindEdit(leaf, edit);
        EXPECT_TRUE(edit.Enabled);
        edit.SetText(c.Typed);
        EXPECT_EQ(edit.Color, c.Valid ? kEditValid : kEditInvalidLeaf);
        bool changed = false;
        switch (c.Kind) {
            case tLeafKind::String: changed = GetString(leaf) != "seven"; break;
            case tLeafKind::Single: changed = GetSingle(leaf) != 7.0f; break;
            // Byte and int32 leaves both keep their number in Value, so one comparison serves the
            // two.
            default: changed = LeafOf(leaf)->Value != 7; break;
        }
        EXPECT_EQ(changed, c.Valid);
    }
}

TEST(BoundEdit, StoresValidTextAndTurnsBlueForInvalidText) {
    NullSink sink;
    testing::FakeEdit edit;
    tTree tree = NewTree("root", nullptr, sink);
    const tTreeHandle leaf = AddByteLeaf(HandleOf(tree.get()), "v", 7);
    BindEdit(leaf, edit);
    EXPECT_EQ(edit.Text, "7");
    edit.SetText("256");
    EXPECT_EQ(edit.Color, (EditColor{128, 128, 255}));
    // Invalid text stays in the field but does not touch the leaf, which keeps its last valid
    // value.
    EXPECT_EQ(GetByte(leaf), 7);
    edit.SetText("255");
    EXPECT_EQ(edit.Color, (EditColor{255, 255, 255}));
    EXPECT_EQ(GetByte(leaf), 255);
    EXPECT_EQ(BoundEdit(leaf), &edit);
    // A leaf that is already bound refuses another binding, even to the same field; it has to be
    // unbound first.
    EXPECT_THROW(BindEdit(leaf, edit), FatalError);
    UnbindEdit(leaf);
    EXPECT_FALSE(edit.Enabled);
    EXPECT_FALSE(edit.Handler);
    EXPECT_EQ(BoundEdit(leaf), nullptr);
}

TEST(BoundEdit, ShowsSinglesAndVoidLeaves) {
    NullSink sink;
    testing::FakeEdit single_edit;
    testing::FakeEdit void_edit;
    tTree tree = NewTree("root", nullptr, sink);
    const tTreeHandle root = HandleOf(tree.get());
    BindEdit(AddSingleLeaf(root, "s", 1.5f), single_edit);
    EXPECT_EQ(single_edit.Text, "1.50000000");
    void_edit.Text = "old";
    BindEdit(AddVoidLeaf(root, "v"), void_edit);
    EXPECT_EQ(void_edit.Text, "");
    // A void leaf has no value to edit, so binding clears the old text and leaves the field
    // disabled and without a handler.
    EXPECT_FALSE(void_edit.Enabled);
    EXPECT_FALSE(void_edit.Handler);
}

TEST(BoundEdit, FreeingABoundLeafReleasesItsEdit) {
    NullSink sink;
    testing::FakeEdit edit;
    {
        // The inner scope frees the tree while the edit is still alive to be checked.
        tTree tree = NewTree("root", nullptr, sink);
        BindEdit(AddInt32Leaf(HandleOf(tree.get()), "v", 1), edit);
        EXPECT_TRUE(edit.Handler);
    }
    EXPECT_FALSE(edit.Handler);
    EXPECT_FALSE(edit.Enabled);
    edit.SetText("5");  // must not touch the freed leaf
}

struct FormatCase {
    float Value;
    const char* Text;
};

TEST(FormatSingle, PrintsFixedOrScientificText) {
    // From 0.001 up to below 10000000 the text is fixed, with fewer decimals as the whole part
    // grows: 1.5 gets eight, 250 six, 9999999 two. Exactly 10 and 100 get one more than their
    // neighbours in size. Outside that range, and for zero, it is scientific with a four-digit
    // exponent and a blank where a minus would stand. Digits show the stored float, so 0.1 ends in
    // 15.
    const FormatCase cases[] = {
        {1.5f, "1.50000000"},
        {250.0f, "250.000000"},
        {0.5f, "0.5000000000"},
        {10.0f, "10.00000000"},
        {100.0f, "100.0000000"},
        {0.1f, "0.1000000015"},
        {-3.25f, "-3.25000000"},
        {9999999.0f, "9999999.00"},
        {0.001f, "0.001000000047"},
        {10000000.0f, " 1.00000000E+0007"},
        {0.0f, " 0.00000000E+0000"},
        {0.0005f, " 5.00000024E-0004"},
        {2.5e7f, " 2.50000000E+0007"},
        {-2.5e7f, "-2.50000000E+0007"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
        {std::numeric_limits<float>::infinity(), "INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSingle(c.Value), c.Text) << c.Value;
}

}  // namespace
}  // namespace quarnel
