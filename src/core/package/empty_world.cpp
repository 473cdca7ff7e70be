/*
 * Builds and completes the skeleton of a world tree. CompleteWorld goes through a fixed list of
 * sections and leaves; its helpers add what is absent, note the name in one shared list and leave
 * existing values alone. NewEmptyWorld runs the same pass over a fresh tree, so both ways lead to
 * the same skeleton.
 */
#include "core/package/empty_world.h"

#include <string>

namespace quarnel {

namespace {

// Returns the section whether found or made, so that the caller can go on to complete its leaves.
tTreeHandle Section(const tTreeHandle& root, std::string_view name, std::vector<std::string>& made) {
    if (HasNode(root, name)) return GetNode(root, name);
    made.emplace_back(name);
    return AddNode(root, name);
}

void StringLeaf(const tTreeHandle& node, std::string_view name, std::vector<std::string>& made) {
    if (HasLeaf(node, name)) return;
    made.push_back(GetName(node) + " " + std::string(name));
    AddStringLeaf(node, name, "");
}

void ZeroLeaf(const tTreeHandle& node, std::string_view name, std::vector<std::string>& made) {
    if (HasLeaf(node, name)) return;
    made.push_back(GetName(node) + " " + std::string(name));
    AddInt32Leaf(node, name, 0);
}

}  // namespace

std::vector<std::string> CompleteWorld(const tTreeHandle& root) {
    std::vector<std::string> made;
    const tTreeHandle start = Section(root, "[FileStart]", made);
    StringLeaf(start, "Box", made);
    StringLeaf(start, "GtiName", made);
    Section(root, "[textures]", made);
    const tTreeHandle sfx = Section(root, "[sfxlist]", made);
    // Checked leaf by leaf: a section holding only p0 and p1 still gets p2, p3 and p4.
    for (int i = 0; i < 5; ++i) ZeroLeaf(sfx, "p" + std::to_string(i), made);
    Section(root, "[unknown]", made);
    ZeroLeaf(Section(root, "[fx]", made), "p0", made);
    Section(root, "[scenerios]", made);
    Section(root, "[includefiles]", made);
    return made;
}

tTree NewEmptyWorld(const tDTDNode* worldDTD, MessageSink& sink) {
    tTree root = NewTree("Map data", worldDTD, sink);
    CompleteWorld(HandleOf(root.get()));
    return root;
}

tTreeHandle GtiNameLeaf(const tTreeHandle& root) {
    // Tested before the lookup, so that a tree without the section gives an empty handle.
    if (!HasNode(root, "[FileStart]")) return {};
    const tTreeHandle start = GetNode(root, "[FileStart]");
    return HasLeaf(start, "GtiName") ? GetLeaf(start, "GtiName") : tTreeHandle{};
}

}  // namespace quarnel
