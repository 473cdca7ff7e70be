#pragma once
// The game's real models (.gbs), as far as the editor reads them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quarnel {

// One material record of a model.
struct tModelItem {
    std::string Name;               // 32 characters, zero-padded in the file
    std::int32_t Index = 0;
    std::uint32_t TriangleCount = 0;
    std::array<std::uint8_t, 6> HeadRest{};
    std::array<std::uint8_t, 8> BlockHead{};
    std::string TextureName;        // up to the first zero of its 32 characters
    std::string BumpTextureName;
    float Falloff = 0;
    float Blend = 0;
    std::uint32_t Flags = 0;        // a bit set
    std::uint32_t Emissive = 0;     // red in the lowest byte, then green, blue, alpha
    std::uint32_t Ambient = 0;
    std::uint32_t Diffuse = 0;
    std::uint32_t Specular = 0;
    float Power = 0;
    std::vector<std::uint16_t> Triangles;  // TriangleCount x three index-vertex numbers
};

struct tModelBounds {
    std::array<float, 3> Min{};
    std::array<float, 3> Max{};
    float Radius = 0;
};

class tModel {
public:
    std::uint32_t HeaderWord = 0;
    std::uint32_t LayoutWord = 0;  // 7: the extended layout
    std::vector<std::array<float, 3>> Positions;
    std::uint32_t ExtraWord = 0;
    std::vector<std::uint16_t> ExtraList;
    std::vector<std::uint16_t> PositionReferences;  // per index vertex
    std::vector<std::uint16_t> SecondReferences;
    std::vector<std::array<float, 3>> ExpandedPositions;  // per index vertex: the referenced position
    std::vector<std::array<float, 2>> TextureCoordinates;
    std::vector<std::array<std::uint8_t, 3>> VertexColours;
    std::vector<std::array<std::uint8_t, 20>> Records;
    std::vector<tModelItem> Materials;
    std::vector<std::int32_t> MaterialTextures;  // per material: texture-list index, -1 for none
    std::uint32_t MaterialCount = 0;
    tModelBounds Bounds;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(Positions.size()); }
    std::uint32_t IndexVertexCount() const { return static_cast<std::uint32_t>(PositionReferences.size()); }
};

inline constexpr std::uint32_t kGbsExtendedLayout = 7;

// Parses a .gbs file into `model` (without textures: MaterialTextures stays empty) and computes its
// bounds, radius and expanded positions. Returns an empty text on success, otherwise why the data was
// refused: a count that runs past the end of the data, or a reference or triangle corner that names
// nothing.
std::string ParseGbs(std::span<const std::uint8_t> bytes, tModel& model);

}  // namespace quarnel
