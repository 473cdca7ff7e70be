#pragma once
// The triangle tests of one grid cell, shared by the full scan and the hierarchy walk of the terrain pick,
// so that both compute every hit with the same operations in the same order.

#include "core/terrain/tmap.h"
#include "core/view/terrain_pick.h"

namespace quarnel::pick_detail {

// The ray in grid units horizontally and world units vertically.
struct tGridRay {
    double ox, oy, oz;
    double dx, dy, dz;
};

tGridRay GridRay(const TMap& map, const tVec3& direction, const tVec3& origin);

// Keeps the nearest hit of the cells it is shown. Hits of equal ray parameter keep the one the full scan
// meets first (cell in row order, then triangle A, B, C, D), whatever order the cells are shown in.
class tCellTracer {
public:
    tCellTracer(const TMap& map, const tGridRay& ray) : map_(map), ray_(ray) {}

    void Cell(int x, int y, bool includeHidden);

    bool Found() const { return best_.Hit(); }
    double BestT() const { return bestT_; }
    tPickResult Result() const { return best_; }

private:
    enum class Inside { A, B, C, D };
    double H(int i, int j) const { return map_.Heights[map_.Index(i, j)]; }
    void Test(int x, int y, Inside which, const double (&cx)[3], const double (&cy)[3], double mx, double my,
              int rx, int ry);

    const TMap& map_;
    tGridRay ray_;
    tPickResult best_;
    double bestT_ = 0;
    // Scan position of the best hit: cell index times four plus the triangle.
    std::size_t bestOrder_ = 0;
};

}  // namespace quarnel::pick_detail
