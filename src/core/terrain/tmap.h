#pragma once
// The terrain grid: heights, light colours and triangle flags of a regular grid of vertices, and the
// 96-byte header of the terrain file that travels with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnel {

// The light colour of one vertex. The fourth byte is set to 0 by the terrain features and never read.
struct tLightColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Reserved = 0;
    friend bool operator==(const tLightColor&, const tLightColor&) = default;
};
static_assert(sizeof(tLightColor) == 4);

// Triangle flags: only the low three bits of a cell's byte say which triangles exist.
inline constexpr std::uint8_t kTriangleBits = 7;
inline constexpr std::uint8_t kFullCell = 5;  // both triangles, split along P00-P11

// The corners of cell (x, y): P00 = (x, y), P10 = (x + 1, y), P01 = (x, y + 1), P11 = (x + 1, y + 1).
enum class tCorner { P00, P10, P01, P11 };
// Whether one of the triangles that the low bits of `flags` select contains the corner.
bool CellUsesCorner(std::uint8_t flags, tCorner corner);

// Vertex (x, y) is entry y * SizeX + x of the three arrays; its world position is
// (XOffset + x * Stretch, YOffset + y * Stretch, height). Cell (x, y), for x < SizeX - 1 and
// y < SizeY - 1, has the corners P00 = (x, y), P10 = (x + 1, y), P01 = (x, y + 1), P11 = (x + 1, y + 1)
// and its flags byte at the index of P00.
class TMap {
public:
    std::vector<tLightColor> Light;
    std::vector<float> Heights;
    std::vector<std::uint8_t> Flags;
    float XOffset = 0;
    float YOffset = 0;
    float Stretch = 40;
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;

    // Sizes the three arrays to sizeX * sizeY entries; callers fill every entry or call Clear.
    // Negative sizes count as 0.
    void SetSize(std::int32_t sizeX, std::int32_t sizeY);
    // Heights -40, grey light (128, 128, 128, 0), flags 5, Stretch 40 and the grid centred on the origin
    // (XOffset -20 * SizeX, YOffset -20 * SizeY).
    void Clear();
    // Whether some triangle uses vertex (x, y); false outside the grid.
    bool VertexUsed(int x, int y) const;

    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(SizeX) + static_cast<std::size_t>(x);
    }
    std::size_t VertexCount() const { return Heights.size(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < SizeX && y < SizeY; }
    // Cells exist for 0 <= x < SizeX - 1 and 0 <= y < SizeY - 1.
    bool CellExists(int x, int y) const { return x >= 0 && y >= 0 && x < SizeX - 1 && y < SizeY - 1; }
};

// The lowest and highest height of a grid.
struct tHeightRange {
    float Min = 0;
    float Max = 0;
};

// The lowest and highest height of all vertices as a scan in index order from 1e20 and -1e20 finds them:
// NaN is never lower or higher, and of +0 and -0 the first one counts.
tHeightRange HeightRange(const TMap& map);
// The same over some heights in index order (a band of a grid's rows).
tHeightRange HeightRange(std::span<const float> heights);

// The 96 bytes at the start of a terrain file, held exactly as read so that the fields without a known
// meaning survive a read and a write. The accessors read and write the known fields in place.
class tGTIHeader {
public:
    static constexpr std::size_t kSize = 96;
    static constexpr std::uint32_t kSignature = 0x94965003;
    // Version 7 files have 9-byte vertex records; it is stored as 3 once read.
    static constexpr std::uint16_t kNineByteVersion = 7;
    static constexpr std::uint16_t kCurrentVersion = 3;
    static constexpr std::int32_t kMinSize = 2;
    static constexpr std::int32_t kMaxSize = 4096;

    std::array<std::uint8_t, kSize> Bytes{};

    // The header of a new terrain; offsets, sizes and stretch are 0 until the grid sets them.
    static tGTIHeader Default();

    std::uint32_t Signature() const { return U32(0); }
    float XOffset() const { return F32(8); }
    float YOffset() const { return F32(12); }
    float MinHeight() const { return F32(16); }
    float MaxHeight() const { return F32(20); }
    std::int32_t SizeX() const { return static_cast<std::int32_t>(U32(24)); }
    std::int32_t SizeY() const { return static_cast<std::int32_t>(U32(28)); }
    float Stretch() const { return F32(32); }
    std::uint16_t Version() const { return static_cast<std::uint16_t>(Bytes[52] | (Bytes[53] << 8)); }

    void SetSignature(std::uint32_t value) { SetU32(0, value); }
    void SetXOffset(float value) { SetF32(8, value); }
    void SetYOffset(float value) { SetF32(12, value); }
    void SetMinHeight(float value) { SetF32(16, value); }
    void SetMaxHeight(float value) { SetF32(20, value); }
    void SetSizeX(std::int32_t value) { SetU32(24, static_cast<std::uint32_t>(value)); }
    void SetSizeY(std::int32_t value) { SetU32(28, static_cast<std::uint32_t>(value)); }
    void SetStretch(float value) { SetF32(32, value); }
    void SetVersion(std::uint16_t value);

    // Raw little-endian access to any field, for the header window's fields without a name.
    std::uint32_t U32(std::size_t offset) const;
    float F32(std::size_t offset) const;
    void SetU32(std::size_t offset, std::uint32_t value);
    void SetF32(std::size_t offset, float value);

    friend bool operator==(const tGTIHeader&, const tGTIHeader&) = default;
};

// Whether a grid may have `size` vertices along a side: 2 to 4096.
inline constexpr bool GridSideInRange(std::int32_t size) {
    return size >= tGTIHeader::kMinSize && size <= tGTIHeader::kMaxSize;
}

}  // namespace quarnel
