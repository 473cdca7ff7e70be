/*
 * Turns a terrain pick into JSON, taking x and y from the scaled and offset grid point and z from
 * the ray itself; a miss gives only "hit" and "t".
 */
#include "cli/pick_json.h"

namespace quarnel::cli {

Json TerrainPickJson(const TMap& map, const tVec3& origin, const tVec3& direction, const tPickResult& hit) {
    Json out{{"hit", hit.Hit()}, {"t", Single(hit.T)}};
    if (hit.Hit()) {
        out["gx"] = Single(hit.GX);
        out["gy"] = Single(hit.GY);
        // With XOffset 100 and Stretch 10, a GX of 2.5 gives 125.
        out["x"] = Single(map.XOffset + hit.GX * map.Stretch);
        out["y"] = Single(map.YOffset + hit.GY * map.Stretch);
        out["z"] = Single(origin[2] + hit.T * direction[2]);
    }
    return out;
}

}  // namespace quarnel::cli
