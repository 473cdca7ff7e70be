// The terrain arrays kept between frames: the same vertices and the same triangles in the same order as
// the arrays built from scratch, after any change, and culling that leaves out only what cannot show.
#include "core/view/terrain_chunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "core/view/scene_geometry.h"

namespace quarnel {
namespace {

TMap RandomGrid(std::mt19937& random, int sizeX, int sizeY) {
    TMap map;
    map.SetSize(sizeX, sizeY);
    map.Clear();
    std::uniform_real_distribution<float> height(-40, 400);
    for (float& h : map.Heights) h = height(random);
    for (auto& f : map.Flags) f = static_cast<std::uint8_t>(random());
    return map;
}

// The indices a draw of `list` sends, as vertex numbers of the whole grid, pass 0 of every band first.
std::vector<std::uint32_t> DrawnIndices(const tTerrainChunks& chunks, const tTerrainDrawList& list) {
    std::vector<std::uint32_t> out;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& band : list.Bands) {
            const std::uint32_t base = static_cast<std::uint32_t>(tTerrainChunks::FirstRow(band.Band) * chunks.SizeX());
            const auto& indices = chunks.Band(band.Band).Indices[pass];
            for (const tIndexRun run : band.Runs[pass]) {
                for (std::uint32_t k = run.Offset; k < run.Offset + run.Count; ++k) out.push_back(base + indices[k]);
            }
        }
    }
    return out;
}

void ExpectSameAsFromScratch(const tTerrainChunks& chunks, const TMap& map) {
    const tTerrainArrays scratch = BuildTerrainArrays(map);
    ASSERT_EQ(DrawnIndices(chunks, AllRuns(chunks)), scratch.Indices);
    std::vector<float> vertices(map.VertexCount() * 4);
    WriteVertices(map, {0, 0, map.SizeX, map.SizeY}, vertices.data());
    ASSERT_EQ(vertices, scratch.Vertices);
}

TEST(TerrainChunks, DrawTheTrianglesOfTheArraysBuiltFromScratchInTheirOrder) {
    std::mt19937 random(3);
    // Sizes below, at and above the band and chunk sizes, and the largest band a 16-bit index can hold.
    for (const auto& [sizeX, sizeY] : {std::pair{2, 2}, std::pair{9, 9}, std::pair{65, 17}, std::pair{130, 3},
                                        std::pair{3, 130}, std::pair{200, 77}, std::pair{4096, 10}}) {
        const TMap map = RandomGrid(random, sizeX, sizeY);
        tTerrainChunks chunks;
        chunks.Build(map);
        ExpectSameAsFromScratch(chunks, map);
    }
    TMap line;
    line.SetSize(1, 5);
    line.Clear();
    tTerrainChunks none;
    none.Build(line);
    EXPECT_EQ(none.Bands(), 0);
    EXPECT_TRUE(AllRuns(none).Bands.empty());
}

TEST(TerrainChunks, FollowChangedRegionsAsAFreshBuildWould) {
    std::mt19937 random(9);
    TMap map = RandomGrid(random, 150, 61);
    tTerrainChunks chunks;
    chunks.Build(map);
    EXPECT_EQ(chunks.TakeChangedBands().size(), static_cast<std::size_t>(chunks.Bands()));
    EXPECT_EQ(chunks.TakeChangedVertices(), (tGridRegion{0, 0, 150, 61}));
    for (int change = 0; change < 40; ++change) {
        tGridRegion region;
        region.X0 = static_cast<int>(random() % 150), region.Y0 = static_cast<int>(random() % 61);
        region.X1 = std::min(150, region.X0 + 1 + static_cast<int>(random() % 20));
        region.Y1 = std::min(61, region.Y0 + 1 + static_cast<int>(random() % 20));
        // Heights alone, or heights and flags.
        const bool flags = change % 2 == 0;
        for (int y = region.Y0; y < region.Y1; ++y) {
            for (int x = region.X0; x < region.X1; ++x) {
                map.Heights[map.Index(x, y)] += 500;
                if (flags) map.Flags[map.Index(x, y)] = static_cast<std::uint8_t>(random());
            }
        }
        chunks.Update(map, region);
        ExpectSameAsFromScratch(chunks, map);
        tTerrainChunks fresh;
        fresh.Build(map);
        for (int b = 0; b < fresh.Bands(); ++b) {
            for (int c = 0; c < fresh.ChunkColumns(); ++c) {
                ASSERT_EQ(chunks.ChunkLow(b, c), fresh.ChunkLow(b, c));
                ASSERT_EQ(chunks.ChunkHigh(b, c), fresh.ChunkHigh(b, c));
            }
        }
        // Only the bands of the region's rows get new indices, and only for new flags; the region's
        // vertices are new.
        const std::vector<int> bands = chunks.TakeChangedBands();
        if (!flags) {
            EXPECT_TRUE(bands.empty());
        }
        for (int b : bands) {
            EXPECT_GE(b, region.Y0 / tTerrainChunks::kBandRows);
            EXPECT_LE(b, (region.Y1 - 1) / tTerrainChunks::kBandRows);
        }
        EXPECT_EQ(chunks.TakeChangedVertices(), region);
    }
    map = RandomGrid(random, 20, 30);
    chunks.Update(map, {0, 0, 1, 1});
    ExpectSameAsFromScratch(chunks, map);
}

// gluPerspective × gluLookAt, column-major.
std::array<double, 16> ClipMatrix(const tCamera& camera, double aspect) {
    const double f = 1 / std::tan(camera.FieldOfView * std::numbers::pi / 360), n = 40, far = 40960;
    const std::array<double, 16> p{f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                                   0, 0, 2 * far * n / (n - far), 0};
    const auto normalised = [](std::array<double, 3> v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    const auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const std::array<double, 3> forward = normalised({camera.ViewDirection[0], camera.ViewDirection[1], camera.ViewDirection[2]});
    const std::array<double, 3> side = normalised(cross(forward, {0, 0, 1}));
    const std::array<double, 3> up = cross(side, forward);
    std::array<double, 16> v{side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                             side[2], up[2], -forward[2], 0, 0, 0, 0, 1};
    for (int r = 0; r < 3; ++r) {
        v[12 + r] = -(v[r] * camera.Eye[0] + v[4 + r] * camera.Eye[1] + v[8 + r] * camera.Eye[2]);
    }
    std::array<double, 16> m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) m[c * 4 + r] += p[k * 4 + r] * v[c * 4 + k];
        }
    }
    return m;
}

TEST(TerrainChunks, LeaveOutOnlyTrianglesWhollyOutsideOneFrustumPlane) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1, 1);
    const TMap map = RandomGrid(random, 300, 260);
    tTerrainChunks chunks;
    chunks.Build(map);
    const tTerrainArrays scratch = BuildTerrainArrays(map);
    std::size_t culled = 0;
    for (int view = 0; view < 30; ++view) {
        tCamera camera;
        camera.Eye = {6000 * unit(random), 5000 * unit(random), 100 + 900 * (unit(random) + 1)};
        camera.ViewDirection = {unit(random), unit(random), -0.6f * (unit(random) + 1)};
        const std::array<double, 16> m = ClipMatrix(camera, 4.0 / 3);
        const std::vector<std::uint32_t> drawn = DrawnIndices(chunks, VisibleRuns(chunks, map, m));
        // Each triangle of the whole list is either drawn, in order, or wholly outside one plane.
        std::size_t next = 0;
        for (std::size_t t = 0; t < scratch.Indices.size(); t += 3) {
            if (next < drawn.size() && std::equal(drawn.begin() + static_cast<std::ptrdiff_t>(next),
                                                  drawn.begin() + static_cast<std::ptrdiff_t>(next) + 3,
                                                  scratch.Indices.begin() + static_cast<std::ptrdiff_t>(t))) {
                next += 3;
                continue;
            }
            ++culled;
            bool outside = false;
            for (int plane = 0; plane < 6 && !outside; ++plane) {
                const int axis = plane / 2;
                const double sign = plane % 2 ? -1 : 1;
                outside = true;
                for (int k = 0; k < 3; ++k) {
                    const float* v = &scratch.Vertices[scratch.Indices[t + k] * 4];
                    const double w = m[3] * v[0] + m[7] * v[1] + m[11] * v[2] + m[15];
                    const double c = m[axis] * v[0] + m[4 + axis] * v[1] + m[8 + axis] * v[2] + m[12 + axis];
                    outside = outside && w + sign * c < 0;
                }
            }
            ASSERT_TRUE(outside) << "view " << view << " triangle " << t / 3;
        }
        ASSERT_EQ(next, drawn.size()) << view;
    }
    EXPECT_GT(culled, scratch.Indices.size() / 3);
}

}  // namespace
}  // namespace quarnel
