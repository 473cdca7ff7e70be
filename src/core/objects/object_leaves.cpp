/*
 * ObjectNodes finds the "<Objects>" node through ObjectsNode and strings its child groups together
 * into one list of pointers; the tree keeps ownership of the nodes.
 */
#include "core/objects/object_leaves.h"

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

}  // namespace quarnel
