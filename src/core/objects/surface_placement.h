#pragma once
// "Place all object on surface": every world object that sank below the terrain is raised onto it.

#include <optional>

#include "core/data/tree_manager.h"
#include "core/terrain/tmap.h"

namespace quarnel {

// The height of the triangle of the cell under world point (x, y) that holds it and exists, 0 where none
// does; none when (x, y) lies off the grid.
std::optional<float> SurfaceHeight(const TMap& map, float x, float y);

// Raises the objects under the world tree's "<Objects>" node, in tree order, to the surface (and below-0
// heights to 0); objects above it keep their height. A missing "X", "Y" or "Z" throws GetLeaf's
// TreeError, the objects before it keep their new heights. A bound "Z" field shows the new height.
void PlaceAllObjectsOnSurface(tNode* worldRoot, const TMap& map);

}  // namespace quarnel
