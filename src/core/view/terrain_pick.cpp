/*
 * Converts the ray to grid units once, then shows each cell to a single tracer, which carries the
 * nearest hit from cell to cell.
 */
#include "core/view/terrain_pick.h"

#include "core/view/terrain_pick_cells.h"

namespace quarnel {

tPickResult Raytrace(const TMap& map, const tVec3& direction, const tVec3& origin, bool includeHidden) {
    pick_detail::tCellTracer tracer(map, pick_detail::GridRay(map, direction, origin));
    // The last vertex row and column start no cell.
    for (int y = 0; y < map.SizeY - 1; ++y) {
        for (int x = 0; x < map.SizeX - 1; ++x) tracer.Cell(x, y, includeHidden);
    }
    return tracer.Result();
}

tPickResult PickTerrain(const TMap& map, const tCamera& camera, int x, int y, int panelWidth, int panelHeight,
                        bool includeHidden) {
    return Raytrace(map, ViewRay(camera, x, y, panelWidth, panelHeight), camera.Eye, includeHidden);
}

}  // namespace quarnel
