/*
 * Builds the object trees that the scene tests read, from a plain struct of leaf values. A test
 * makes one SceneTrees, picks its world or mission tree and adds objects to it; the node handed
 * back identifies the object later, for example as the selected one.
 */
#pragma once
// World and mission trees with objects, for the scene tests.

#include <optional>

#include "core/data/tree_manager.h"
#include "support/test_files.h"

namespace quarnel::testing {

// An empty optional writes no leaf at all, which lets tests check the defaults. Some tests fill
// this struct by position, so the order of the fields must stay.
struct ObjectLeaves {
    std::optional<std::int32_t> Type;
    float X = 0, Y = 0, Z = 0;
    std::optional<float> Angle, AngleX, AngleY, AngleZ, Scale;
    std::optional<std::uint8_t> AIMode;
    std::optional<std::int32_t> TeamID;
};

// Adds an object under the tree's "<Objects>" node (made on first use).
inline tNode* AddObject(const tTree& tree, const ObjectLeaves& leaves) {
    const tTreeHandle objects = GetOrAddNode(HandleOf(tree.get()), "<Objects>");
    const tTreeHandle object = AddNode(objects, "Object");
    if (leaves.Type) AddInt32Leaf(object, "Type", *leaves.Type);
    AddSingleLeaf(object, "X", leaves.X);
    AddSingleLeaf(object, "Y", leaves.Y);
    AddSingleLeaf(object, "Z", leaves.Z);
    if (leaves.Angle) AddSingleLeaf(object, "Angle", *leaves.Angle);
    if (leaves.AngleX) AddSingleLeaf(object, "Angle X", *leaves.AngleX);
    if (leaves.AngleY) AddSingleLeaf(object, "Angle Y", *leaves.AngleY);
    if (leaves.AngleZ) AddSingleLeaf(object, "Angle Z", *leaves.AngleZ);
    if (leaves.Scale) AddSingleLeaf(object, "Scale", *leaves.Scale);
    if (leaves.AIMode) AddByteLeaf(object, "AIMode", *leaves.AIMode);
    if (leaves.TeamID) AddInt32Leaf(object, "TeamID", *leaves.TeamID);
    return NodeOf(object);
}

class SceneTrees {
public:
    // The trees are made in the body because they are declared before schemas_ and sink_, which
    // must exist by then.
    SceneTrees() : schemas_(ShippedSchemas()) {
        World = NewTree("Map data", schemas_.WorldDTD, sink_);
        Mission = NewTree("Mission data", schemas_.MissionDTD, sink_);
    }

    tNode* Add(const tTree& tree, const ObjectLeaves& leaves) { return AddObject(tree, leaves); }

    const RecordingSink& TreeMessages() const { return sink_; }
    tTree World;
    tTree Mission;

private:
    Schemas schemas_;
    RecordingSink sink_;
};

}  // namespace quarnel::testing
