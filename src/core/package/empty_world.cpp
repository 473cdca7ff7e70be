#include "core/package/empty_world.h"

#include <string>

namespace quarnel {

tTree NewEmptyWorld(const tDTDNode* worldDTD, MessageSink& sink) {
    tTree root = NewTree("Map data", worldDTD, sink);
    const tTreeHandle map = HandleOf(root.get());
    const tTreeHandle start = AddNode(map, "[FileStart]");
    AddStringLeaf(start, "Box", "");
    AddStringLeaf(start, "GtiName", "");
    AddNode(map, "[textures]");
    const tTreeHandle sfx = AddNode(map, "[sfxlist]");
    for (int i = 0; i < 5; ++i) AddInt32Leaf(sfx, "p" + std::to_string(i), 0);
    AddNode(map, "[unknown]");
    AddInt32Leaf(AddNode(map, "[fx]"), "p0", 0);
    AddNode(map, "[scenerios]");
    AddNode(map, "[includefiles]");
    return root;
}

tTreeHandle GtiNameLeaf(const tTreeHandle& root) {
    if (!HasNode(root, "[FileStart]")) return {};
    const tTreeHandle start = GetNode(root, "[FileStart]");
    return HasLeaf(start, "GtiName") ? GetLeaf(start, "GtiName") : tTreeHandle{};
}

}  // namespace quarnel
