/*
 * Builds the change notices for leaves and nodes, finding Root by climbing the Parent links, so a
 * listener can tell which tree was touched.
 */
#include "core/editor/map_change.h"

namespace quarnel {

const tNode* RootOf(const tNode& node) {
    const tNode* at = &node;
    while (at->Parent != nullptr) at = at->Parent;
    return at;
}

tMapChange tMapChange::OfLeaf(tLeaf& leaf) {
    tMapChange change = Of(tMapChangeKind::Leaf);
    change.Leaf = &leaf;
    change.Node = leaf.Owner();
    // A leaf without an owner gives a notice with both Node and Root null.
    change.Root = change.Node != nullptr ? RootOf(*change.Node) : nullptr;
    return change;
}

tMapChange tMapChange::OfNode(tNode& node) {
    tMapChange change = Of(tMapChangeKind::Node);
    change.Node = &node;
    change.Root = RootOf(node);
    return change;
}

tMapChange tMapChange::SubtreeOf(tNode& node) {
    tMapChange change = Of(tMapChangeKind::Subtree);
    change.Node = &node;
    change.Root = RootOf(node);
    return change;
}

}  // namespace quarnel
