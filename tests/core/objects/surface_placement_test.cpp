#include "core/objects/surface_placement.h"

#include "object_fixture.h"

namespace quarnel {
namespace {

using testing::ObjectFixture;

// One cell of stretch 10 from (0, 0) with corner heights P00 = 10, P10 = 20, P01 = 30, P11 = 40.
TMap OneCell(std::uint8_t flags) {
    TMap map;
    map.SetSize(2, 2);
    map.Clear();
    map.XOffset = 0;
    map.YOffset = 0;
    map.Stretch = 10;
    map.Heights = {10, 20, 30, 40};
    map.Flags[0] = flags;
    return map;
}

TEST(SurfaceHeight, UsesTheTriangleOfTheCellThatHoldsThePointAndExists) {
    struct Case {
        std::uint8_t flags;
        float x, y;
        float expected;
    };
    const Case cases[] = {
        // Normal tiling A (fy >= fx): (1-fy) h00 + (fy-fx) h01 + fx h11.
        {4, 2, 6, 0.4f * 10 + 0.4f * 30 + 0.2f * 40},
        {7, 2, 6, 0.4f * 10 + 0.4f * 30 + 0.2f * 40},
        {4, 6, 2, 0},  // only A exists, the point is in B
        // Normal tiling B (fy <= fx): (1-fx) h00 + (fx-fy) h10 + fy h11.
        {3, 6, 2, 0.4f * 10 + 0.4f * 20 + 0.2f * 40},
        {5, 6, 2, 0.4f * 10 + 0.4f * 20 + 0.2f * 40},
        {5, 2, 6, 0.4f * 10 + 0.4f * 30 + 0.2f * 40},
        // Alternate C (fx + fy < 1): (1-fx-fy) h00 + fy h01 + fx h10.
        {1, 2, 3, 0.5f * 10 + 0.3f * 30 + 0.2f * 20},
        {6, 2, 3, 0.5f * 10 + 0.3f * 30 + 0.2f * 20},
        {1, 8, 7, 0},
        // Alternate D (fx + fy >= 1): (1-fx) h01 + (1-fy) h10 + (fx+fy-1) h11.
        {2, 8, 7, 0.2f * 30 + 0.3f * 20 + 0.5f * 40},
        {6, 8, 7, 0.2f * 30 + 0.3f * 20 + 0.5f * 40},
        {0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        const auto height = SurfaceHeight(OneCell(c.flags), c.x, c.y);
        ASSERT_TRUE(height.has_value());
        EXPECT_NEAR(*height, c.expected, 1e-4) << int(c.flags) << " at " << c.x << ", " << c.y;
    }
    EXPECT_FALSE(SurfaceHeight(OneCell(5), 10.5f, 5).has_value());
    EXPECT_FALSE(SurfaceHeight(OneCell(5), 5, -0.5f).has_value());
    EXPECT_NEAR(*SurfaceHeight(OneCell(5), 10, 10), 40, 1e-4);  // the far corner belongs to the last cell
}

using PlaceOnSurface = ObjectFixture;

TEST_F(PlaceOnSurface, RaisesSunkenObjectsAndNegativeHeightsAndKeepsHigherOnes) {
    auto state = MakeState();
    state->Session.Terrain = OneCell(5);
    tNode* root = state->Session.WorldRoot.get();
    tNode* sunken = AddObject(root, 1, 6, 2, 5);
    tNode* above = AddObject(root, 1, 6, 2, 90);
    tNode* offGrid = AddObject(root, 1, 50, 50, -7);
    PlaceAllObjectsOnSurface(root, state->Session.Terrain);
    EXPECT_NEAR(Single(sunken, "Z"), 20, 1e-4);
    EXPECT_EQ(Single(above, "Z"), 90.0f);
    EXPECT_EQ(Single(offGrid, "Z"), 0.0f);
}

TEST_F(PlaceOnSurface, StopsAtAnObjectWithoutZAndKeepsWhatWasDone) {
    auto state = MakeState();
    state->Session.Terrain = OneCell(5);
    tNode* root = state->Session.WorldRoot.get();
    tNode* first = AddObject(root, 1, 6, 2, 0);
    tNode* broken = AddObject(root, 1, 6, 2, 0);
    tTreeHandle z = GetLeaf(HandleOf(broken), "Z");
    DeleteItem(z);
    tNode* last = AddObject(root, 1, 6, 2, 0);
    try {
        PlaceAllObjectsOnSurface(root, state->Session.Terrain);
        ADD_FAILURE() << "no error";
    } catch (const TreeError& error) {
        EXPECT_STREQ(error.what(), "Child leaf \"Z\" does not exist");
    }
    EXPECT_NEAR(Single(first, "Z"), 20, 1e-4);
    EXPECT_EQ(Single(last, "Z"), 0.0f);
}

}  // namespace
}  // namespace quarnel
