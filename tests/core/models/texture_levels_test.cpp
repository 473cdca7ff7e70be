/*
 * Checks how pictures become chains of texture levels. PlanTexture starts from given texels and
 * shrinks them with BoxFilterLevel, while PlanGeneratedTexture calls a generator anew for each
 * level; flags choose wrapping and whether there is more than one level. The mesh texture test
 * runs a real generator through the second path. Expected texels are exact, so a change in
 * rounding shows up at once.
 */
#include <gtest/gtest.h>

#include "core/models/texture_levels.h"
#include "core/view/mesh_texture.h"

namespace quarnel {
namespace {

TEST(TextureLevels, ABoxFilteredOneByEightTextureAveragesWithinItsColumn) {
    const tTexturePlan plan = PlanTexture(1, 8, tTextureFormat::Luminance, 0, {0, 1, 10, 20, 100, 103, 7, 7});
    EXPECT_TRUE(plan.Mipmapped);
    ASSERT_EQ(plan.Levels.size(), 4u);
    const std::vector<std::pair<int, int>> sizes = {{1, 8}, {1, 4}, {1, 2}, {1, 1}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(plan.Levels[i].Width, sizes[i].first);
        EXPECT_EQ(plan.Levels[i].Height, sizes[i].second);
    }
    // Each new texel is (2a + 2b + 1) div 4 of the two texels above it in the single column.
    EXPECT_EQ(plan.Levels[1].Texels, (std::vector<std::uint8_t>{0, 15, 101, 7}));
    // Later levels start from texels already rounded: (0 + 30 + 1) div 4 = 7 and (202 + 14 + 1)
    // div 4 = 54, then (14 + 108 + 1) div 4 = 30.
    EXPECT_EQ(plan.Levels[2].Texels, (std::vector<std::uint8_t>{7, 54}));
    EXPECT_EQ(plan.Levels[3].Texels, (std::vector<std::uint8_t>{30}));
}

TEST(TextureLevels, BoxFilterAddsOneBeforeDividingPerChannel) {
    // Two channels lie interleaved, so the sums are 10 + 11 + 12 + 13 = 46 and 200 + 201 + 202 +
    // 255 = 858.
    tTextureLevel level{2, 2, {10, 200, 11, 201, 12, 202, 13, 255}};
    const tTextureLevel four = BoxFilterLevel(level, 2, false);
    EXPECT_EQ(four.Width, 1);
    EXPECT_EQ(four.Height, 1);
    EXPECT_EQ(four.Texels, (std::vector<std::uint8_t>{(46 + 1) / 4, (858 + 1) / 4}));
    // The last argument changes the divisor from 4 to 7, so the same sums give 6 and 122 in place
    // of 11 and 214.
    const tTextureLevel seven = BoxFilterLevel(level, 2, true);
    EXPECT_EQ(seven.Texels, (std::vector<std::uint8_t>{47 / 7, 859 / 7}));
}

TEST(TextureLevels, FlagsChooseWrapFilterAndLevels) {
    const tTexturePlan single = PlanTexture(4, 4, tTextureFormat::RGB, kTextureSingleLevel | kTextureClampT,
                                            std::vector<std::uint8_t>(48, 9));
    EXPECT_FALSE(single.Mipmapped);
    EXPECT_FALSE(single.ClampS);
    EXPECT_TRUE(single.ClampT);
    EXPECT_EQ(single.Levels.size(), 1u);
    const tTexturePlan chain = PlanTexture(4, 2, tTextureFormat::RGB, kTextureClampS, std::vector<std::uint8_t>(24, 9));
    EXPECT_TRUE(chain.ClampS);
    ASSERT_EQ(chain.Levels.size(), 3u);  // 4 x 2, 2 x 1, 1 x 1
    // A flat colour survives the filter, since (4 * 9 + 1) div 4 is 9 again.
    EXPECT_EQ(chain.Levels[2].Texels, (std::vector<std::uint8_t>{9, 9, 9}));
}

TEST(TextureLevels, GeneratesEveryLevelAtItsOwnSize) {
    std::vector<std::pair<int, int>> calls;
    auto generator = [&](int w, int h, int c, std::uint8_t* out) {
        calls.emplace_back(w, h);
        // Each level is filled with its own width, so level 1 holds 4 if it was generated and 8 if
        // it was filtered from level 0.
        std::fill(out, out + w * h * c, static_cast<std::uint8_t>(w));
    };
    const tTexturePlan plan = PlanGeneratedTexture(8, 2, tTextureFormat::RGBA, kTextureGenerated, generator);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{8, 2}, {4, 1}, {2, 1}, {1, 1}}));
    ASSERT_EQ(plan.Levels.size(), 4u);
    EXPECT_EQ(plan.Levels[1].Texels, std::vector<std::uint8_t>(16, 4));
    calls.clear();
    const tTexturePlan one = PlanGeneratedTexture(8, 2, tTextureFormat::RGBA, kTextureGenerated | kTextureSingleLevel,
                                                  generator);
    EXPECT_FALSE(one.Mipmapped);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(MeshTexture, DrawsBorderAndDiagonalAndFadesInsideTheHalfCells) {
    const tTexturePlan plan = PlanGeneratedTexture(kMeshTextureSize, kMeshTextureSize, tTextureFormat::RGBA,
                                                   kTextureGenerated, GenerateMeshTexture);
    // From 256 down to 1 by halving makes nine levels.
    ASSERT_EQ(plan.Levels.size(), 9u);
    const auto& t = plan.Levels[0].Texels;
    auto at = [&](int column, int row, int channel) { return t[(row * 256 + column) * 4 + channel]; };
    for (int i : {0, 100, 255}) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(at(i, 0, c), 255);
            EXPECT_EQ(at(i, 255, c), 255);
            EXPECT_EQ(at(0, i, c), 255);
            EXPECT_EQ(at(255, i, c), 255);
        }
    }
    EXPECT_EQ(at(77, 77, 0), 255);
    // One texel to either side of the diagonal, the white line has faded to 192.
    EXPECT_EQ(at(76, 77, 1), 192);
    EXPECT_EQ(at(78, 77, 3), 192);
    // Inside: black, with alpha 255 - min(255, round((1 - e) f (e - f) 10000)).
    EXPECT_EQ(at(100, 50, 0), 0);
    // With e = 100.5 / 256 and f = 50.5 / 256 the product is about 234, and 255 - 234 = 21.
    EXPECT_EQ(at(100, 50, 3), 21);
    // Here the product is about 370 and is capped at 255, so the texel is fully transparent.
    EXPECT_EQ(at(170, 85, 3), 0);
    // Below the diagonal the row gives the larger value e: 200.5 / 256 and 3.5 / 256 make about
    // 23.
    EXPECT_EQ(at(3, 200, 3), 232);
    EXPECT_EQ(at(20, 10, 3), 240);
    // The smallest levels are all border.
    EXPECT_EQ(plan.Levels[8].Texels, (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace quarnel
