#include "core/terrain/cell_split.h"

#include <cmath>

namespace quarnel {

namespace {

// Heights are subtracted in double so that the comparison of the two diagonals is exact.
bool FirstDiagonalSteeper(const TMap& map, int x, int y) {
    const auto h = [&](int dx, int dy) { return static_cast<double>(map.Heights[map.Index(x + dx, y + dy)]); };
    return std::fabs(h(1, 0) - h(0, 1)) > std::fabs(h(1, 1) - h(0, 0));
}

}  // namespace

std::uint8_t SmoothSplit(const TMap& map, int x, int y) { return FirstDiagonalSteeper(map, x, y) ? 5 : 6; }

std::uint8_t CoarseSplit(const TMap& map, int x, int y) { return FirstDiagonalSteeper(map, x, y) ? 6 : 5; }

int CornerUse(const TMap& map, int x, int y) {
    return (map.VertexUsed(x, y) ? 1 : 0) + (map.VertexUsed(x + 1, y) ? 2 : 0) + (map.VertexUsed(x, y + 1) ? 4 : 0) +
           (map.VertexUsed(x + 1, y + 1) ? 8 : 0);
}

void FillCell(TMap& map, int x, int y) {
    std::uint8_t triangles = 0;
    switch (CornerUse(map, x, y)) {
        case 7: triangles = 1; break;
        case 11: triangles = 3; break;
        case 13: triangles = 7; break;
        case 14: triangles = 2; break;
        case 15: triangles = SmoothSplit(map, x, y); break;
        default: return;
    }
    std::uint8_t& flags = map.Flags[map.Index(x, y)];
    flags = WithTriangles(flags, triangles);
}

}  // namespace quarnel
