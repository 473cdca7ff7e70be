#pragma once
// How a cell is split into triangles, shared by the triangle tools and the whole-grid softening.

#include <cstdint>
#include <optional>

#include "core/terrain/tmap.h"

namespace quarnel {

// With A = |h(P10) - h(P01)| and B = |h(P11) - h(P00)|: 5 when A > B, else 6. The cell must exist.
std::uint8_t SmoothSplit(const TMap& map, int x, int y);
// The other split: 6 when A > B, else 5.
std::uint8_t CoarseSplit(const TMap& map, int x, int y);

// Replaces the low three bits of a flags byte, keeping the five high ones.
inline std::uint8_t WithTriangles(std::uint8_t flags, std::uint8_t triangles) {
    return static_cast<std::uint8_t>((flags & ~kTriangleBits) | (triangles & kTriangleBits));
}

// The use of cell (x, y)'s corners: used(P00) + 2 used(P10) + 4 used(P01) + 8 used(P11).
int CornerUse(const TMap& map, int x, int y);

// The fill tool's new low bits for cell (x, y): from u = CornerUse, 7 gives 1, 11 gives 3, 13 gives 7, 14
// gives 2, 15 the smooth split; with the right button (adding false) 0 for 7, 11, 13 and 14 and the coarse
// split for 15. Nothing for any other u. The cell must exist.
std::optional<std::uint8_t> FilledTriangles(const TMap& map, int x, int y, bool adding);
// The smoothing tool's new low bits for cell (x, y): a split cell (5 or 6) gets the smooth split, with the
// right button the coarse one; any other cell nothing. The cell must exist.
std::optional<std::uint8_t> SmoothedTriangles(const TMap& map, int x, int y, bool adding);

// The fill tool's left button on cell (x, y): FilledTriangles, the high bits kept; any other u leaves the
// cell alone. The cell must exist.
void FillCell(TMap& map, int x, int y);

}  // namespace quarnel
