/*
 * Holds the ray cast that goes through a tPickHierarchy to the plain Raytrace over the same map,
 * which serves as the reference. RandomMap and RandomRay supply seeded terrains and rays, and
 * ExpectSameAnswer casts a ray both ways and compares the results as bits. A hierarchy is built
 * from a map and handed that map again at the cast, so after heights change Update has to run
 * before the next comparison. The tests go from fresh hierarchies and tied triangles to changed
 * regions, new grid sizes and non-finite values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "core/view/terrain_pick_hierarchy.h"

namespace quarnel {
namespace {

// Bit for bit: the same cell, the same point and the same ray parameter as the full scan.
void ExpectSameAnswer(const TMap& map, const tPickHierarchy& hierarchy, const tVec3& direction, const tVec3& origin,
                      bool includeHidden, const std::string& label) {
    const tPickResult want = Raytrace(map, direction, origin, includeHidden);
    const tPickResult got = Raytrace(map, hierarchy, direction, origin, includeHidden);
    // T is compared on a miss as well, the point only on a hit. Comparing bits lets equal NaN
    // patterns match, which a float comparison would reject, and tells 0 from -0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.T), std::bit_cast<std::uint32_t>(want.T)) << label;
    if (want.Hit()) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.GX), std::bit_cast<std::uint32_t>(want.GX)) << label;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.GY), std::bit_cast<std::uint32_t>(want.GY)) << label;
    }
}

TMap RandomMap(std::mt19937& random, int sizeX, int sizeY) {
    std::uniform_real_distribution<float> unit(0, 1);
    TMap map;
    map.SetSize(sizeX, sizeY);
    map.Clear();
    map.Stretch = 5 + 60 * unit(random);
    map.XOffset = -300 + 600 * unit(random);
    map.YOffset = -300 + 600 * unit(random);
    // Rolling hills with noise, and now and then a flat plateau that makes many equal ray parameters.
    const float plateau = unit(random) < 0.3f ? 50.0f : std::numeric_limits<float>::infinity();
    // Radians per vertex, from 0.05 to 0.55, so a hill's full wave spans between about 126 and 11
    // vertices.
    const float fx = 0.05f + 0.5f * unit(random), fy = 0.05f + 0.5f * unit(random);
    for (int y = 0; y < sizeY; ++y) {
        for (int x = 0; x < sizeX; ++x) {
            // Lies between -100 and 120. RandomRay relies on this range to start its rays above,
            // below or amid the terrain, so change the two together.
            const float h = 100 * std::sin(x * fx) * std::cos(y * fy) + 20 * unit(random);
            map.Heights[map.Index(x, y)] = std::min(h, plateau);
        }
    }
    // Mostly full cells, every other tiling, and holes.
    for (auto& f : map.Flags) {
        const unsigned r = random() % 8;
        f = static_cast<std::uint8_t>(r < 4 ? kFullCell : r);
    }
    return map;
}

// Failure labels print the kind as its position here, so "kind 2" is Grazing.
enum class RayKind { FromAbove, FromBelow, Grazing, Missing, Vertical, AlongAnAxis };

struct tRay {
    tVec3 Direction, Origin;
};

// Direction is not normalised: it is the way from origin to target times a random scale, except
// for Vertical, which returns early with a unit direction.
tRay RandomRay(std::mt19937& random, const TMap& map, RayKind kind) {
    std::uniform_real_distribution<float> unit(0, 1);
    // A grid of n vertices has n - 1 cells along an axis: 20 vertices at a stretch of 10 span 190.
    const float width = map.Stretch * (map.SizeX - 1), depth = map.Stretch * (map.SizeY - 1);
    const auto inside = [&] {
        // The z range is that of RandomMap's heights, so the target may lie above or below the
        // surface at its place.
        return tVec3{map.XOffset + width * unit(random), map.YOffset + depth * unit(random), -100 + 220 * unit(random)};
    };
    const auto around = [&](float z) {
        // Reaches one grid width and depth beyond the grid on either side, so about one origin in
        // nine lies straight above or below it. Braces evaluate their elements left to right,
        // which keeps the order of the random draws fixed.
        return tVec3{map.XOffset - width + 3 * width * unit(random), map.YOffset - depth + 3 * depth * unit(random), z};
    };
    tVec3 origin{}, target{};
    switch (kind) {
        // Starts at 200 or more, above the highest possible vertex at 120; FromBelow starts at
        // -200 or less, under the lowest at -100.
        case RayKind::FromAbove: origin = around(200 + 2000 * unit(random)), target = inside(); break;
        case RayKind::FromBelow: origin = around(-200 - 500 * unit(random)), target = inside(); break;
        case RayKind::Grazing: {
            origin = around(-100 + 220 * unit(random));
            target = inside();
            // The height changes by at most 0.01 on the way to the target, so the ray runs almost
            // level through the hills and can cross many cells without meeting one.
            target[2] = origin[2] + (unit(random) - 0.5f) * 0.02f;
            break;
        }
        case RayKind::Missing: {
            origin = around(100 + 500 * unit(random));
            target = origin;
            // Runs four grid widths to one side while falling 50 at most. Nothing asserts a miss
            // for this kind: the two casts only have to agree.
            target[0] -= (unit(random) < 0.5f ? 1 : -1) * 4 * width;
            target[1] += (unit(random) - 0.5f) * depth;
            target[2] -= 50 * unit(random);
            break;
        }
        case RayKind::Vertical: {
            // About three rays in ten go exactly through a vertex, where the triangles of up to
            // four cells meet at the same ray parameter. The outermost rows and columns can be
            // picked too.
            const bool onVertex = unit(random) < 0.3f;
            origin = inside();
            if (onVertex) {
                origin[0] = map.XOffset + map.Stretch * static_cast<float>(random() % map.SizeX);
                origin[1] = map.YOffset + map.Stretch * static_cast<float>(random() % map.SizeY);
            }
            origin[2] = 500;
            return {{0, 0, -1}, origin};
        }
        case RayKind::AlongAnAxis: {
            origin = around(150);
            target = inside();
            // Subtracting equal coordinates gives a direction component of exactly zero, the case
            // in which a division by that component would break down.
            if (random() % 2) target[0] = origin[0]; else target[1] = origin[1];
            break;
        }
    }
    // The target lies at T = 1 / scale, from 100 down to about 0.33, so the answer must hold for
    // short and long directions alike.
    const float scale = 0.01f + 3 * unit(random);
    return {{(target[0] - origin[0]) * scale, (target[1] - origin[1]) * scale, (target[2] - origin[2]) * scale},
            origin};
}

TEST(PickHierarchy, GivesTheFullScansAnswerForEveryKindOfRay) {
    std::mt19937 random(20261225);
    const RayKind kinds[] = {RayKind::FromAbove, RayKind::FromBelow, RayKind::Grazing,
                             RayKind::Missing,   RayKind::Vertical,  RayKind::AlongAnAxis};
    int hits = 0;
    for (int terrain = 0; terrain < 40; ++terrain) {
        // Sizes around the block size and the level joins, and a few larger ones.
        const int sizeX = terrain < 30 ? 2 + static_cast<int>(random() % 20) : 40 + static_cast<int>(random() % 90);
        const int sizeY = terrain < 30 ? 2 + static_cast<int>(random() % 20) : 40 + static_cast<int>(random() % 90);
        const TMap map = RandomMap(random, sizeX, sizeY);
        // One hierarchy serves both values of includeHidden below.
        const tPickHierarchy hierarchy(map);
        for (RayKind kind : kinds) {
            for (int ray = 0; ray < 30; ++ray) {
                const tRay r = RandomRay(random, map, kind);
                for (bool includeHidden : {false, true}) {
                    ExpectSameAnswer(map, hierarchy, r.Direction, r.Origin, includeHidden,
                                     "terrain " + std::to_string(terrain) + " kind " +
                                         std::to_string(static_cast<int>(kind)) + " ray " + std::to_string(ray));
                    hits += Raytrace(map, r.Direction, r.Origin, includeHidden).Hit();
                }
            }
        }
    }
    // There are 40 * 6 * 30 * 2 = 14400 casts, so over a third must hit; otherwise agreement could
    // come mostly from misses.
    EXPECT_GT(hits, 5000);
}

TEST(PickHierarchy, KeepsTheFullScansChoiceAmongEqualRayParameters) {
    // A flat grid met straight down on vertices and cell edges, and slanted along diagonals: several
    // triangles of several cells give the same ray parameter.
    TMap map;
    map.SetSize(9, 9);
    map.Clear();
    map.XOffset = map.YOffset = 0;
    map.Stretch = 10;
    const tPickHierarchy hierarchy(map);
    // Steps of half a cell: (10, 20) is vertex (1, 2), (15, 20) the middle of an edge and (15, 15)
    // the centre of a cell, where its diagonals cross. 80 is the last vertex.
    for (int i = 0; i <= 80; i += 5) {
        for (int j = 0; j <= 80; j += 5) {
            const tVec3 origin{float(i), float(j), 100};
            for (const tVec3& direction : {tVec3{0, 0, -1}, tVec3{1, 1, -1}, tVec3{-1, 1, -2}, tVec3{0, 1, -1}}) {
                ExpectSameAnswer(map, hierarchy, direction, origin, false, std::to_string(i) + "," + std::to_string(j));
            }
        }
    }
}

TEST(PickHierarchy, FollowsHeightChangesOfARegion) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    TMap map = RandomMap(random, 70, 53);
    tPickHierarchy hierarchy(map);
    for (int change = 0; change < 30; ++change) {
        tGridRegion region;
        region.X0 = static_cast<int>(random() % 70);
        region.Y0 = static_cast<int>(random() % 53);
        // X1 and Y1 are exclusive. The region is 1 to 12 vertices wide, cut at the border: X0 = 65
        // with a width of 10 ends at 70.
        region.X1 = std::min(70, region.X0 + 1 + static_cast<int>(random() % 12));
        region.Y1 = std::min(53, region.Y0 + 1 + static_cast<int>(random() % 12));
        const float raise = unit(random) < 0.5f ? 400 : -400;
        for (int y = region.Y0; y < region.Y1; ++y) {
            for (int x = region.X0; x < region.X1; ++x) map.Heights[map.Index(x, y)] += raise * unit(random);
        }
        // The same hierarchy is updated through all 30 changes, so a bound left stale by one of
        // them would still be there to fail later. Heights must be written before this call.
        hierarchy.Update(map, region);
        const tPickHierarchy fresh(map);
        for (int level = 0; level < fresh.Levels(); ++level) {
            for (int y = 0; y < fresh.LevelHeight(level); ++y) {
                for (int x = 0; x < fresh.LevelWidth(level); ++x) {
                    // Bounds must equal those of a fresh build exactly. Bounds that are merely too
                    // wide could still give right answers to the rays below, so the rays alone
                    // would not show them.
                    ASSERT_EQ(hierarchy.At(map, level, x, y).Low, fresh.At(map, level, x, y).Low) << change;
                    ASSERT_EQ(hierarchy.At(map, level, x, y).High, fresh.At(map, level, x, y).High) << change;
                }
            }
        }
        for (int ray = 0; ray < 20; ++ray) {
            const tRay r = RandomRay(random, map, ray % 2 ? RayKind::FromAbove : RayKind::Grazing);
            ExpectSameAnswer(map, hierarchy, r.Direction, r.Origin, false, std::to_string(change));
        }
    }
}

TEST(PickHierarchy, RebuildsForANewGridSizeAndTakesTheFullScanForUnboundedValues) {
    std::mt19937 random(11);
    TMap map = RandomMap(random, 20, 20);
    tPickHierarchy hierarchy(map);
    map = RandomMap(random, 33, 9);
    EXPECT_FALSE(hierarchy.Fits(map));
    // The region names a single vertex, yet the hierarchy must afterwards fit the whole new grid,
    // because its size no longer matches.
    hierarchy.Update(map, {0, 0, 1, 1});
    EXPECT_TRUE(hierarchy.Fits(map));
    const tRay r = RandomRay(random, map, RayKind::FromAbove);
    ExpectSameAnswer(map, hierarchy, r.Direction, r.Origin, false, "resized");

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float odd : {nan, inf, -inf}) {
        TMap oddMap = RandomMap(random, 12, 12);
        oddMap.Heights[oddMap.Index(5, 6)] = odd;
        const tPickHierarchy oddHierarchy(oddMap);
        for (int ray = 0; ray < 40; ++ray) {
            const tRay o = RandomRay(random, oddMap, ray % 2 ? RayKind::FromAbove : RayKind::Vertical);
            // Hidden triangles are included so that holes do not keep rays from the cells around
            // the odd vertex.
            ExpectSameAnswer(oddMap, oddHierarchy, o.Direction, o.Origin, true, "odd height");
        }
    }
    ExpectSameAnswer(map, hierarchy, {0, 0, 0}, {0, 0, 100}, false, "no direction");
    ExpectSameAnswer(map, hierarchy, {nan, 0, -1}, {0, 0, 100}, false, "NaN direction");

    // A single column of vertices forms no cell, so building must cope with an empty grid of cells
    // and the cast must miss.
    TMap line;
    line.SetSize(1, 7);
    line.Clear();
    const tPickHierarchy none(line);
    EXPECT_FALSE(Raytrace(line, none, {0, 0, -1}, {0, 0, 100}, true).Hit());
}

}  // namespace
}  // namespace quarnel
