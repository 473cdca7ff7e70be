/*
 * Keeps the grid's arrays in step, tells which vertices the triangles touch, measures height
 * ranges and edits the terrain header in place. SetSize gives the three arrays one common length,
 * which VertexUsed relies on when it indexes Flags. Header numbers are split into single bytes, so
 * the stored order does not depend on the machine.
 */
#include "core/terrain/tmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quarnel {

namespace {

constexpr std::uint8_t Bits(std::initializer_list<int> values) {
    std::uint8_t set = 0;
    // Value v becomes bit v, so {1, 3} gives 2 + 8 = 10; values must stay within 0 to 7 to fit the
    // byte.
    for (int v : values) set = static_cast<std::uint8_t>(set | (1 << v));
    return set;
}

// For each corner, the flag values whose triangles contain it (see the flags table of the grid).
constexpr std::uint8_t kCornerSets[] = {
    Bits({1, 3, 4, 5, 6, 7}),  // P00
    Bits({1, 2, 3, 5, 6}),     // P10
    Bits({1, 2, 4, 5, 6, 7}),  // P01
    Bits({2, 3, 4, 5, 6, 7}),  // P11
};

}  // namespace

bool CellUsesCorner(std::uint8_t flags, tCorner corner) {
    // The mask keeps the shift within 0 to 7, so flags 13 act like 5. Value 0 is in no set: such a
    // cell uses no corner.
    return ((kCornerSets[static_cast<int>(corner)] >> (flags & kTriangleBits)) & 1) != 0;
}

void TMap::SetSize(std::int32_t sizeX, std::int32_t sizeY) {
    SizeX = std::max(sizeX, 0);
    SizeY = std::max(sizeY, 0);
    const std::size_t count = static_cast<std::size_t>(SizeX) * static_cast<std::size_t>(SizeY);
    // Old entries stay at their index, not at their (x, y), so a changed SizeX moves them to other
    // vertices.
    Light.resize(count);
    Heights.resize(count);
    Flags.resize(count);
}

void TMap::Clear() {
    std::fill(Heights.begin(), Heights.end(), -40.0f);
    std::fill(Light.begin(), Light.end(), tLightColor{128, 128, 128, 0});
    std::fill(Flags.begin(), Flags.end(), kFullCell);
    Stretch = 40;
    // Half the stretch of 40 times the size, so the sizes must be set first: SizeX 4 gives -80.
    XOffset = static_cast<float>(-20 * SizeX);
    YOffset = static_cast<float>(-20 * SizeY);
}

bool TMap::VertexUsed(int x, int y) const {
    if (!Contains(x, y)) return false;
    // A vertex is a different corner of each of up to four cells. CellExists runs before Index,
    // since x - 1 or y - 1 can be -1 at the border.
    return (CellExists(x - 1, y - 1) && CellUsesCorner(Flags[Index(x - 1, y - 1)], tCorner::P11)) ||
           (CellExists(x, y - 1) && CellUsesCorner(Flags[Index(x, y - 1)], tCorner::P01)) ||
           (CellExists(x - 1, y) && CellUsesCorner(Flags[Index(x - 1, y)], tCorner::P10)) ||
           (CellExists(x, y) && CellUsesCorner(Flags[Index(x, y)], tCorner::P00));
}

tHeightRange HeightRange(const TMap& map) { return HeightRange(std::span<const float>(map.Heights)); }

// The scan runs in independent lanes; only a range that ends at zero, where the first of +0 and -0 in
// index order counts, is scanned again in order.
tHeightRange HeightRange(std::span<const float> heights) {
    const auto scan = [](const float* h, std::size_t n, float& low, float& high) {
        for (std::size_t i = 0; i < n; ++i) {
            low = h[i] < low ? h[i] : low;
            high = h[i] > high ? h[i] : high;
        }
    };
    constexpr std::size_t kLanes = 8;
    float lows[kLanes], highs[kLanes];
    // Empty or all-NaN input leaves these starting values in place, so the result has Min above
    // Max, which FrameWholeMap tests for.
    std::fill(std::begin(lows), std::end(lows), 1e20f);
    std::fill(std::begin(highs), std::end(highs), -1e20f);
    // 19 heights give 16 for the lanes and leave 3 to the plain scan.
    const std::size_t whole = heights.size() / kLanes * kLanes;
    for (std::size_t i = 0; i < whole; i += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const float h = heights[i + lane];
            lows[lane] = h < lows[lane] ? h : lows[lane];
            highs[lane] = h > highs[lane] ? h : highs[lane];
        }
    }
    float low = 1e20f, high = -1e20f;
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        low = lows[lane] < low ? lows[lane] : low;
        high = highs[lane] > high ? highs[lane] : high;
    }
    scan(heights.data() + whole, heights.size() - whole, low, high);
    // This also matches -0. With -0 at index 1, +0 at index 8 and the rest positive, the merge
    // meets lane 0's +0 first, although -0 comes first in index order.
    if (low == 0 || high == 0) {
        low = 1e20f;
        high = -1e20f;
        scan(heights.data(), heights.size(), low, high);
    }
    return {low, high};
}

tGTIHeader tGTIHeader::Default() {
    tGTIHeader header;
    header.SetSignature(kSignature);
    header.SetMinHeight(-40.0f);
    header.SetMaxHeight(1000.0f);
    header.SetF32(36, 0.5f);
    header.SetF32(40, 0.5f);
    header.SetF32(44, 0.000125f);
    header.SetF32(48, 0.000125f);
    header.SetVersion(kCurrentVersion);
    header.Bytes[54] = 1;
    header.SetF32(60, 1.0f);
    constexpr char kFiller[] = "useless";
    std::memcpy(header.Bytes.data() + 64, kFiller, sizeof kFiller - 1);
    return header;
}

void tGTIHeader::SetVersion(std::uint16_t value) {
    Bytes[52] = static_cast<std::uint8_t>(value);
    Bytes[53] = static_cast<std::uint8_t>(value >> 8);
}

// Each byte is widened before its shift, because a plain int could overflow at 24. An offset above
// 92 makes at() throw std::out_of_range.
std::uint32_t tGTIHeader::U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(Bytes.at(offset)) | (static_cast<std::uint32_t>(Bytes.at(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(Bytes.at(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(Bytes.at(offset + 3)) << 24);
}

float tGTIHeader::F32(std::size_t offset) const { return std::bit_cast<float>(U32(offset)); }

void tGTIHeader::SetU32(std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) Bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void tGTIHeader::SetF32(std::size_t offset, float value) { SetU32(offset, std::bit_cast<std::uint32_t>(value)); }

}  // namespace quarnel
