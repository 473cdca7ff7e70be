#pragma once
// What one change to the map touched, as the session tells its listeners after every do, undo, redo
// and every direct change made through it.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/terrain/brushes.h"

namespace quarnel {

enum class tMapChangeKind {
    GridRegion,    // heights, light or flags inside Region changed (cells count at the index of P00)
    WholeTerrain,  // the grid or its header was replaced: sizes may differ
    Leaf,          // Leaf's value (or name) changed; Node is its owner
    Node,          // Node's own name or description changed
    Subtree,       // items were added under Node, removed from it or put back: its children and leaves
    WorldTree,     // the world tree was replaced or dropped
    Document,      // the map document (names, type, message, package entries)
    Missions,      // the mission list or the current mission
};

// Which of the grid's arrays a GridRegion change wrote, so that a cache of heights can skip a relight.
struct tGridArrays {
    bool Heights = true;
    bool Light = true;
    bool Flags = true;
    friend bool operator==(const tGridArrays&, const tGridArrays&) = default;
};
inline constexpr tGridArrays kLightOnly{false, true, false};

struct tMapChange {
    tMapChangeKind Kind = tMapChangeKind::WholeTerrain;
    tGridRegion Region;
    tGridArrays Arrays;
    tNode* Node = nullptr;
    tLeaf* Leaf = nullptr;
    // The root of the tree Node and Leaf belong to: the world tree or a mission.
    const tNode* Root = nullptr;

    static tMapChange Of(tMapChangeKind kind) {
        tMapChange change;
        change.Kind = kind;
        return change;
    }
    static tMapChange Grid(const tGridRegion& region, const tGridArrays& arrays = {}) {
        tMapChange change = Of(tMapChangeKind::GridRegion);
        change.Region = region;
        change.Arrays = arrays;
        return change;
    }
    static tMapChange Terrain() { return Of(tMapChangeKind::WholeTerrain); }
    static tMapChange OfLeaf(tLeaf& leaf);
    static tMapChange OfNode(tNode& node);
    static tMapChange SubtreeOf(tNode& node);
    static tMapChange World() { return Of(tMapChangeKind::WorldTree); }
    static tMapChange OfDocument() { return Of(tMapChangeKind::Document); }
    static tMapChange OfMissions() { return Of(tMapChangeKind::Missions); }
};

// The changes of one step, in the order they were made.
using tMapChanges = std::vector<tMapChange>;
using tMapListener = std::function<void(const tMapChanges&)>;
using tListenerId = std::uint64_t;

// The root above a node; the node itself for a root.
const tNode* RootOf(const tNode& node);

}  // namespace quarnel
