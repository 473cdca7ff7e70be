#pragma once
// The terrain pick: the first terrain triangle a ray meets.

#include "core/terrain/tmap.h"
#include "core/view/camera.h"

namespace quarnel {

// Grid coordinates of the hit (vertex (i, j) lies at (i, j)) and the ray parameter; T is -1 for a miss,
// the coordinates then mean nothing.
struct tPickResult {
    float GX = 0;
    float GY = 0;
    float T = -1;
    bool Hit() const { return T != -1; }
};

// Tests every cell's triangles, hidden cells' normal-tiling triangles too when `includeHidden`, and keeps
// the hit with the strictly smallest ray parameter (the first of equal ones).
tPickResult Raytrace(const TMap& map, const tVec3& direction, const tVec3& origin, bool includeHidden);

// Raytrace along the view ray of pixel (x, y) from the eye.
tPickResult PickTerrain(const TMap& map, const tCamera& camera, int x, int y, int panelWidth, int panelHeight,
                        bool includeHidden);

}  // namespace quarnel
