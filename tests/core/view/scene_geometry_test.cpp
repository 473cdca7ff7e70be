/*
 * Checks the vertex and index arrays behind the terrain, the sky dome, the sea and the selection
 * box, along with the texture planes and the projection. The tests hand small inputs to one
 * builder at a time and compare the output with positions, colours and corners worked out by hand.
 * They share no state, though the terrain and plane tests start from the same kind of grid. Corner
 * order is compared too, as it decides which way a triangle faces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/view/scene_geometry.h"

namespace quarnel {
namespace {

// Heights rise by 1.5 per vertex in index order, so a mixed-up index shows as a wrong height:
// vertex 5 must have 7.5.
TMap Grid(int sizeX, int sizeY) {
    TMap map;
    map.SetSize(sizeX, sizeY);
    map.Clear();
    map.XOffset = -100;
    map.YOffset = 50;
    map.Stretch = 25;
    for (std::size_t i = 0; i < map.Heights.size(); ++i) map.Heights[i] = static_cast<float>(i) * 1.5f;
    return map;
}

using Triangle = std::array<std::uint32_t, 3>;

// The range must hold whole triangles, since indices[i + 2] is read without a check against the
// end.
std::vector<Triangle> Triangles(const std::vector<std::uint32_t>& indices, std::size_t from, std::size_t to) {
    std::vector<Triangle> out;
    for (std::size_t i = from; i < to; i += 3) out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return out;
}

TEST(TerrainArrays, PlaceEveryVertexOnTheGrid) {
    const TMap map = Grid(3, 2);
    const tTerrainArrays arrays = BuildTerrainArrays(map);
    ASSERT_EQ(arrays.Vertices.size(), 6u * 4);
    // Vertex (2, 1) is number 5.
    EXPECT_EQ(arrays.Vertices[5 * 4 + 0], -100 + 2 * 25);
    EXPECT_EQ(arrays.Vertices[5 * 4 + 1], 50 + 25);
    EXPECT_EQ(arrays.Vertices[5 * 4 + 2], 7.5f);
    EXPECT_EQ(arrays.Vertices[5 * 4 + 3], 1.0f);
}

TEST(TerrainArrays, HoldEachFlagsTrianglesInTheirTilingPart) {
    // One cell, corners P00 = 0, P10 = 1, P01 = 2, P11 = 3.
    const std::map<int, std::pair<std::vector<Triangle>, std::vector<Triangle>>> expected = {
        {0, {{}, {}}},
        {1, {{}, {{2, 0, 1}}}},
        {2, {{}, {{1, 2, 3}}}},
        {3, {{{1, 0, 3}}, {}}},
        {4, {{{2, 0, 3}}, {}}},
        {5, {{{2, 0, 3}, {1, 0, 3}}, {}}},
        {6, {{}, {{2, 0, 1}, {1, 2, 3}}}},
        {7, {{{2, 0, 3}}, {}}},
    };
    for (const auto& [flag, parts] : expected) {
        SCOPED_TRACE(flag);
        TMap map = Grid(2, 2);
        // 0xA8 sets bits 3, 5 and 7 and leaves the low three alone: flag 5 is stored as 0xAD and
        // must still give the triangles of 5.
        map.Flags[0] = static_cast<std::uint8_t>(flag | 0xA8);  // the high bits mean nothing
        const tTerrainArrays arrays = BuildTerrainArrays(map);
        EXPECT_EQ(Triangles(arrays.Indices, 0, arrays.NormalCount), parts.first);
        EXPECT_EQ(Triangles(arrays.Indices, arrays.NormalCount, arrays.Indices.size()), parts.second);
    }
}

TEST(TerrainArrays, PutAllNormalTilingCellsBeforeAllAlternateOnesAndIgnoreTheLastRowAndColumn) {
    TMap map = Grid(3, 3);
    // This also sets flags in the last row and column. A 3 by 3 grid has only four cells, so those
    // five flags must add no triangles.
    std::fill(map.Flags.begin(), map.Flags.end(), 6);
    map.Flags[map.Index(1, 1)] = 5;
    map.Flags[map.Index(0, 1)] = 4;
    const tTerrainArrays arrays = BuildTerrainArrays(map);
    // Cells (0, 1): 4, (1, 1): 5; the others 6. Vertex (x, y) is x + 3y.
    EXPECT_EQ(Triangles(arrays.Indices, 0, arrays.NormalCount),
              (std::vector<Triangle>{{6, 3, 7}, {7, 4, 8}, {5, 4, 8}}));
    EXPECT_EQ(Triangles(arrays.Indices, arrays.NormalCount, arrays.Indices.size()),
              (std::vector<Triangle>{{3, 0, 1}, {1, 3, 4}, {4, 1, 2}, {2, 4, 5}}));
    // At most six indices per vertex may be reserved, 54 for this grid, even though only 21 are
    // used.
    EXPECT_LE(arrays.Indices.capacity(), 9u * 6);
}

TEST(MeshPlanes, RepeatTheTextureOncePerCellAndMirrorItForTheAlternateTiling) {
    const TMap map = Grid(2, 2);
    const tMeshPlanes planes = MeshPlanes(map);
    // Each plane gives a texture coordinate as a * x + b * y + c * z + d. At the grid's left edge,
    // x = -100, S is -4 + 4 = 0, and one cell further, at x = -75, it is 1. AlternateS is the same
    // with its sign turned.
    EXPECT_EQ(planes.NormalS, (std::array<double, 4>{1 / 25.0, 0, 0, 100 / 25.0}));
    EXPECT_EQ(planes.T, (std::array<double, 4>{0, 1 / 25.0, 0, -50 / 25.0}));
    EXPECT_EQ(planes.AlternateS, (std::array<double, 4>{-1 / 25.0, 0, 0, -100 / 25.0}));
}

TEST(Dome, FansTheSeaGroundAndSpansNineRingsUpToTheZenith) {
    const auto dome = BuildDomeTriangles(RgbColor(255, 255, 255), RgbColor(0, 128, 0));
    // 32 sea triangles come first, then eight bands between the nine rings. Each band has 32 first
    // triangles, and the seven below the top have 32 second ones as well, so the total is 96 + 480
    // * 3 = 1536 vertices.
    ASSERT_EQ(dome.size(), 32u * 3 + (8 * 32 + 7 * 32) * 3);
    for (int j = 0; j < 32; ++j) {
        const tColouredVertex& centre = dome[j * 3];
        EXPECT_EQ(centre.X, 0);
        EXPECT_EQ(centre.Z, -42);
        EXPECT_EQ(centre.G, 128);
        EXPECT_EQ(centre.R, 0);
        EXPECT_NEAR(std::hypot(dome[j * 3 + 1].X, dome[j * 3 + 1].Y), 10240, 0.01);
    }
    EXPECT_NEAR(dome[2].X, 10240 * std::cos(M_PI / 16), 0.01);
    // The first dome triangle: ring 0 points 0 and 1, then ring 1 point 0 (turned half a step).
    const tColouredVertex& a = dome[96];
    EXPECT_FLOAT_EQ(a.X, 10240);
    EXPECT_FLOAT_EQ(a.Z, 0);
    // Colour of the unit point (1, 0, 0): red 255, green round(0.775 * 255), blue round(0.83125 * 255).
    EXPECT_EQ(a.R, 255);
    EXPECT_EQ(a.G, 198);
    EXPECT_EQ(a.B, 212);
    const tColouredVertex& above = dome[98];
    EXPECT_NEAR(above.X, 10240 * std::cos(M_PI / 32) * std::cos(M_PI / 16), 0.05);
    // Rings are pi / 16 apart in elevation, so ring 8 reaches pi / 2, the zenith. Ring 1 is also
    // turned by pi / 32, half of the pi / 16 between neighbouring points on a ring.
    EXPECT_NEAR(above.Z, 10240 * std::sin(M_PI / 16), 0.05);
    // The top band has only the first triangle of each pair; its third corner is the zenith.
    const tColouredVertex& top = dome.back();
    EXPECT_NEAR(top.Z, 10240, 0.01);
    EXPECT_NEAR(top.X, 0, 0.01);
    // The zenith's colour: 0.85 of each channel.
    EXPECT_EQ(top.R, 217);
    const auto tinted = BuildDomeTriangles(RgbColor(100, 0, 0), 0);
    // The sky colour is multiplied into the shading: the factor for red is 1 at this point, so 100
    // stays 100, while a green of 0 stays 0.
    EXPECT_EQ(tinted[96].R, 100);
    EXPECT_EQ(tinted[96].G, 0);
}

TEST(Sea, IsAFanAtSeaLevelInTheSeaColour) {
    const auto sea = BuildSeaTriangles(RgbColor(128, 128, 192));
    ASSERT_EQ(sea.size(), 96u);
    for (const tColouredVertex& v : sea) {
        EXPECT_EQ(v.Z, 0);
        EXPECT_EQ(v.B, 192);
        EXPECT_EQ(v.A, 255);
    }
    EXPECT_NEAR(sea[95].X, 10240, 0.01);  // the fan closes at angle 2 pi
}

TEST(SelectionBox, ColoursEachFaceAndFacesOutwards) {
    tModelBounds bounds;
    bounds.Min = {-1, -2, -3};
    bounds.Max = {4, 5, 6};
    const auto box = BuildSelectionBox(bounds);
    ASSERT_EQ(box.size(), 36u);
    const double centre[3] = {1.5, 1.5, 1.5};
    std::map<std::string, std::array<int, 3>> colours;
    for (std::size_t t = 0; t < 36; t += 3) {
        const tColouredVertex &a = box[t], &b = box[t + 1], &c = box[t + 2];
        EXPECT_EQ(a.A, 128);
        const double u[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z}, v[3] = {c.X - a.X, c.Y - a.Y, c.Z - a.Z};
        // n is the cross product of two edges and so follows the corner order; m runs from the
        // box's centre to the middle of the triangle. A positive dot product means that the
        // corners run counterclockwise when seen from outside. Swapping two corners would turn the
        // sign.
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double m[3] = {(a.X + b.X + c.X) / 3 - centre[0], (a.Y + b.Y + c.Y) / 3 - centre[1],
                             (a.Z + b.Z + c.Z) / 3 - centre[2]};
        EXPECT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], 0) << t;
        // Name the face by the coordinate all three corners share.
        std::string face;
        // The sign is enough to tell the sides apart because the bounds were chosen with negative
        // minimums and positive maximums.
        if (a.Z == b.Z && b.Z == c.Z) face = a.Z < 0 ? "min z" : "max z";
        else if (a.Y == b.Y && b.Y == c.Y) face = a.Y < 0 ? "min y" : "max y";
        else face = a.X < 0 ? "min x" : "max x";
        colours[face] = {a.R, a.G, a.B};
    }
    EXPECT_EQ(colours, (std::map<std::string, std::array<int, 3>>{{"min z", {240, 240, 224}},
                                                                   {"max z", {240, 240, 255}},
                                                                   {"min y", {240, 224, 240}},
                                                                   {"max y", {240, 255, 240}},
                                                                   {"min x", {224, 240, 240}},
                                                                   {"max x", {255, 240, 240}}}));
}

TEST(Projection, UsesTheCameraAndBringsThePlanesInForVisitorsOfTheFullConfiguration) {
    tCamera camera;
    const tProjection normal = ProjectionFor(camera, 800, 400, false, Features::Full);
    EXPECT_EQ(normal.FieldOfView, 65);
    EXPECT_EQ(normal.Aspect, 2);
    EXPECT_EQ(normal.Near, 40);
    EXPECT_EQ(normal.Far, 40960);
    EXPECT_EQ(normal.Centre, (tVec3{-1999, 0.314f, 200}));
    EXPECT_EQ(normal.Up, (tVec3{0, 0, 1}));
    const tProjection visitor = ProjectionFor(camera, 800, 400, true, Features::Full);
    EXPECT_EQ(visitor.Near, 1);
    EXPECT_EQ(visitor.Far, 20480);
    EXPECT_EQ(ProjectionFor(camera, 800, 400, true, Features::Lite).Near, 40);
    // A height of 0 is treated as 1, which gives 800 / 1 and avoids a division by zero.
    EXPECT_EQ(ProjectionFor(camera, 800, 0, false, Features::Full).Aspect, 800);
}

}  // namespace
}  // namespace quarnel
