#pragma once
// Reading object nodes: the objects of a tree and the numbers their leaves hold.

#include <optional>
#include <string_view>
#include <vector>

#include "core/data/leaf_number.h"
#include "core/data/tree_manager.h"

namespace quarnel {

inline constexpr const char* kObjectsNodeName = "<Objects>";

// The "<Objects>" node of a tree, none for an absent tree or node.
tNode* ObjectsNode(tNode* root);
// The object nodes under "<Objects>" in tree order; empty without them.
std::vector<tNode*> ObjectNodes(tNode* root);

inline double LeafNumberOr(const tNode& node, std::string_view name, double fallback) {
    return LeafNumber(node, name).value_or(fallback);
}

}  // namespace quarnel
