/*
 * Computes vertex data without calling GL. The terrain shares its vertices through an index array,
 * while the dome, the sea discs and the selection box are plain triangle lists that repeat shared
 * corners. Fan makes both the sea ground and the sea surface. The builders share no state and
 * return new arrays, so they can be called in any order.
 */
#include "core/view/scene_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnel {

tTerrainArrays BuildTerrainArrays(const TMap& map) {
    tTerrainArrays arrays;
    // A negative size counts as zero; converted to an unsigned count it would become enormous.
    const int W = std::max(map.SizeX, 0), H = std::max(map.SizeY, 0);
    const std::size_t count = static_cast<std::size_t>(W) * H;
    arrays.Vertices.resize(count * 4);
    float* v = arrays.Vertices.data();
    for (int j = 0; j < H; ++j) {
        const float y = map.YOffset + static_cast<float>(j) * map.Stretch;
        for (int i = 0; i < W; ++i) {
            *v++ = map.XOffset + static_cast<float>(i) * map.Stretch;
            *v++ = y;
            *v++ = map.Heights[static_cast<std::size_t>(j) * W + i];
            *v++ = 1.0f;
        }
    }
    // A cell yields at most two triangles over both passes, so six indices per vertex are enough
    // and the array does not grow while it is filled.
    arrays.Indices.reserve(count * 6);
    auto& out = arrays.Indices;
    auto triangle = [&out](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    };
    // A flag value draws in one pass at most: 5 gives two triangles in pass 0, 6 gives two in pass
    // 1, and 0 leaves a hole. Walking the whole grid twice keeps each tiling in one unbroken run
    // of indices.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y + 1 < H; ++y) {
            for (int x = 0; x + 1 < W; ++x) {
                // With W = 10, the cell at x = 2, y = 1 has the corners 12, 13, 22 and 23. The
                // cell's flags are those of its first corner.
                const std::uint32_t p00 = static_cast<std::uint32_t>(y) * W + x, p10 = p00 + 1;
                const std::uint32_t p01 = p00 + W, p11 = p01 + 1;
                CellTriangles(pass, map.Flags[p00] & kTriangleBits, p00, p10, p01, p11, triangle);
            }
        }
        if (pass == 0) arrays.NormalCount = out.size();
    }
    return arrays;
}

// Stretch must not be zero. With Stretch 8 and XOffset -1024, x = -1016 gives s = 1 in the normal
// tiling and -1 in the alternate one, so grid lines fall on whole texture repeats.
tMeshPlanes MeshPlanes(const TMap& map) {
    const double s = map.Stretch, x0 = map.XOffset, y0 = map.YOffset;
    return {{1 / s, 0, 0, -x0 / s}, {0, 1 / s, 0, -y0 / s}, {-1 / s, 0, 0, x0 / s}};
}

namespace {

tColouredVertex Coloured(double x, double y, double z, tColour32 colour, std::uint8_t alpha = 255) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), RedOf(colour), GreenOf(colour),
            BlueOf(colour), alpha};
}

void Fan(std::vector<tColouredVertex>& out, double z, tColour32 colour) {
    for (int j = 0; j < 32; ++j) {
        // Steps of pi / 16 close the circle after 32 slices, and the rising angle makes them
        // counter-clockwise seen from above.
        const double a = j * std::numbers::pi / 16, b = (j + 1) * std::numbers::pi / 16;
        out.push_back(Coloured(0, 0, z, colour));
        out.push_back(Coloured(kDomeRadius * std::cos(a), kDomeRadius * std::sin(a), z, colour));
        out.push_back(Coloured(kDomeRadius * std::cos(b), kDomeRadius * std::sin(b), z, colour));
    }
}

}  // namespace

std::vector<tColouredVertex> BuildDomeTriangles(tColour32 domeColour, tColour32 seaGroundColour) {
    std::vector<tColouredVertex> out;
    // The ground has 32 triangles, the dome 8 rings of 32 standing on their base and 7 rings of 32
    // hanging between them: 1536 vertices.
    out.reserve(32 * 3 + (8 * 32 + 7 * 32) * 3);
    Fan(out, kSeaGroundLevel, seaGroundColour);
    // Rings 0 ... 8 of 33 points, each ring turned half a step against the one below; ring 8 is the zenith.
    std::array<std::array<tColouredVertex, 33>, 9> points;
    const double R = RedOf(domeColour), G = GreenOf(domeColour), B = BlueOf(domeColour);
    for (int r = 0; r <= 8; ++r) {
        for (int k = 0; k <= 32; ++k) {
            // The height angle reaches pi / 2 at ring 8, where all points meet.
            const double around = (k + r / 2.0) * std::numbers::pi / 16, up = r * std::numbers::pi / 16;
            const double x = std::cos(around) * std::cos(up), y = std::sin(around) * std::cos(up), z = std::sin(up);
            tColouredVertex& p = points[r][k];
            p.X = static_cast<float>(x * kDomeRadius);
            p.Y = static_cast<float>(y * kDomeRadius);
            p.Z = static_cast<float>(z * kDomeRadius);
            // The tint varies with direction, and the factors stay below or at 1, so no channel
            // overflows. For white at x = 1, y = 0 the colour is 255, 198, 212.
            p.R = static_cast<std::uint8_t>(std::nearbyint((0.15 * x + 0.85) * R));
            p.G = static_cast<std::uint8_t>(std::nearbyint((-0.15 * x / 2 + 0.15 * 0.7 * y + 0.85) * G));
            p.B = static_cast<std::uint8_t>(std::nearbyint((-0.15 * x / 8 - 0.15 * 0.7 * y + 0.85) * B));
            p.A = 255;
        }
    }
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 32; ++k) {
            out.push_back(points[r][k]);
            out.push_back(points[r][k + 1]);
            out.push_back(points[r + 1][k]);
            // The top ring has shrunk to the zenith, so a hanging triangle there would have no
            // area.
            if (r < 7) {
                out.push_back(points[r + 1][k + 1]);
                out.push_back(points[r][k + 1]);
                out.push_back(points[r + 1][k]);
            }
        }
    }
    return out;
}

std::vector<tColouredVertex> BuildSeaTriangles(tColour32 seaColour) {
    std::vector<tColouredVertex> out;
    out.reserve(32 * 3);
    Fan(out, 0, seaColour);
    return out;
}

std::vector<tColouredVertex> BuildSelectionBox(const tModelBounds& bounds) {
    const auto& lo = bounds.Min;
    const auto& hi = bounds.Max;
    auto corner = [&](int x, int y, int z) { return std::array<double, 3>{x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]}; };
    struct Face {
        std::array<int, 3> A, B, C, D;  // corners counter-clockwise seen from outside
        tColour32 Colour;
    };
    const Face faces[] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, RgbColor(240, 240, 224)},  // min z
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, RgbColor(240, 240, 255)},  // max z
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, RgbColor(240, 224, 240)},  // min y
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, RgbColor(240, 255, 240)},  // max y
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, RgbColor(224, 240, 240)},  // min x
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, RgbColor(255, 240, 240)},  // max x
    };
    std::vector<tColouredVertex> out;
    out.reserve(36);
    for (const Face& f : faces) {
        // Splits the face along A to C into two triangles that keep its winding, which gives 36
        // vertices for six faces.
        for (const auto& c : {f.A, f.B, f.C, f.A, f.C, f.D}) {
            const auto p = corner(c[0], c[1], c[2]);
            out.push_back(Coloured(p[0], p[1], p[2], f.Colour, 128));
        }
    }
    return out;
}

}  // namespace quarnel
