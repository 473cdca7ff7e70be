/*
 * Tests Raytrace and PickTerrain against answers found independently: a brute-force Reference in
 * double precision for random terrains, and values worked out by hand for small flat maps. FlatMap
 * gives these tests a grid at world origin with a stretch of 10, so a world coordinate divided by
 * 10 is the grid coordinate a result reports. The random test changes that placement and converts
 * results back to world units before comparing. The last test goes through a camera, turning a
 * pixel into a ray first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "core/view/terrain_pick.h"

namespace quarnel {
namespace {

TMap FlatMap(int sizeX, int sizeY, float height, std::uint8_t flags = kFullCell) {
    TMap map;
    map.SetSize(sizeX, sizeY);
    map.Clear();
    std::fill(map.Heights.begin(), map.Heights.end(), height);
    std::fill(map.Flags.begin(), map.Flags.end(), flags);
    map.XOffset = 0;
    map.YOffset = 0;
    map.Stretch = 10;
    return map;
}

// The reference: every triangle the cell shows (its flag table), in world space, met by the
// Moller-Trumbore test; the nearest meeting wins.
struct Hit {
    // X and Y are world coordinates, unlike the grid coordinates GX and GY of tPickResult.
    double T, X, Y;
};

// Tries the triangles of each cell without skipping any by position, and returns nullopt on a
// miss. T counts in lengths of d, which need not be a unit vector, so it compares directly with
// Raytrace's T.
std::optional<Hit> Reference(const TMap& map, const tVec3& d, const tVec3& o, bool includeHidden) {
    using P = std::array<double, 3>;
    auto vertex = [&](int i, int j) {
        return P{map.XOffset + double(i) * map.Stretch, map.YOffset + double(j) * map.Stretch,
                 map.Heights[map.Index(i, j)]};
    };
    auto sub = [](P a, P b) { return P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto cross = [](P a, P b) {
        return P{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](P a, P b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const P D{d[0], d[1], d[2]}, O{o[0], o[1], o[2]};
    std::optional<Hit> best;
    for (int y = 0; y + 1 < map.SizeY; ++y) {
        for (int x = 0; x + 1 < map.SizeX; ++x) {
            const P p00 = vertex(x, y), p10 = vertex(x + 1, y), p01 = vertex(x, y + 1), p11 = vertex(x + 1, y + 1);
            std::vector<std::array<P, 3>> triangles;
            // Only the low three bits choose the tiling. 0 falls to the default and leaves a hole.
            switch (map.Flags[map.Index(x, y)] & 7) {
                case 1: triangles = {{p01, p00, p10}}; break;
                case 2: triangles = {{p10, p01, p11}}; break;
                case 3: triangles = {{p10, p00, p11}}; break;
                case 4: case 7: triangles = {{p01, p00, p11}}; break;
                case 5: triangles = {{p10, p00, p11}, {p01, p00, p11}}; break;
                case 6: triangles = {{p01, p00, p10}, {p10, p01, p11}}; break;
                default: break;
            }
            // Adds the two triangles of the normal tiling to what the flags show. A triangle
            // listed twice does no harm, since an equal T does not replace the best hit.
            if (includeHidden) {
                triangles.push_back({p01, p00, p11});
                triangles.push_back({p10, p00, p11});
            }
            for (const auto& [a, b, c] : triangles) {
                const P e1 = sub(b, a), e2 = sub(c, a), pv = cross(D, e2);
                const double det = dot(e1, pv);
                // The ray runs parallel to the triangle's plane, or the direction is zero;
                // dividing by det would give no usable result. The sign of det is not tested, so
                // both faces of a triangle count.
                if (std::abs(det) < 1e-12) continue;
                const P tv = sub(O, a);
                // For a flat cell at height 0 with corners 10 apart, a ray straight down from (5,
                // 2, 100) on triangle p10, p00, p11 has det = -100, u = -50 / -100 = 0.5, v = -20
                // / -100 = 0.2 and t = -10000 / -100 = 100.
                const double u = dot(tv, pv) / det;
                const P qv = cross(tv, e1);
                const double v = dot(D, qv) / det;
                const double t = dot(e2, qv) / det;
                // Points on an edge count as inside, so a ray along a shared edge cannot slip
                // between two triangles. A meeting at or behind the origin is dropped.
                if (u < 0 || v < 0 || u + v > 1 || t <= 0) continue;
                if (!best || t < best->T) best = Hit{t, O[0] + t * D[0], O[1] + t * D[1]};
            }
        }
    }
    return best;
}

TEST(Raytrace, AgreesWithABruteForceReferenceOnRandomTerrainsAndRays) {
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> unit(0, 1);
    int hits = 0, misses = 0;
    for (int terrain = 0; terrain < 60; ++terrain) {
        const int sizeX = 2 + static_cast<int>(random() % 10);
        const int sizeY = 2 + static_cast<int>(random() % 10);
        TMap map = FlatMap(sizeX, sizeY, 0);
        map.Stretch = 5 + 60 * unit(random);
        map.XOffset = -300 + 600 * unit(random);
        map.YOffset = -300 + 600 * unit(random);
        for (float& h : map.Heights) h = -40 + 200 * unit(random);
        // Whole random bytes: the low bits give all eight tilings, the others must make no
        // difference.
        for (auto& f : map.Flags) f = static_cast<std::uint8_t>(random());
        const float width = map.Stretch * (sizeX - 1), depth = map.Stretch * (sizeY - 1);
        for (int ray = 0; ray < 40; ++ray) {
            // Origins lie up to 100 outside the grid and between -60 and 440 in height, so some
            // rays start under the surface and meet it from below.
            const tVec3 origin{map.XOffset - 100 + (width + 200) * unit(random),
                               map.YOffset - 100 + (depth + 200) * unit(random), -60 + 500 * unit(random)};
            const tVec3 target{map.XOffset + width * unit(random), map.YOffset + depth * unit(random),
                               -40 + 200 * unit(random)};
            const float scale = 0.1f + 3 * unit(random);
            const tVec3 direction{(target[0] - origin[0]) * scale, (target[1] - origin[1]) * scale,
                                  (target[2] - origin[2]) * scale};
            for (bool includeHidden : {false, true}) {
                const tPickResult got = Raytrace(map, direction, origin, includeHidden);
                const auto want = Reference(map, direction, origin, includeHidden);
                // Stops the test at the first disagreement, since the values of a hit and a miss
                // cannot be compared.
                ASSERT_EQ(got.Hit(), want.has_value()) << terrain << " " << ray << " " << includeHidden;
                if (!want) {
                    ++misses;
                    continue;
                }
                ++hits;
                // The tolerance grows with T because Raytrace answers in floats: at T = 10 it is
                // about 0.001. The small constant keeps it above zero for hits close to the
                // origin.
                EXPECT_NEAR(got.T, want->T, 1e-4 * want->T + 1e-6);
                EXPECT_NEAR(map.XOffset + got.GX * map.Stretch, want->X, 1e-2);
                EXPECT_NEAR(map.YOffset + got.GY * map.Stretch, want->Y, 1e-2);
            }
        }
    }
    // Both outcomes must have been exercised in earnest.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 300);
}

TEST(Raytrace, PassesThroughHolesUnlessHiddenTrianglesAreIncluded) {
    TMap map = FlatMap(3, 2, 0);
    map.Flags[map.Index(0, 0)] = 0xF8;  // a hole; the high bits mean nothing
    const tVec3 down{0, 0, -1};
    const tVec3 above{5, 2, 100};  // over cell (0, 0), below the diagonal: triangle B
    EXPECT_FALSE(Raytrace(map, down, above, false).Hit());
    const tPickResult hidden = Raytrace(map, down, above, true);
    ASSERT_TRUE(hidden.Hit());
    // The direction has unit length, so T is the drop from 100 to the ground at 0; the grid point
    // is (5 / 10, 2 / 10).
    EXPECT_FLOAT_EQ(hidden.T, 100);
    EXPECT_FLOAT_EQ(hidden.GX, 0.5f);
    EXPECT_FLOAT_EQ(hidden.GY, 0.2f);
    // The neighbouring cell keeps its full flags, so the hole must stay confined to its own cell.
    const tPickResult next = Raytrace(map, down, tVec3{15, 2, 100}, false);
    ASSERT_TRUE(next.Hit());
    EXPECT_FLOAT_EQ(next.GX, 1.5f);
}

TEST(Raytrace, ShowsEachFlagsTrianglesAndIncludeHiddenAddsTheNormalTilingOnes) {
    // One probe in each quarter of the cell between its two diagonals; each quarter lies in one
    // normal-tiling triangle (A above the P00-P11 diagonal, B below) and one alternate one (C below the
    // P10-P01 diagonal, D above).
    struct Probe {
        // Fractions of the cell, multiplied by the stretch of 10 for the ray's origin.
        float X, Y;
        char Normal, Alternate;
    };
    const Probe probes[] = {{0.2f, 0.5f, 'A', 'C'}, {0.5f, 0.8f, 'A', 'D'}, {0.5f, 0.2f, 'B', 'C'},
                            {0.8f, 0.5f, 'B', 'D'}};
    // Indexed by the low three flag bits. Flag 1 shows only C, so the first and third probes hit
    // and the other two miss.
    const std::string shown[8] = {"", "C", "D", "B", "A", "AB", "CD", "A"};
    for (int flag = 0; flag < 8; ++flag) {
        // Bit 0x40 lies outside the tiling bits and must not change the outcome.
        TMap map = FlatMap(2, 2, 7, static_cast<std::uint8_t>(flag | 0x40));
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::to_string(flag) + " " + p.Normal + p.Alternate);
            const bool covered = shown[flag].find(p.Normal) != std::string::npos ||
                                 shown[flag].find(p.Alternate) != std::string::npos;
            const tVec3 origin{p.X * 10, p.Y * 10, 50};
            EXPECT_EQ(Raytrace(map, {0, 0, -1}, origin, false).Hit(), covered);
            const tPickResult hidden = Raytrace(map, {0, 0, -1}, origin, true);
            // A and B together cover the cell, so with hidden triangles each probe hits whatever
            // the flag, at T = 50 - 7 = 43.
            ASSERT_TRUE(hidden.Hit());
            EXPECT_FLOAT_EQ(hidden.T, 43);
        }
    }
}

TEST(Raytrace, KeepsTheNearestHit) {
    TMap map = FlatMap(6, 2, 0);
    // A wall at column 3: a ray from the west low over the ground meets it before the ground beyond.
    map.Heights[map.Index(3, 0)] = map.Heights[map.Index(3, 1)] = 100;
    // The slope up to the wall rises from 0 at x = 20 to 100 at x = 30, and the ray meets it at x
    // of about 24.98, GX about 2.5. It also crosses the far slope near x = 35, a later hit that
    // must lose.
    const tPickResult hit = Raytrace(map, {1, 0, -0.01f}, {0, 5, 50}, false);
    ASSERT_TRUE(hit.Hit());
    EXPECT_GT(hit.GX, 2);
    EXPECT_LT(hit.GX, 3);
    // Without the wall the ray reaches the ground at x = 5000, beyond the grid: a miss.
    map.Heights[map.Index(3, 0)] = map.Heights[map.Index(3, 1)] = 0;
    EXPECT_FALSE(Raytrace(map, {1, 0, -0.01f}, {0, 5, 50}, false).Hit());
}

TEST(Raytrace, MissesBehindTheOriginAndOnDegenerateGrids) {
    TMap map = FlatMap(4, 4, 0);
    // The ground lies at T = -10 on this upward ray, and a negative parameter is no hit.
    EXPECT_FALSE(Raytrace(map, {0, 0, 1}, {15, 15, 10}, false).Hit());
    EXPECT_FALSE(Raytrace(map, {0, 0, 0}, {15, 15, 10}, false).Hit());
    // No size has been set, so there are no cells to visit.
    TMap empty;
    EXPECT_FALSE(Raytrace(empty, {0, 0, -1}, {0, 0, 10}, true).Hit());
}

TEST(PickTerrain, FollowsTheViewRayOfAPixelFromTheEye) {
    TMap map = FlatMap(11, 11, 0);
    tCamera camera;
    camera.Eye = {50, 50, 100};
    camera.ViewDirection = {0, 0, -1};
    camera.Up = {1, 0, 0};
    camera.Side = {0, 1, 0};
    // The middle of a 640 by 480 view looks straight along ViewDirection. T = 100 equals the eye's
    // height, so the ray's direction has unit length here.
    const tPickResult centre = PickTerrain(map, camera, 320, 240, 640, 480, false);
    ASSERT_TRUE(centre.Hit());
    EXPECT_FLOAT_EQ(centre.GX, 5);
    EXPECT_FLOAT_EQ(centre.GY, 5);
    EXPECT_FLOAT_EQ(centre.T, 100);
    // A pixel left of the centre looks towards the side vector (+y).
    const tPickResult left = PickTerrain(map, camera, 220, 240, 640, 480, false);
    ASSERT_TRUE(left.Hit());
    EXPECT_GT(left.GY, 5);
    // The pixel moved only sideways, so the ray must not drift along the up vector, which is +x
    // here. How far GY moves depends on the field of view, so only its direction is checked.
    EXPECT_FLOAT_EQ(left.GX, 5);
}

}  // namespace
}  // namespace quarnel
