/*
 * Checks the .gbs parser on files built in memory: that every field lands in its place, that
 * bounds and expanded positions are derived correctly, and that damaged files are refused.
 * TwoMaterials supplies the base file, which the failure tests then cut short or overwrite.
 * ParseGbs returns an empty string on success and otherwise a message, and the refused files leave
 * the model without materials.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/models/gbs_model.h"
#include "gbs_builder.h"

namespace quarnel {
namespace {

using testing::GbsFile;
using testing::GbsMaterial;

// Builds four index vertices over three positions, with position 1 used twice, so the two counts
// can't be confused. The extended fields are filled for either layout, but the builder writes them
// just for layout 7.
GbsFile TwoMaterials(std::uint32_t layout) {
    GbsFile f;
    f.Layout = layout;
    f.Positions = {{5, 6, 7}, {10, -2, 8}, {6, 9, 12}};
    f.Extra = {9, 8, 7};
    f.ExtraWord = 0xCAFE;
    f.References = {1, 1, 0, 2};
    f.SecondReferences = {3, 2, 1, 0};
    f.Records = 2;
    GbsMaterial a;
    a.Name = "hull";
    a.Index = -3;
    a.Triangles = {{0, 1, 2}, {3, 2, 1}};
    a.Texture = "Metal";
    a.Bump = "metal_b";
    a.Falloff = 0.25f;
    a.Blend = 2;
    a.Flags = 0x80000005;
    a.Emissive = 0x04030201;
    a.Ambient = 0x10203040;
    a.Diffuse = 0xFF0000FF;
    a.Specular = 7;
    a.Power = 12.5f;
    GbsMaterial b;
    b.Name = "glass";
    b.Triangles = {{3, 3, 3}};
    f.Materials = {a, b};
    return f;
}

TEST(GbsModel, ReadsEveryFieldOfBothLayouts) {
    for (std::uint32_t layout : {1u, 7u}) {
        SCOPED_TRACE(layout);
        tModel model;
        ASSERT_EQ(ParseGbs(TwoMaterials(layout).Bytes(), model), "");
        const bool extended = layout == 7;
        EXPECT_EQ(model.HeaderWord, 0x12345678u);
        EXPECT_EQ(model.LayoutWord, layout);
        ASSERT_EQ(model.VertexCount(), 3u);
        EXPECT_EQ(model.Positions[1], (std::array<float, 3>{10, -2, 8}));
        // The builder's field is 0xCAFE in both rounds; zero for layout 1 shows that the parser
        // takes nothing from a part the file does not have.
        EXPECT_EQ(model.ExtraWord, extended ? 0xCAFEu : 0u);
        using List = std::vector<std::uint16_t>;
        EXPECT_EQ(model.ExtraList, extended ? List({9, 8, 7}) : List());
        EXPECT_EQ(model.PositionReferences, (std::vector<std::uint16_t>{1, 1, 0, 2}));
        EXPECT_EQ(model.SecondReferences, extended ? List({3, 2, 1, 0}) : List());
        ASSERT_EQ(model.TextureCoordinates.size(), 4u);
        // Vertex 2 was written as 2 / 8 and 1 - 2 / 8.
        EXPECT_EQ(model.TextureCoordinates[2], (std::array<float, 2>{0.25f, 0.75f}));
        ASSERT_EQ(model.VertexColours.size(), 4u);
        EXPECT_EQ(model.VertexColours[3], (std::array<std::uint8_t, 3>{3, 2, 3}));
        ASSERT_EQ(model.Records.size(), 2u);
        // Records are 20 bytes of a running count, so the second begins with 20.
        EXPECT_EQ(model.Records[1][0], 20);
        EXPECT_EQ(model.MaterialCount, 2u);
        ASSERT_EQ(model.Materials.size(), 2u);

        const tModelItem& a = model.Materials[0];
        EXPECT_EQ(a.Name, "hull");
        EXPECT_EQ(a.Index, -3);
        EXPECT_EQ(a.TriangleCount, 2u);
        // Checking the last byte of each opaque block proves both its length and its start.
        EXPECT_EQ(a.HeadRest[5], 0xA5);
        EXPECT_EQ(a.BlockHead[7], 0xB7);
        // The corner triples are stored as one flat list, three numbers to a triangle.
        EXPECT_EQ(a.Triangles, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));
        EXPECT_EQ(a.TextureName, "Metal");
        EXPECT_EQ(a.BumpTextureName, "metal_b");
        EXPECT_EQ(a.Falloff, 0.25f);
        EXPECT_EQ(a.Blend, 2.0f);
        EXPECT_EQ(a.Flags, 0x80000005u);
        EXPECT_EQ(a.Emissive, 0x04030201u);
        EXPECT_EQ(a.Ambient, 0x10203040u);
        EXPECT_EQ(a.Diffuse, 0xFF0000FFu);
        EXPECT_EQ(a.Specular, 7u);
        EXPECT_EQ(a.Power, 12.5f);
        EXPECT_EQ(model.Materials[1].Name, "glass");
        EXPECT_EQ(model.Materials[1].Triangles, (std::vector<std::uint16_t>{3, 3, 3}));
    }
}

TEST(GbsModel, BoundsStartAtTheFirstPositionAndRadiusAtZero) {
    tModel model;
    ASSERT_EQ(ParseGbs(TwoMaterials(1).Bytes(), model), "");
    // All positions are positive: the box does not reach back to the origin.
    EXPECT_EQ(model.Bounds.Min, (std::array<float, 3>{5, -2, 7}));
    EXPECT_EQ(model.Bounds.Max, (std::array<float, 3>{10, 9, 12}));
    // The radius is measured from the origin, not from the middle of the box. (6, 9, 12) is the
    // farthest position: 36 + 81 + 144 = 261, against 110 and 168 for the others.
    EXPECT_FLOAT_EQ(model.Bounds.Radius, std::sqrt(6.f * 6 + 9 * 9 + 12 * 12));

    GbsFile empty;
    // A file whose counts are all zero is valid. The model is reused on purpose of the check: the
    // bounds of the first file must not survive.
    ASSERT_EQ(ParseGbs(empty.Bytes(), model), "");
    EXPECT_EQ(model.Bounds.Min, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(model.Bounds.Radius, 0.0f);
}

TEST(GbsModel, ExpandsThePositionOfEveryIndexVertex) {
    tModel model;
    ASSERT_EQ(ParseGbs(TwoMaterials(7).Bytes(), model), "");
    ASSERT_EQ(model.ExpandedPositions.size(), 4u);
    // Entry i is the position named by reference i, so the references 1, 1, 0, 2 give position 1
    // twice, then 0 and 2.
    EXPECT_EQ(model.ExpandedPositions[0], model.Positions[1]);
    EXPECT_EQ(model.ExpandedPositions[1], model.Positions[1]);
    EXPECT_EQ(model.ExpandedPositions[2], model.Positions[0]);
    EXPECT_EQ(model.ExpandedPositions[3], model.Positions[2]);
}

TEST(GbsModel, RefusesEveryTruncatedFile) {
    for (std::uint32_t layout : {1u, 7u}) {
        const tByteList bytes = TwoMaterials(layout).Bytes();
        // Tries every length short of the whole file, so each field is cut at least once; the full
        // length is left out because it parses.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            tModel model;
            ASSERT_EQ(ParseGbs(std::span(bytes.data(), size), model), "a count runs past the end of the data")
                << layout << " " << size;
            // A cut near the end comes after positions were read, yet the model must not show
            // them.
            EXPECT_TRUE(model.Positions.empty());
            EXPECT_TRUE(model.Materials.empty());
        }
    }
}

TEST(GbsModel, RefusesCountsTheDataCannotHoldBeforeAllocating) {
    struct Case {
        const char* What;
        std::size_t Offset;  // of the count in the file built below
    };
    GbsFile f = TwoMaterials(7);
    const tByteList good = f.Bytes();
    // vertex count at 8, extra count at 12 + 36 + 4, index-vertex count after the extra list.
    const std::size_t extraCount = 12 + 36 + 4;
    // The extra count takes 4 bytes and its three 16-bit entries take 6, so this one is at 62.
    const std::size_t indexCount = extraCount + 4 + 6;
    for (const Case c : {Case{"vertices", 8}, Case{"extra list", extraCount}, Case{"index vertices", indexCount}}) {
        tByteList bytes = good;
        // The count becomes 4294967295. Multiplied by an element size it would overflow 32 bits,
        // so the check must not wrap around.
        for (int i = 0; i < 4; ++i) bytes[c.Offset + i] = 0xFF;
        tModel model;
        EXPECT_EQ(ParseGbs(bytes, model), "a count runs past the end of the data") << c.What;
    }
}

TEST(GbsModel, RefusesReferencesAndCornersThatNameNothing) {
    GbsFile f = TwoMaterials(1);
    // There are three positions, so 3 is the first number that names none.
    f.References[3] = 3;
    tModel model;
    EXPECT_EQ(ParseGbs(f.Bytes(), model), "a vertex names a position that does not exist");
    f = TwoMaterials(1);
    // The limit for corners is the four index vertices, not the three positions: 3 is valid and 4
    // is the first bad one.
    f.Materials[1].Triangles[0][2] = 4;
    EXPECT_EQ(ParseGbs(f.Bytes(), model), "a triangle names a vertex that does not exist");
    EXPECT_TRUE(model.Materials.empty());
}

}  // namespace
}  // namespace quarnel
