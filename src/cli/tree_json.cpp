/*
 * Turns a data tree into JSON by walking it depth first. Leaves and child nodes are stored in
 * groups; the group borders are dropped, so each node yields two flat arrays in stored order.
 * TreeJson recurses once per level and calls LeafJson for the leaves.
 */
#include "cli/tree_json.h"

#include <bit>

namespace quarnel::cli {

namespace {

Json LeafJson(const tLeaf& leaf) {
    Json out;
    out["name"] = Text(leaf.Name());
    switch (leaf.LeafKind) {
        case tLeafKind::Byte:
            out["kind"] = "byte";
            out["value"] = leaf.Value;
            break;
        case tLeafKind::Int32:
            out["kind"] = "int32";
            out["value"] = leaf.Value;
            break;
        case tLeafKind::Single:
            out["kind"] = "single";
            // Value holds the float's raw bits, so they are reinterpreted rather than converted:
            // 0x3F800000 becomes 1.0, not 1065353216.
            out["value"] = Single(std::bit_cast<float>(leaf.Value));
            break;
        case tLeafKind::String:
            out["kind"] = "string";
            out["value"] = Text(leaf.Text());
            // For a string leaf Value is not the content, which comes from Text(), but goes out as
            // the limit.
            out["limit"] = leaf.Value;
            break;
        case tLeafKind::Void:
            out["kind"] = "void";
            out["value"] = nullptr;
            break;
    }
    // Unlike a node, a leaf without a description has no such key.
    if (!leaf.Description().empty()) out["description"] = Text(leaf.Description());
    return out;
}

}  // namespace

Json TreeJson(const tNode& node) {
    Json out;
    out["name"] = Text(node.Name());
    out["description"] = Text(node.Description());
    Json leaves = Json::array();
    for (const auto& group : node.Leaves) {
        for (const tLeaf& leaf : group) leaves.push_back(LeafJson(leaf));
    }
    Json children = Json::array();
    for (const auto& group : node.Children) {
        for (const auto& child : group) children.push_back(TreeJson(*child));
    }
    out["leaves"] = std::move(leaves);
    out["children"] = std::move(children);
    return out;
}

}  // namespace quarnel::cli
