/*
 * Feeds small definition texts to ParseDTD and checks the list it returns, which holds the
 * definitions in the order of the text. Malformed lines are skipped or read with defaults instead
 * of raising an error, and child entries are linked by name to definitions of the same list.
 */
#include "core/data/dtd.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(ReadDTD, ParsesEntriesWithAndWithoutLabelAndCardinality) {
    const auto list = ParseDTD(
        "Node Root {\n"
        "  Leaf int32 once\n"
        "  Leaf single \"Offset X\" optional\n"
        "  Node Child \"<Things>\"\n"
        "  Leaf string \"Name\" multiple\n"
        "  Leaf onlyoneword\n"
        "  Leaf byte \"unterminated once\n"
        "  Leaf float \"Weird\" sometimes\n"
        "}\n"
        "Node Child {\n"
        "}\n");
    ASSERT_EQ(list.size(), 2u);
    const tDTDNode& root = *list[0];
    EXPECT_EQ(root.Name, "Root");
    ASSERT_EQ(root.Leaves.size(), 5u);
    EXPECT_EQ(root.Leaves[0].TypeName, "int32");
    // Without a quoted label the type name serves as the label.
    EXPECT_EQ(root.Leaves[0].Label, "int32");
    EXPECT_EQ(root.Leaves[0].Count, tDTDCount::Once);
    EXPECT_EQ(root.Leaves[0].LeafType, tDTDLeafType::Int32);
    EXPECT_EQ(root.Leaves[1].Label, "Offset X");
    EXPECT_EQ(root.Leaves[1].Count, tDTDCount::Optional);
    EXPECT_EQ(root.Leaves[2].Count, tDTDCount::Multiple);
    EXPECT_EQ(root.Leaves[2].LeafType, tDTDLeafType::String);
    EXPECT_EQ(root.Leaves[3].Label, "");  // unterminated label
    EXPECT_EQ(root.Leaves[3].Count, tDTDCount::Any);
    // The line with a single word made no leaf, so float is the fifth. It is not a known type name
    // and is kept as Untyped, and the unknown word "sometimes" reads as Any.
    EXPECT_EQ(root.Leaves[4].LeafType, tDTDLeafType::Untyped);
    EXPECT_EQ(root.Leaves[4].Count, tDTDCount::Any);
    ASSERT_EQ(root.SubNodes.size(), 1u);
    EXPECT_EQ(root.SubNodes[0].Label, "<Things>");
    EXPECT_EQ(root.SubNodes[0].Count, tDTDCount::Any);
    EXPECT_EQ(root.SubNodes[0].Definition, list[1].get());
}

TEST(ReadDTD, ResolvesToTheLastDefinitionOfANameAndLeavesUnknownNamesUnresolved) {
    const auto list = ParseDTD(
        "Node Root {\nNode Item \"A\"\nNode Missing \"B\"\n}\n"
        "Node Item {\nLeaf byte \"first\"\n}\n"
        "Node Item {\nLeaf byte \"second\"\n}\n");
    ASSERT_EQ(list.size(), 3u);
    // Both definitions of Item stay in the list, at 1 and 2, and the entry points at the later
    // one.
    EXPECT_EQ(list[0]->SubNodes[0].Definition, list[2].get());
    EXPECT_EQ(list[0]->SubNodes[1].Definition, nullptr);
}

TEST(ReadDTD, DefinitionLinesFollowTheirExactForm) {
    const auto list = ParseDTD(
        "node lower {\n"        // not "Node ": ignored
        "Leaf byte \"orphan\"\n"  // outside a definition: ignored
        "Node Tight{\n"         // no blank before the brace
        "Leaf byte \"x\"\n"
        "Node Next {\n"         // a definition line while one is open starts the next
        "Leaf byte \"y\"\n"
        "}\n"
        "Leaf byte \"after\"\n"  // after the closing line: ignored
        "\r\n   \t\r\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Name, "Tight");
    // Just the leaf x: neither the orphan line before the definition nor the leaf of Next ends up
    // here.
    ASSERT_EQ(list[0]->Leaves.size(), 1u);
    EXPECT_EQ(list[1]->Name, "Next");
    ASSERT_EQ(list[1]->Leaves.size(), 1u);
    EXPECT_EQ(list[1]->Leaves[0].Label, "y");
}

TEST(ReadDTD, TheRootIsTheFirstDefinitionWhereverItsChildrenStand) {
    const auto list = ParseDTD("Node Leafy {\n}\nNode Top {\nNode Leafy \"L\"\n}\n");
    ASSERT_EQ(list.size(), 2u);
    // Position alone decides: Top refers to Leafy, yet Leafy stays first in the list.
    EXPECT_EQ(list[0]->Name, "Leafy");
}

TEST(ReadDTD, EmptyTextGivesNoDefinitions) { EXPECT_TRUE(ParseDTD("").empty()); }

}  // namespace
}  // namespace quarnel
