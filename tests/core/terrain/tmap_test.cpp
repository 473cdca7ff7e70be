/*
 * Checks the terrain grid: the state Clear leaves, the vertices that flag values put to use, the
 * split chosen for a cell, and the lowest and highest height. The tests call SetSize and then,
 * where they need the default state, Clear, before overwriting Heights or Flags directly, so their
 * literals depend on the row by row layout. Expected results come from a second, simpler route,
 * such as a corner table or a plain scan, and are compared with what the grid functions return.
 */
#include "core/terrain/tmap.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <set>

#include "core/terrain/cell_split.h"

namespace quarnel {
namespace {

// The triangles of each flag value as corner lists, written out as the flags table gives them.
const std::vector<std::vector<tCorner>> kTriangleCorners = {
    {},
    {tCorner::P01, tCorner::P00, tCorner::P10},
    {tCorner::P10, tCorner::P01, tCorner::P11},
    {tCorner::P10, tCorner::P00, tCorner::P11},
    {tCorner::P01, tCorner::P00, tCorner::P11},
    {tCorner::P10, tCorner::P00, tCorner::P11, tCorner::P01, tCorner::P00, tCorner::P11},
    {tCorner::P01, tCorner::P00, tCorner::P10, tCorner::P10, tCorner::P01, tCorner::P11},
    {tCorner::P01, tCorner::P00, tCorner::P11},
};

TEST(TerrainGrid, ClearGivesGreyFullCellsAtSeaGroundCentredOnTheOrigin) {
    TMap map;
    map.SetSize(3, 5);
    map.Clear();
    EXPECT_EQ(map.VertexCount(), 15u);
    EXPECT_EQ(map.Heights, std::vector<float>(15, -40.0f));
    EXPECT_EQ(map.Flags, std::vector<std::uint8_t>(15, 5));
    EXPECT_EQ(map.Light, std::vector<tLightColor>(15, tLightColor{128, 128, 128, 0}));
    EXPECT_EQ(map.Stretch, 40.0f);
    // Half the vertex count times the stretch: 3 * 40 / 2 = 60 here and 5 * 40 / 2 = 100 below.
    EXPECT_EQ(map.XOffset, -60.0f);
    EXPECT_EQ(map.YOffset, -100.0f);
    // Rows follow one another with x running fastest: 4 * 3 + 2 = 14, the last of the 15 entries.
    EXPECT_EQ(map.Index(2, 4), 14u);
}

TEST(TerrainGrid, VertexUsedFollowsTheTrianglesOfEveryFlagValue) {
    // One cell in the middle of a 4 x 4 grid with only that cell flagged; the high bits never count.
    for (int value = 0; value < 8; ++value) {
        TMap map;
        map.SetSize(4, 4);
        map.Clear();
        // 0xF8 has its low three bits clear, so these cells have no triangles although their high
        // bits are set.
        std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0xF8});
        map.Flags[map.Index(1, 1)] = static_cast<std::uint8_t>(0xA8 | value);
        // Only membership matters, so corners shared by two triangles collapse. Value 1 lacks P11,
        // which leaves vertex (2, 2) unused.
        const std::set<tCorner> used(kTriangleCorners[value].begin(), kTriangleCorners[value].end());
        // The loops go one step past the grid on each side, where the answer must be false.
        for (int y = -1; y <= 4; ++y) {
            for (int x = -1; x <= 4; ++x) {
                bool expected = false;
                if (x == 1 && y == 1) expected = used.count(tCorner::P00) > 0;
                if (x == 2 && y == 1) expected = used.count(tCorner::P10) > 0;
                if (x == 1 && y == 2) expected = used.count(tCorner::P01) > 0;
                if (x == 2 && y == 2) expected = used.count(tCorner::P11) > 0;
                EXPECT_EQ(map.VertexUsed(x, y), expected) << "flags " << value << " at " << x << "," << y;
            }
        }
    }
}

TEST(TerrainGrid, EntriesOfTheLastRowAndColumnBelongToNoCell) {
    TMap map;
    map.SetSize(2, 2);
    map.Clear();
    // Entry 0 is the only real cell and has no triangles; the three fives sit in the last row or
    // column.
    map.Flags = {0, 5, 5, 5};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_FALSE(map.VertexUsed(x, y)) << x << "," << y;
    }
}

TEST(TerrainGrid, SplitsFollowTheSteeperDiagonal) {
    TMap map;
    map.SetSize(2, 2);
    map.Clear();
    map.Heights = {0, 10, 0, 0};  // P10 - P01 is the steeper diagonal
    // Value 5 joins its triangles along P00 - P11, the flatter diagonal here, while 6 joins them
    // along P10 - P01.
    EXPECT_EQ(SmoothSplit(map, 0, 0), 5);
    EXPECT_EQ(CoarseSplit(map, 0, 0), 6);
    map.Heights = {0, 0, 0, 0};   // equal diagonals
    EXPECT_EQ(SmoothSplit(map, 0, 0), 6);
    EXPECT_EQ(CoarseSplit(map, 0, 0), 5);
}

TEST(TerrainGrid, HeightRangeIsWhatAScanVertexByVertexFinds) {
    // Signed zeros, NaN, infinities and values beyond the start of the scan, at every place of the lanes.
    const float pool[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 3e38f, -3e38f, 1, -1, 2.5f, -7};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> limit(1, static_cast<int>(std::size(pool)));
    for (int size = 1; size <= 70; ++size) {
        for (int round = 0; round < 20; ++round) {
            TMap map;
            map.SetSize(size, 1);
            // A smaller pool now and then, so that zeros also end up lowest or highest.
            const auto kinds = static_cast<std::size_t>(limit(random));
            for (float& h : map.Heights) h = pool[pick(random) % kinds];
            // NaN fails both comparisons below, so a row of nothing but NaN keeps these starting
            // values, with the minimum above the maximum.
            float low = 1e20f, high = -1e20f;
            for (const float h : map.Heights) {
                if (h < low) low = h;
                if (h > high) high = h;
            }
            const tHeightRange range = HeightRange(map);
            // Comparing bits tells -0 from +0, which == would treat as equal; the strict scan
            // keeps whichever zero came first.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(range.Min), std::bit_cast<std::uint32_t>(low)) << size;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(range.Max), std::bit_cast<std::uint32_t>(high)) << size;
        }
    }
}

}  // namespace
}  // namespace quarnel
