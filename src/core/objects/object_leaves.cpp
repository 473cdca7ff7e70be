#include "core/objects/object_leaves.h"

#include <bit>

namespace quarnel {

tNode* ObjectsNode(tNode* root) {
    if (root == nullptr) return nullptr;
    return const_cast<tNode*>(FindNode(*root, kObjectsNodeName));
}

std::vector<tNode*> ObjectNodes(tNode* root) {
    std::vector<tNode*> nodes;
    tNode* objects = ObjectsNode(root);
    if (objects == nullptr) return nodes;
    for (const auto& group : objects->Children) {
        for (const auto& child : group) nodes.push_back(child.get());
    }
    return nodes;
}

std::optional<double> LeafNumber(const tNode& node, std::string_view name) {
    const tLeaf* leaf = FindLeaf(node, name);
    if (leaf == nullptr) return std::nullopt;
    switch (leaf->LeafKind) {
        case tLeafKind::Byte:
        case tLeafKind::Int32: return leaf->Value;
        case tLeafKind::Single: return std::bit_cast<float>(leaf->Value);
        default: return std::nullopt;
    }
}

}  // namespace quarnel
