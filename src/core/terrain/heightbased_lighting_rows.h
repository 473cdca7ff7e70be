#pragma once
// The row kernels of lighting with sun and sky: the portable one and one that lights eight vertices at
// once on processors with 512-bit vectors. Both give the same colours, bit for bit; the relighting
// picks the wide one where the processor has it.

#include <cstdint>
#include <span>
#include <vector>

#include "core/terrain/heightbased_lighting.h"

namespace quarnel {

// The triangles of a cell as two bits: 1 for the first, 2 for the second; 0 for a cell outside the grid.
inline constexpr std::uint8_t kCellTriangles[8] = {0, 1, 2, 1, 2, 3, 3, 2};

// The triangles of the cells of row y, shifted by one so that entry x + 1 is cell x and entries 0 and
// SizeX (no cells) are 0; `padding` more zero entries follow for readers that take several at once.
inline void FillCellRow(const TMap& map, int y, std::vector<std::uint8_t>& row, std::size_t padding = 0) {
    row.assign(static_cast<std::size_t>(map.SizeX) + 1 + padding, 0);
    if (y < 0 || y >= map.SizeY - 1) return;
    const std::uint8_t* flags = map.Flags.data() + map.Index(0, y);
    for (int x = 0; x < map.SizeX - 1; ++x) row[x + 1] = kCellTriangles[flags[x] & kTriangleBits];
}

// Light the vertices of the rows first to last - 1 and the columns x0 to x1 - 1 with sun and sky,
// writing red, green and blue of each into `light` (one entry per vertex of the grid) and keeping the
// fourth byte. The rows and columns lie inside the grid.
void LightSunAndSkyRowsPortable(const TMap& map, const tLightingSettings& settings, int x0, int x1, int first,
                                int last, std::span<tLightColor> light);
// Only where WideSunAndSkyAvailable().
void LightSunAndSkyRowsWide(const TMap& map, const tLightingSettings& settings, int x0, int x1, int first,
                            int last, std::span<tLightColor> light);
bool WideSunAndSkyAvailable();

}  // namespace quarnel
