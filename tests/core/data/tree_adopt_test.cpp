// Children built below a work node, apart from their tree (on other threads too), and then moved into it.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/data/tree_manager.h"
#include "support/fake_edit.h"
#include "support/tree_text.h"

namespace quarnel {
namespace {

// Children of three kinds: one only, many, and any without a schema of their own.
constexpr const char* kSchema =
    "Node Root {\n"
    "  Node Part \"Single\" once\n"
    "  Node Part \"Many\" multiple\n"
    "  Node Unknown \"Free\" any\n"
    "}\n"
    "Node Part {\n"
    "  Leaf int32 \"Value\" once\n"
    "  Leaf string \"Text\" optional\n"
    "  Leaf int32 \"More\" any\n"
    "}\n";

// Adds the i-th child of a mix: items with leaves, refused leaves, descriptions and texts, and nodes
// without a schema that take any name.
void AddChild(tNode& parent, int i) {
    const tTreeHandle parentHandle = HandleOf(&parent);
    if (i % 5 == 4) {
        const tTreeHandle free = AddNode(parentHandle, "Free");
        SetName(free, "free " + std::to_string(i));
        AddInt32Leaf(free, "anything", i);
        AddNode(free, "below");
        return;
    }
    const tTreeHandle item = AddNode(parentHandle, i == 0 ? "Single" : "Many");
    AddInt32Leaf(item, "Value", i);
    if (i % 3 == 0) AddInt32Leaf(item, "Value", -i);  // refused: once
    for (int k = 0; k < i % 12; ++k) AddInt32Leaf(item, "More", k);  // grows the leaf array
    if (i % 7 == 0) AddStringLeaf(item, "Text", "text " + std::to_string(i));
    if (i % 11 == 0) SetDescription(item, "item " + std::to_string(i));
}

class TreeAdoptTest : public ::testing::Test {
protected:
    // The tree made by adding `count` children of the mix to its root in order, after one child of
    // group "Free" that stands there already.
    std::string InOrder(int count) {
        RecordingSink orderSink;
        tTree tree = NewTree("root", schema[0].get(), orderSink);
        AddNode(HandleOf(tree.get()), "Free");
        for (int i = 0; i < count; ++i) AddChild(*tree, i);
        orderMessages = orderSink.Messages;
        return testing::TreeText(*tree);
    }

    tDTDNodeList schema = ParseDTD(kSchema);
    std::vector<std::string> orderMessages;
};

TEST_F(TreeAdoptTest, ChildrenOfAWorkNodeJoinTheirNodeAsIfAddedThere) {
    const std::string expected = InOrder(500);
    RecordingSink sink, workSink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    AddNode(HandleOf(tree.get()), "Free");
    // Two work nodes, each with part of the children, joined in order.
    std::unique_ptr<tNode> first = NewWorkNode(*tree, workSink);
    std::unique_ptr<tNode> second = NewWorkNode(*tree, workSink);
    EXPECT_EQ(first->Name(), "root");
    EXPECT_EQ(first->Definition, tree->Definition);
    for (int i = 0; i < 500; ++i) AddChild(i < 200 ? *first : *second, i);
    AdoptChildren(*tree, std::move(first));
    AdoptChildren(*tree, std::move(second));
    EXPECT_EQ(testing::TreeText(*tree), expected);
    EXPECT_EQ(workSink.Messages, orderMessages);  // the refusals of the work nodes, in order
    EXPECT_TRUE(sink.Messages.empty());
    // Everything is the tree's now: it goes as a whole, and new items report to its sink.
    EXPECT_TRUE(ArenaOf(tree.get())->HoldsOnlyTreeOf());
    AddInt32Leaf(HandleOf(tree->Children[1][0].get()), "Value", 1);
    EXPECT_EQ(sink.Joined(), "Error: too many leaves");
}

TEST_F(TreeAdoptTest, AdoptedLeavesKeepTheirBoundFieldsAndHandles) {
    RecordingSink sink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    std::unique_ptr<tNode> work = NewWorkNode(*tree, sink);
    const tTreeHandle item = AddNode(HandleOf(work.get()), "Many");
    const tTreeHandle value = AddInt32Leaf(item, "Value", 5);
    const tTreeHandle text = AddStringLeaf(item, "Text", "old");
    testing::FakeEdit field;
    BindEdit(text, field);
    AdoptChildren(*tree, std::move(work));
    EXPECT_EQ(GetParent(item).Item, tree.get());
    field.SetText("new");
    EXPECT_EQ(GetString(text), "new");
    EXPECT_EQ(GetInt32(value), 5);
    tTreeHandle gone = item;
    DeleteItem(gone);
    EXPECT_FALSE(field.Enabled);  // the freed leaf let go of its field
}

TEST_F(TreeAdoptTest, WorkNodesFilledOnThreadsFromSharedChunksJoinInOrder) {
    constexpr int kBands = 8;
    constexpr int kEach = 3000;
    const std::string expected = InOrder(kBands * kEach);
    RecordingSink sink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    AddNode(HandleOf(tree.get()), "Free");
    // Fewer shared chunks than the bands need: the last to ask take their own.
    tSharedChunks* shared = ArenaOf(tree.get())->ShareChunks(1 << 20);
    std::vector<RecordingSink> sinks(kBands);
    std::vector<std::unique_ptr<tNode>> work(kBands);
    {
        std::vector<std::jthread> threads;
        for (int b = 0; b < kBands; ++b) {
            threads.emplace_back([&, b] {
                if (b % 2 == 0) shared->MakePresent();
                work[b] = NewWorkNode(*tree, sinks[b], shared);
                for (int i = b * kEach; i < (b + 1) * kEach; ++i) AddChild(*work[b], i);
                if (b % 3 != 0) PointChildrenAt(*work[b], *tree);  // the others are pointed there when adopted
            });
        }
    }
    std::vector<std::string> messages;
    for (int b = 0; b < kBands; ++b) {
        AdoptChildren(*tree, std::move(work[b]));
        messages.insert(messages.end(), sinks[b].Messages.begin(), sinks[b].Messages.end());
    }
    EXPECT_EQ(testing::TreeText(*tree), expected);
    EXPECT_EQ(messages, orderMessages);
    EXPECT_TRUE(ArenaOf(tree.get())->HoldsOnlyTreeOf());
    // Edits after the join reuse and carve memory as in any tree.
    for (int i = 0; i < 100; ++i) {
        tTreeHandle child = HandleOf(tree->Children[1][0].get());
        DeleteItem(child);
        AddChild(*tree, i + 1);
    }
    EXPECT_TRUE(ArenaOf(tree.get())->HoldsOnlyTreeOf());
}

TEST_F(TreeAdoptTest, AWorkNodeNeverAdoptedGoesWithAllItHolds) {
    RecordingSink sink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    tSharedChunks* shared = ArenaOf(tree.get())->ShareChunks(1 << 20);
    std::unique_ptr<tNode> work = NewWorkNode(*tree, sink, shared);
    for (int i = 0; i < 2000; ++i) AddChild(*work, i);
    work.reset();
    AddChild(*tree, 1);
    EXPECT_EQ(CountNodes(HandleOf(tree.get())), 1);
}

TEST_F(TreeAdoptTest, AcceptsNodeSaysWhatAddingWouldDo) {
    RecordingSink sink;
    tTree tree = NewTree("root", schema[0].get(), sink);
    tTree loose = NewTree("loose", nullptr, sink);
    const tDTDNode& root = *schema[0];
    struct Case {
        const char* What;
        tNode* Node;
        int Entry;
    };
    for (int round = 0; round < 2; ++round) {  // the second time the once entry is full
        const Case cases[] = {
            {"no entry", tree.get(), -1},
            {"once", tree.get(), root.LastSubNode("Single")},
            {"multiple", tree.get(), root.LastSubNode("Many")},
            {"no schema", loose.get(), 0},
        };
        for (const Case& c : cases) {
            const bool accepts = AcceptsNode(*c.Node, c.Entry);
            const std::size_t before = sink.Messages.size();
            EXPECT_EQ(AddNodeTo(*c.Node, c.Entry, "Single") != nullptr, accepts) << c.What << " " << round;
            EXPECT_EQ(sink.Messages.size() == before, accepts) << c.What << " " << round;
        }
    }
    EXPECT_FALSE(AcceptsNode(*tree, root.LastSubNode("Single")));
}

}  // namespace
}  // namespace quarnel
