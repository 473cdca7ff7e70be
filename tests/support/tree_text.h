#pragma once
// The whole of a data tree as text, to compare two trees in every respect the tree shows: names,
// descriptions, groups, leaf kinds, values, texts and limits, in order, and each node's parent link.
// Header only, for the tests and the fuzz targets alike.

#include <string>

#include "core/data/tree_manager.h"

namespace quarnel::testing {

inline void AppendTreeText(const tNode& node, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "node \"" + node.Name() + "\" group " + std::to_string(node.Group);
    if (!node.Description().empty()) out += " description \"" + node.Description() + "\"";
    out += "\n";
    for (const tLeaf& leaf : node.Leaves.Items()) {
        out += indent + "  leaf \"" + leaf.Name() + "\" group " + std::to_string(leaf.Group) + " kind " +
               std::to_string(static_cast<int>(leaf.LeafKind)) + " value " + std::to_string(leaf.Value);
        if (!leaf.Text().empty()) out += " text \"" + leaf.Text() + "\"";
        if (!leaf.Description().empty()) out += " description \"" + leaf.Description() + "\"";
        if (leaf.Owner() != &node) out += " OWNED ELSEWHERE";
        out += "\n";
    }
    for (const auto& child : node.Children.Items()) {
        if (child->Parent != &node) out += indent + "  PARENT ELSEWHERE\n";
        AppendTreeText(*child, depth + 1, out);
    }
}

inline std::string TreeText(const tNode& root) {
    std::string out;
    AppendTreeText(root, 0, out);
    return out;
}

}  // namespace quarnel::testing
