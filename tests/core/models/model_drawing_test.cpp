/*
 * Checks how a parsed model turns into drawing steps. Each test changes the builder's small model,
 * lets ParseGbs read its bytes and compares what is planned or coloured from the result. Colours
 * are packed with red in the lowest byte.
 */
#include <gtest/gtest.h>

#include "core/models/model_drawing.h"
#include "gbs_builder.h"

namespace quarnel {
namespace {

TEST(ModelDrawing, TexturesBlendsAndColoursEachMaterial) {
    testing::GbsFile file = testing::TriangleModel();
    // The copies are made before material 0 gets its colours, so materials 1 and 2 keep the
    // builder's.
    file.Materials.resize(3, file.Materials[0]);
    file.Materials[0].Ambient = 0x00FF8000;  // red 0, green 128, blue 255
    file.Materials[0].Diffuse = 0x00000080;  // red 128
    tModel model;
    ASSERT_EQ(ParseGbs(file.Bytes(), model), "");
    // Indices into the texture list: material 0 takes GLASS, material 1 has none and material 2
    // takes OPAQUE.
    model.MaterialTextures = {1, -1, 0};
    tTextureList textures;
    textures.Names = {"OPAQUE", "GLASS"};
    textures.GLNames = {7, 0};
    textures.HasAlpha = {0, 1};
    const auto plan = PlanModelDraw(model, textures);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_TRUE(plan[0].Textured);
    EXPECT_EQ(plan[0].Texture, 0u);  // a texture that did not load is bound as name 0
    EXPECT_EQ(plan[0].Blend, tBlendChange::Enable);
    // Ambient and diffuse add up per channel: red 0 + 128, green 128 + 0, blue 255 + 0.
    EXPECT_FLOAT_EQ(plan[0].Colour[0], 128 / 255.f);
    EXPECT_FLOAT_EQ(plan[0].Colour[1], 128 / 255.f);
    EXPECT_FLOAT_EQ(plan[0].Colour[2], 1);
    EXPECT_FALSE(plan[1].Textured);
    // Keep leaves blending as material 0 set it, so opaque material 2 has to switch it off itself.
    EXPECT_EQ(plan[1].Blend, tBlendChange::Keep);
    EXPECT_TRUE(plan[2].Textured);
    EXPECT_EQ(plan[2].Texture, 7u);
    EXPECT_EQ(plan[2].Blend, tBlendChange::Disable);
    EXPECT_EQ(std::vector<std::uint16_t>(plan[2].Triangles.begin(), plan[2].Triangles.end()),
              (std::vector<std::uint16_t>{0, 1, 2}));
}

TEST(ModelDrawing, TheLiteConfigurationColoursCornersByVertexColourAndDiffuse) {
    testing::GbsFile file = testing::TriangleModel();
    file.Materials[0].Diffuse = 0x00010203;
    file.Materials[0].Ambient = 0x00FFFFFF;  // not used
    tModel model;
    ASSERT_EQ(ParseGbs(file.Bytes(), model), "");
    // The builder gives index vertex i the colour (i, 2, 3).
    const auto colour = LiteCornerColour(model, model.Materials[0], 2);
    EXPECT_FLOAT_EQ(colour[0], 2 / 255.f + 3 / 255.f);
    EXPECT_FLOAT_EQ(colour[1], 2 / 255.f + 2 / 255.f);
    EXPECT_FLOAT_EQ(colour[2], 3 / 255.f + 1 / 255.f);
}

}  // namespace
}  // namespace quarnel
