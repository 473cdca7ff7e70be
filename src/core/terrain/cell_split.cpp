/*
 * Chooses a cell's low three flag bits from the heights and the use of its four corners. The
 * smooth and coarse splits rest on one comparison of the two diagonals with opposite outcomes.
 * Filling decides by which corners are used and turns to a split when all four are, while
 * smoothing looks at the cell's present bits instead.
 */
#include "core/terrain/cell_split.h"

#include <cmath>

namespace quarnel {

namespace {

// Heights are subtracted in double so that the comparison of the two diagonals is exact.
bool FirstDiagonalSteeper(const TMap& map, int x, int y) {
    const auto h = [&](int dx, int dy) { return static_cast<double>(map.Heights[map.Index(x + dx, y + dy)]); };
    // Heights of 10 at P10, 1 at P11 and 0 elsewhere give 10 > 1, so the smooth split is 5 and the
    // coarse one 6. Equal differences, as on flat ground, count as not steeper: smooth 6, coarse
    // 5.
    return std::fabs(h(1, 0) - h(0, 1)) > std::fabs(h(1, 1) - h(0, 0));
}

}  // namespace

std::uint8_t SmoothSplit(const TMap& map, int x, int y) { return FirstDiagonalSteeper(map, x, y) ? 5 : 6; }

std::uint8_t CoarseSplit(const TMap& map, int x, int y) { return FirstDiagonalSteeper(map, x, y) ? 6 : 5; }

int CornerUse(const TMap& map, int x, int y) {
    return (map.VertexUsed(x, y) ? 1 : 0) + (map.VertexUsed(x + 1, y) ? 2 : 0) + (map.VertexUsed(x, y + 1) ? 4 : 0) +
           (map.VertexUsed(x + 1, y + 1) ? 8 : 0);
}

std::optional<std::uint8_t> FilledTriangles(const TMap& map, int x, int y, bool adding) {
    // The sums 7, 11, 13 and 14 each lack one corner, leaving room for a single triangle; 7 = 1 +
    // 2 + 4 lacks P11.
    switch (CornerUse(map, x, y)) {
        case 7: return adding ? 1 : 0;
        case 11: return adding ? 3 : 0;
        case 13: return adding ? 7 : 0;
        case 14: return adding ? 2 : 0;
        case 15: return adding ? SmoothSplit(map, x, y) : CoarseSplit(map, x, y);
        default: return std::nullopt;
    }
}

std::optional<std::uint8_t> SmoothedTriangles(const TMap& map, int x, int y, bool adding) {
    const int bits = map.Flags[map.Index(x, y)] & kTriangleBits;
    if (bits != 5 && bits != 6) return std::nullopt;
    return adding ? SmoothSplit(map, x, y) : CoarseSplit(map, x, y);
}

void FillCell(TMap& map, int x, int y) {
    const std::optional<std::uint8_t> triangles = FilledTriangles(map, x, y, true);
    if (!triangles) return;
    std::uint8_t& flags = map.Flags[map.Index(x, y)];
    flags = WithTriangles(flags, *triangles);
}

}  // namespace quarnel
