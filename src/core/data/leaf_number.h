#pragma once
// The number a byte, int32 or single leaf holds, for code that reads a value whatever its kind.

#include <bit>
#include <optional>
#include <string_view>

#include "core/data/tree_manager.h"

namespace quarnel {

// None for a missing leaf or a leaf of another kind.
inline std::optional<double> LeafNumber(const tNode& node, std::string_view name) {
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
