#pragma once
// The fixed parts of a frame as plain arrays for the GL drawer: the terrain's vertex and index arrays,
// the sky dome with the sea ground, the sea, and the selection box.

#include <array>
#include <cstdint>
#include <vector>

#include "core/models/gbs_model.h"
#include "core/terrain/tmap.h"
#include "core/view/renderer_settings.h"

namespace quarnel {

// The triangles of one cell in the terrain's draw pass 0 (normal tiling) or 1 (alternate), from the cell's
// low flag bits t and its corners: `emit(a, b, c)` once per triangle, in drawing order.
template <typename Index, typename Emit>
inline void CellTriangles(int pass, int t, Index p00, Index p10, Index p01, Index p11, Emit&& emit) {
    if (pass == 0) {
        if (t == 4 || t == 5 || t == 7) emit(p01, p00, p11);
        if (t == 5 || t == 3) emit(p10, p00, p11);
    } else {
        if (t == 1 || t == 6) emit(p01, p00, p10);
        if (t == 2 || t == 6) emit(p10, p01, p11);
    }
}

// A vertex with its colour, 16 bytes, for one interleaved vertex and colour array.
struct tColouredVertex {
    float X = 0, Y = 0, Z = 0;
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
};
static_assert(sizeof(tColouredVertex) == 16);

struct tTerrainArrays {
    // Four floats per vertex (x, y, height, 1); vertex (i, j) at i + j * SizeX. The colours are the
    // grid's Light bytes, one red, green, blue, alpha quadruple per vertex.
    std::vector<float> Vertices;
    // Three vertex numbers per triangle: the normal-tiling triangles first, the alternate ones after.
    std::vector<std::uint32_t> Indices;
    std::size_t NormalCount = 0;  // indices of the normal-tiling part
};

tTerrainArrays BuildTerrainArrays(const TMap& map);

// Texture-generation planes of the mesh overlay: one texture repeat per cell, mirrored in s for the
// alternate tiling so the texture's diagonal follows the other diagonal.
struct tMeshPlanes {
    std::array<double, 4> NormalS{}, T{}, AlternateS{};
};
tMeshPlanes MeshPlanes(const TMap& map);

inline constexpr double kDomeRadius = 10240;
inline constexpr float kSeaGroundLevel = -42;

// The sea-ground fan and the dome, as triangles.
std::vector<tColouredVertex> BuildDomeTriangles(tColour32 domeColour, tColour32 seaGroundColour);
// The sea surface fan at height 0, drawn additively.
std::vector<tColouredVertex> BuildSeaTriangles(tColour32 seaColour);
// Twelve translucent triangles around a model's box, counter-clockwise seen from outside, each face
// in its own colour.
std::vector<tColouredVertex> BuildSelectionBox(const tModelBounds& bounds);

}  // namespace quarnel
