// The terrain arrays kept between frames: the same vertices and the same triangles in the same order as
// the arrays built from scratch, after any change, culling that leaves out only what cannot show, and a
// memory budget that drops the bands drawn least recently without changing what a frame draws.
#include "core/view/terrain_chunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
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
    for (auto& l : map.Light) {
        l = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random())};
    }
    return map;
}

// The arrays the chunks hand over, kept as they were given.
class MemoryStore : public tChunkStore {
public:
    void Store(int band, std::vector<std::byte> data) override {
        arrays[band] = std::move(data);
        ++stores;
    }
    void Patch(int band, std::size_t offset, std::span<const std::byte> bytes) override {
        std::vector<std::byte>& data = arrays.at(band);
        ASSERT_LE(offset + bytes.size(), data.size());
        std::memcpy(data.data() + offset, bytes.data(), bytes.size());
        patched += bytes.size();
    }
    void Drop(int band) override {
        ASSERT_EQ(arrays.erase(band), 1u) << "band " << band << " dropped but never stored";
    }
    std::size_t Bytes() const {
        std::size_t bytes = 0;
        for (const auto& [band, data] : arrays) bytes += data.size();
        return bytes;
    }

    std::map<int, std::vector<std::byte>> arrays;
    int stores = 0;
    std::size_t patched = 0;
};

// Grid vertex number of a held band's vertex number.
std::uint32_t GridVertex(const tTerrainChunks& chunks, int band, const tHeldBand& held, std::uint32_t local) {
    const auto row = local / static_cast<std::uint32_t>(held.Stride), column = local % static_cast<std::uint32_t>(held.Stride);
    EXPECT_LT(column, static_cast<std::uint32_t>(held.Width));
    return (static_cast<std::uint32_t>(tTerrainChunks::FirstRow(band)) + row) * static_cast<std::uint32_t>(chunks.SizeX()) +
           static_cast<std::uint32_t>(held.X0) + column;
}

// The indices a frame sends for `visible`, as vertex numbers of the whole grid, pass 0 of every band
// first, each band held just before it is drawn (as the view does), and its vertices checked against
// the grid's.
std::vector<std::uint32_t> DrawnIndices(tTerrainChunks& chunks, const TMap& map, const tVisibleChunks& visible,
                                        MemoryStore& store) {
    std::vector<std::uint32_t> out;
    std::vector<tIndexRun> runs;
    chunks.NewFrame();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& band : visible.Bands) {
            const tHeldBand& held = chunks.Hold(map, band.Band, band.Column0, band.Column1, store);
            const std::vector<std::byte>& data = store.arrays.at(band.Band);
            EXPECT_EQ(data.size(), held.Bytes);
            const auto* vertices = reinterpret_cast<const tColouredVertex*>(data.data());
            BandRuns(held, visible, band, chunks.RowsOf(band.Band), pass, runs);
            for (const tIndexRun run : runs) {
                for (std::uint32_t k = run.Offset; k < run.Offset + run.Count; ++k) {
                    std::uint32_t local = 0;
                    if (held.IndexBytes == 2) {
                        std::uint16_t narrow;
                        std::memcpy(&narrow, data.data() + held.IndexOffset[pass] + 2 * k, 2);
                        local = narrow;
                    } else {
                        std::memcpy(&local, data.data() + held.IndexOffset[pass] + 4 * k, 4);
                    }
                    const std::uint32_t vertex = GridVertex(chunks, band.Band, held, local);
                    const tColouredVertex& v = vertices[local];
                    const tLightColor& light = map.Light[vertex];
                    const int x = static_cast<int>(vertex % static_cast<std::uint32_t>(map.SizeX));
                    const int y = static_cast<int>(vertex / static_cast<std::uint32_t>(map.SizeX));
                    EXPECT_EQ(v.X, map.XOffset + static_cast<float>(x) * map.Stretch);
                    EXPECT_EQ(v.Y, map.YOffset + static_cast<float>(y) * map.Stretch);
                    EXPECT_EQ(std::memcmp(&v.Z, &map.Heights[vertex], sizeof(float)), 0);
                    EXPECT_TRUE(v.R == light.Red && v.G == light.Green && v.B == light.Blue && v.A == light.Reserved)
                        << "vertex " << vertex;
                    out.push_back(vertex);
                }
            }
        }
    }
    return out;
}

void ExpectSameAsFromScratch(tTerrainChunks& chunks, const TMap& map, MemoryStore& store) {
    const tTerrainArrays scratch = BuildTerrainArrays(map);
    ASSERT_EQ(DrawnIndices(chunks, map, AllChunks(chunks), store), scratch.Indices);
    // The vertices the scratch arrays draw are those the held bands write.
    std::vector<tColouredVertex> vertices(map.VertexCount());
    WriteBandVertices(map, {0, 0, map.SizeX, map.SizeY}, vertices.data());
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        ASSERT_EQ(vertices[i].X, scratch.Vertices[4 * i]);
        ASSERT_EQ(vertices[i].Y, scratch.Vertices[4 * i + 1]);
        ASSERT_EQ(vertices[i].Z, scratch.Vertices[4 * i + 2]);
    }
}

TEST(TerrainChunks, DrawTheTrianglesOfTheArraysBuiltFromScratchInTheirOrder) {
    std::mt19937 random(3);
    // Sizes below, at and above the band and chunk sizes, rows of 256 and 1024 vertices, the largest
    // band a 16-bit index can hold and one that needs 32-bit indices.
    for (const auto& [sizeX, sizeY] : {std::pair{2, 2}, std::pair{9, 9}, std::pair{65, 17}, std::pair{130, 3},
                                        std::pair{3, 130}, std::pair{200, 77}, std::pair{256, 20}, std::pair{1024, 12},
                                        std::pair{4096, 10}, std::pair{8000, 10}}) {
        const TMap map = RandomGrid(random, sizeX, sizeY);
        MemoryStore store;
        tTerrainChunks chunks;
        chunks.Build(map, store);
        EXPECT_EQ(chunks.HeldBytes(), 0u);
        ExpectSameAsFromScratch(chunks, map, store);
        EXPECT_EQ(chunks.HeldBytes(), store.Bytes());
        for (int b = 0; b < chunks.Bands(); ++b) {
            ASSERT_NE(chunks.Held(b), nullptr);
            EXPECT_EQ(chunks.Held(b)->IndexBytes, b == 0 && sizeX >= 8000 ? 4 : 2) << sizeX;  // its second band has one row
        }
    }
    TMap line;
    line.SetSize(1, 5);
    line.Clear();
    MemoryStore store;
    tTerrainChunks none;
    none.Build(line, store);
    EXPECT_EQ(none.Bands(), 0);
    EXPECT_TRUE(AllChunks(none).Bands.empty());
}

TEST(TerrainChunks, FollowChangedRegionsAsAFreshBuildWould) {
    std::mt19937 random(9);
    TMap map = RandomGrid(random, 150, 61);
    MemoryStore store;
    tTerrainChunks chunks;
    chunks.Build(map, store);
    ExpectSameAsFromScratch(chunks, map, store);
    for (int change = 0; change < 60; ++change) {
        tGridRegion region;
        region.X0 = static_cast<int>(random() % 150), region.Y0 = static_cast<int>(random() % 61);
        region.X1 = std::min(150, region.X0 + 1 + static_cast<int>(random() % 20));
        region.Y1 = std::min(61, region.Y0 + 1 + static_cast<int>(random() % 20));
        // Heights, light, or heights and flags.
        const int kind = change % 3;
        for (int y = region.Y0; y < region.Y1; ++y) {
            for (int x = region.X0; x < region.X1; ++x) {
                const std::size_t i = map.Index(x, y);
                if (kind != 1) map.Heights[i] += 500;
                if (kind == 1) map.Light[i].Green = static_cast<std::uint8_t>(random());
                if (kind == 2) map.Flags[i] = static_cast<std::uint8_t>(random());
            }
        }
        const int storesBefore = store.stores;
        const std::size_t patchedBefore = store.patched;
        const std::size_t heldBefore = store.arrays.size();
        chunks.Update(map, region, store);
        if (kind != 2) {
            // Only the region's vertices are written again, once for each band that holds them.
            EXPECT_EQ(store.stores, storesBefore);
            EXPECT_EQ(store.arrays.size(), heldBefore);
            const std::size_t entries = static_cast<std::size_t>(region.X1 - region.X0) * (region.Y1 - region.Y0);
            EXPECT_GE(store.patched - patchedBefore, entries * sizeof(tColouredVertex));
            EXPECT_LE(store.patched - patchedBefore, 2 * entries * sizeof(tColouredVertex));
        } else {
            // New flags drop the bands of the region's rows, at most.
            for (int b = 0; b < chunks.Bands(); ++b) {
                if (b < region.Y0 / tTerrainChunks::kBandRows || b > (region.Y1 - 1) / tTerrainChunks::kBandRows) {
                    EXPECT_NE(chunks.Held(b), nullptr) << b;
                }
            }
        }
        ExpectSameAsFromScratch(chunks, map, store);
        MemoryStore other;
        tTerrainChunks fresh;
        fresh.Build(map, other);
        for (int b = 0; b < fresh.Bands(); ++b) {
            for (int c = 0; c < fresh.ChunkColumns(); ++c) {
                ASSERT_EQ(chunks.ChunkLow(b, c), fresh.ChunkLow(b, c));
                ASSERT_EQ(chunks.ChunkHigh(b, c), fresh.ChunkHigh(b, c));
            }
        }
    }
    // Another size: everything built again.
    map = RandomGrid(random, 20, 30);
    chunks.Update(map, {0, 0, 1, 1}, store);
    EXPECT_TRUE(store.arrays.empty());
    ExpectSameAsFromScratch(chunks, map, store);
}

tClipMatrix ClipOf(const tCamera& camera) { return ClipMatrix(ProjectionFor(camera, 4, 3, false, Features::Full)); }

tCamera RandomCamera(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1, 1);
    tCamera camera;
    camera.Eye = {6000 * unit(random), 5000 * unit(random), 100 + 900 * (unit(random) + 1)};
    camera.ViewDirection = {unit(random), unit(random), -0.6f * (unit(random) + 1)};
    return camera;
}

// Whether the box holds vertex (x, y) as the arrays place it.
bool Holds(const tWorldBox& box, const TMap& map, int x, int y) {
    const double vx = map.XOffset + static_cast<float>(x) * map.Stretch;
    const double vy = map.YOffset + static_cast<float>(y) * map.Stretch;
    const double vz = map.Heights[map.Index(x, y)];
    return box.Low[0] <= vx && vx <= box.High[0] && box.Low[1] <= vy && vy <= box.High[1] && box.Low[2] <= vz &&
           vz <= box.High[2];
}

TEST(TerrainChunks, BoxTheCellsAroundARegionBeforeAndAfterItChanges) {
    std::mt19937 random(29);
    TMap map = RandomGrid(random, 200, 90);
    map.XOffset = -3000;
    map.YOffset = 500;
    map.Stretch = 40;
    MemoryStore store;
    tTerrainChunks chunks;
    chunks.Build(map, store);
    for (int change = 0; change < 80; ++change) {
        tGridRegion region;
        region.X0 = static_cast<int>(random() % 200), region.Y0 = static_cast<int>(random() % 90);
        region.X1 = std::min(200, region.X0 + 1 + static_cast<int>(random() % 30));
        region.Y1 = std::min(90, region.Y0 + 1 + static_cast<int>(random() % 12));
        const TMap before = map;
        const std::optional<tWorldBox> was = chunks.RegionBox(map, region);
        for (int y = region.Y0; y < region.Y1; ++y) {
            for (int x = region.X0; x < region.X1; ++x) map.Heights[map.Index(x, y)] += change % 2 ? 700.0f : -700.0f;
        }
        chunks.Update(map, region, store);
        const std::optional<tWorldBox> now = chunks.RegionBox(map, region);
        ASSERT_TRUE(was && now);
        // Every corner of every cell with a corner in the region, where it was and where it is.
        for (int y = std::max(region.Y0 - 1, 0); y < std::min(region.Y1, map.SizeY - 1); ++y) {
            for (int x = std::max(region.X0 - 1, 0); x < std::min(region.X1, map.SizeX - 1); ++x) {
                for (const auto& [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}) {
                    ASSERT_TRUE(Holds(*was, before, cx, cy)) << change << ": " << cx << "," << cy;
                    ASSERT_TRUE(Holds(*now, map, cx, cy)) << change << ": " << cx << "," << cy;
                }
            }
        }
        // And not the whole grid's width.
        EXPECT_LT(now->High[0] - now->Low[0], (region.X1 - region.X0 + 2) * map.Stretch + 1);
    }
    // Entries beside the grid touch no cell; a NaN height makes the box unbounded.
    EXPECT_FALSE(chunks.RegionBox(map, {200, 0, 210, 5}));
    map.Heights[map.Index(5, 5)] = std::numeric_limits<float>::quiet_NaN();
    chunks.Update(map, {5, 5, 6, 6}, store);
    const std::optional<tWorldBox> unbounded = chunks.RegionBox(map, {5, 5, 6, 6});
    ASSERT_TRUE(unbounded);
    EXPECT_FALSE(std::isfinite(unbounded->Low[2]));
}

TEST(TerrainChunks, LeaveOutOnlyTrianglesWhollyOutsideOneFrustumPlane) {
    std::mt19937 random(17);
    const TMap map = RandomGrid(random, 300, 260);
    MemoryStore store;
    tTerrainChunks chunks;
    chunks.Build(map, store);
    const tTerrainArrays scratch = BuildTerrainArrays(map);
    std::size_t culled = 0;
    for (int view = 0; view < 30; ++view) {
        const tClipMatrix m = ClipOf(RandomCamera(random));
        const std::vector<std::uint32_t> drawn =
            DrawnIndices(chunks, map, VisibleChunks(chunks, map, FrustumPlanes(m)), store);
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

TEST(TerrainChunks, HoldOnlyTheChunksAFrameDraws) {
    std::mt19937 random(23);
    const TMap map = RandomGrid(random, 600, 520);
    MemoryStore store;
    tTerrainChunks chunks;
    chunks.Build(map, store);
    tCamera camera;
    // Looking down on a part of the grid.
    camera.Eye = {1000, -500, 1500};
    camera.ViewDirection = {0.2f, 0.1f, -1};
    const tVisibleChunks visible = VisibleChunks(chunks, map, FrustumPlanes(ClipOf(camera)));
    DrawnIndices(chunks, map, visible, store);
    // The bands the frustum misses hold nothing; the others only their shown columns' range.
    for (int b = 0; b < chunks.Bands(); ++b) {
        const auto shown = std::find_if(visible.Bands.begin(), visible.Bands.end(), [b](const auto& v) { return v.Band == b; });
        const tHeldBand* held = chunks.Held(b);
        if (shown == visible.Bands.end()) {
            EXPECT_EQ(held, nullptr) << b;
        } else {
            ASSERT_NE(held, nullptr) << b;
            EXPECT_EQ(held->Column0, shown->Column0);
            EXPECT_EQ(held->Column1, shown->Column1);
        }
    }
    EXPECT_LT(visible.Bands.size(), static_cast<std::size_t>(chunks.Bands()));
    MemoryStore other;
    tTerrainChunks whole;
    whole.Build(map, other);
    DrawnIndices(whole, map, AllChunks(whole), other);
    EXPECT_LT(chunks.HeldBytes() * 3, whole.HeldBytes());
    // Drawing it again builds nothing.
    const int stores = store.stores;
    DrawnIndices(chunks, map, visible, store);
    EXPECT_EQ(store.stores, stores);
    // A band asked for columns beyond its own is built again for those; fewer columns need no build.
    const tVisibleChunks::tBand first = visible.Bands.front();
    const int wider = first.Column1 < chunks.ChunkColumns() ? first.Column1 + 1 : first.Column1;
    const int from = first.Column0 > 0 ? first.Column0 - 1 : 0;
    const tHeldBand& held = chunks.Hold(map, first.Band, from, wider, store);
    EXPECT_EQ(held.Column0, from);
    EXPECT_EQ(held.Column1, wider);
    EXPECT_EQ(store.stores, stores + 1);
    chunks.Hold(map, first.Band, first.Column0, first.Column1, store);
    EXPECT_EQ(store.stores, stores + 1);
    EXPECT_EQ(chunks.Held(first.Band)->Column1, wider);
}

TEST(TerrainChunks, StayWithinTheBudgetDroppingTheBandsDrawnLeastRecently) {
    std::mt19937 random(29);
    const TMap map = RandomGrid(random, 200, 170);
    const tTerrainArrays scratch = BuildTerrainArrays(map);
    // The size of each band's arrays, from an unbounded build.
    MemoryStore unbounded;
    tTerrainChunks all;
    all.Build(map, unbounded);
    ExpectSameAsFromScratch(all, map, unbounded);
    std::size_t largest = 0;
    for (int b = 0; b < all.Bands(); ++b) largest = std::max(largest, all.Held(b)->Bytes);

    for (const std::size_t budget : {std::size_t{1}, largest, 3 * largest, all.HeldBytes() / 2}) {
        MemoryStore store;
        tTerrainChunks chunks(budget);
        chunks.Build(map, store);
        // A frame that needs more than the budget still draws every triangle, in order.
        ASSERT_EQ(DrawnIndices(chunks, map, AllChunks(chunks), store), scratch.Indices) << budget;
        EXPECT_EQ(chunks.HeldBytes(), store.Bytes());
        // Beyond the band drawn last, the held bands fit the budget.
        EXPECT_LE(chunks.HeldBytes(), std::max(budget, largest) + largest) << budget;
        // The next frame finds the bands the last pass kept: fewer are built than a frame draws.
        const int stores = store.stores;
        ASSERT_EQ(DrawnIndices(chunks, map, AllChunks(chunks), store), scratch.Indices) << budget;
        if (budget >= 3 * largest) {
            EXPECT_LT(store.stores - stores, 2 * chunks.Bands()) << budget;
        }
    }

    // Between frames, the band drawn least recently goes first.
    MemoryStore store;
    tTerrainChunks chunks(3 * largest);
    chunks.Build(map, store);
    const auto frame = [&](std::initializer_list<int> bands) {
        chunks.NewFrame();
        for (const int b : bands) chunks.Hold(map, b, 0, chunks.ChunkColumns(), store);
    };
    frame({0, 1, 2});
    frame({0});
    frame({5});
    EXPECT_EQ(chunks.Held(1), nullptr);
    EXPECT_NE(chunks.Held(0), nullptr);
    EXPECT_NE(chunks.Held(5), nullptr);
    EXPECT_LE(chunks.HeldBytes(), 3 * largest);
}

}  // namespace
}  // namespace quarnel
