/*
 * Checks how the leaves of object nodes become path lines, placed objects and matrices. The
 * collectors add to what the caller passes in, so a scene takes one call for the world tree and
 * then one for the mission tree; that order decides the indices and which path point wins. Path
 * points are first stored by group and key, and SplineLines then joins neighbouring slots into
 * pairs of line ends. The matrix tests push single points through the result, which makes the
 * order of turning, tilting, scaling and shifting visible.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/view/scene_objects.h"
#include "scene_test_trees.h"

namespace quarnel {
namespace {

using testing::ObjectLeaves;
using testing::SceneTrees;

// Y and Z follow from x, so one number identifies a point in the expected lists: x = 4 gives {4,
// 5, 6}.
ObjectLeaves PathPoint(std::int32_t type, std::optional<std::uint8_t> aiMode, std::optional<std::int32_t> key,
                       float x) {
    ObjectLeaves leaves;
    leaves.Type = type;
    leaves.AIMode = aiMode;
    leaves.TeamID = key;
    leaves.X = x;
    leaves.Y = x + 1;
    leaves.Z = x + 2;
    return leaves;
}

TEST(SplinePaths, JoinNeighbouringKeysOnly) {
    SceneTrees trees;
    for (int key : {0, 1, 3}) trees.Add(trees.World, PathPoint(1052, std::nullopt, key, 10.f * key));
    tSplinePaths paths;
    RecordingSink sink;
    CollectSplinePaths(trees.World.get(), paths, sink);
    // The slot number is the key, so keys 0, 1 and 3 need four slots. Slot 2 is filled with NaN to
    // mark the gap, and the point at key 3 has no neighbour to be joined to.
    ASSERT_EQ(paths.Groups[0].size(), 4u);
    EXPECT_TRUE(std::isnan(paths.Groups[0][2][0]));
    const tSplineLines lines = SplineLines(paths);
    EXPECT_EQ(lines.First, (std::vector<tVec3>{{0, 1, 2}, {10, 11, 12}}));
    EXPECT_TRUE(lines.Second.empty());
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(SplinePaths, GroupByMarkerTypeAndAIModeAcrossWorldAndMission) {
    SceneTrees trees;
    trees.Add(trees.World, PathPoint(1162, 7, 0, 1));
    trees.Add(trees.World, PathPoint(1162, 7, 1, 2));
    trees.Add(trees.World, PathPoint(1052, 255, 0, 3));
    trees.Add(trees.World, PathPoint(1052, std::nullopt, std::nullopt, 4));  // group 0, key 0
    trees.Add(trees.Mission, PathPoint(1052, 255, 1, 5));
    trees.Add(trees.Mission, PathPoint(1162, 7, 1, 6));  // replaces the world's key 1 of group 263
    trees.Add(trees.World, PathPoint(1053, 0, 1, 7));    // not a path marker
    tSplinePaths paths;
    RecordingSink sink;
    CollectSplinePaths(trees.World.get(), paths, sink);
    CollectSplinePaths(trees.Mission.get(), paths, sink);
    // A single point is kept in its group but yields no line, so it is missing from lines.First
    // below.
    EXPECT_EQ(paths.Groups[0], (std::vector<tVec3>{{4, 5, 6}}));
    EXPECT_EQ(paths.Groups[255], (std::vector<tVec3>{{3, 4, 5}, {5, 6, 7}}));
    // Type 1052 uses AIMode itself as the group, and type 1162 lies 256 higher: 256 + 7 = 263.
    // This keeps it apart from mode 255 of the other type.
    EXPECT_EQ(paths.Groups[263], (std::vector<tVec3>{{1, 2, 3}, {6, 7, 8}}));
    const tSplineLines lines = SplineLines(paths);
    EXPECT_EQ(lines.First, (std::vector<tVec3>{{3, 4, 5}, {5, 6, 7}}));
    EXPECT_EQ(lines.Second, (std::vector<tVec3>{{1, 2, 3}, {6, 7, 8}}));
}

TEST(SplinePaths, IgnoreKeysOutsideTheBoundWithAConsoleError) {
    SceneTrees trees;
    trees.Add(trees.World, PathPoint(1052, 0, -1, 1));
    trees.Add(trees.World, PathPoint(1052, 0, 65536, 1));
    // The largest 32-bit key must be refused before a slot count is worked out from it, since key
    // + 1 would overflow.
    trees.Add(trees.World, PathPoint(1052, 0, 2147483647, 1));
    trees.Add(trees.World, PathPoint(1052, 0, 65535, 1));
    tSplinePaths paths;
    RecordingSink sink;
    CollectSplinePaths(trees.World.get(), paths, sink);
    // 65535 is the last key allowed and stretches the group to 65536 slots, though only one holds
    // a point.
    EXPECT_EQ(paths.Groups[0].size(), 65536u);
    ASSERT_EQ(sink.Messages.size(), 3u);
    EXPECT_EQ(sink.Messages[0], "Error: Path marker key (TeamID) -1 is outside 0 ... 65535; the point is not drawn.");
}

TEST(SplinePaths, SkipAbsentTreesAndTreesWithoutObjects) {
    SceneTrees trees;
    tSplinePaths paths;
    RecordingSink sink;
    CollectSplinePaths(nullptr, paths, sink);
    // This tree has no "<Objects>" node yet, because that node is made when the first object is
    // added.
    CollectSplinePaths(trees.World.get(), paths, sink);
    for (const auto& group : paths.Groups) EXPECT_TRUE(group.empty());
}

TEST(SceneObjects, MapSpawnAndHerdMarkersToTheEditorsTypes) {
    const std::pair<int, int> mapped[] = {{1, -1}, {2, -2}, {3, -3}, {4, -4}, {27, -5}, {22, -6}, {23, -7}, {0, 679},
                                          {5, 679}, {26, 679}};
    for (const auto& [aiMode, type] : mapped) EXPECT_EQ(EditorTypeOf(679, static_cast<std::uint8_t>(aiMode)), type);
    EXPECT_EQ(EditorTypeOf(679, std::nullopt), 679);
    EXPECT_EQ(EditorTypeOf(680, 1), 680);
}

TEST(SceneObjects, ReadPlacementWithDefaultsAndTiltForWorldObjectsOnly) {
    SceneTrees trees;
    ObjectLeaves full;
    full.Type = 679;
    full.AIMode = 27;
    full.X = 1;
    full.Y = 2;
    full.Z = 3;
    full.Angle = 10;
    full.AngleX = 20;  // wins over "Angle"
    full.AngleY = 30;
    full.AngleZ = 40;
    full.Scale = 2.5f;
    const tNode* world = trees.Add(trees.World, full);
    ObjectLeaves bare;  // no Type, no angles, no scale
    trees.Add(trees.World, bare);
    ObjectLeaves headingOnly;
    headingOnly.Type = 12;
    headingOnly.Angle = 45;
    trees.Add(trees.World, headingOnly);
    const tNode* mission = trees.Add(trees.Mission, full);

    std::vector<tSceneObject> objects;
    // The second argument marks the world tree and lets the tilts through. The same leaves read
    // with false below keep their heading of 20 but get tilts of 0.
    CollectSceneObjects(trees.World.get(), true, mission, objects);
    CollectSceneObjects(trees.Mission.get(), false, mission, objects);
    ASSERT_EQ(objects.size(), 4u);
    const tSceneObject& a = objects[0];
    EXPECT_EQ(a.Node, world);
    EXPECT_EQ(a.Type, -5);
    EXPECT_FALSE(a.Selected);
    EXPECT_EQ(a.X, 1);
    EXPECT_EQ(a.Z, 3);
    EXPECT_EQ(a.Heading, 20);
    EXPECT_EQ(a.TiltY, 30);
    EXPECT_EQ(a.TiltZ, 40);
    EXPECT_EQ(a.Scale, 2.5f);
    EXPECT_EQ(objects[1].Type, 0);
    EXPECT_EQ(objects[1].Heading, 0);
    EXPECT_EQ(objects[1].Scale, 1);
    EXPECT_EQ(objects[2].Heading, 45);
    const tSceneObject& m = objects[3];
    EXPECT_TRUE(m.Selected);
    EXPECT_EQ(m.Heading, 20);
    EXPECT_EQ(m.TiltY, 0);
    EXPECT_EQ(m.TiltZ, 0);
}

// Multiplies a point by a matrix stored by columns, taking w as 1, so elements 12 to 14 are the
// shift.
std::array<float, 3> Apply(const std::array<float, 16>& m, std::array<float, 3> p) {
    std::array<float, 3> out{};
    for (int row = 0; row < 3; ++row) out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return out;
}

// The tolerance is needed because the sine and cosine of 90 degrees are not exact in floating
// point.
void ExpectNear(std::array<float, 3> a, std::array<float, 3> b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
}

TEST(ObjectTransform, TranslatesThenTurnsByHeadingAndTiltsThenScalesRealObjects) {
    tSceneObject object;
    object.X = 100;
    object.Y = 200;
    object.Z = 300;
    object.Heading = 90;
    // A heading of 90 turns x into y, and the shift comes last: (1, 0, 0) becomes (0, 1, 0) and
    // then (100, 201, 300).
    ExpectNear(Apply(ObjectTransform(object, false, Features::Full), {1, 0, 0}), {100, 201, 300});
    object.Scale = 3;
    ExpectNear(Apply(ObjectTransform(object, false, Features::Full), {1, 0, 0}), {100, 201, 300});
    ExpectNear(Apply(ObjectTransform(object, true, Features::Full), {1, 0, 0}), {100, 203, 300});

    tSceneObject tilted;
    tilted.TiltZ = 90;  // -90 about y: x goes up
    ExpectNear(Apply(ObjectTransform(tilted, false, Features::Full), {1, 0, 0}), {0, 0, 1});
    tilted.TiltZ = 0;
    tilted.TiltY = 90;  // -90 about x: y goes down
    ExpectNear(Apply(ObjectTransform(tilted, false, Features::Full), {0, 1, 0}), {0, 0, -1});
    // The tilts act in the object's frame, after the heading.
    tilted.Heading = 90;
    ExpectNear(Apply(ObjectTransform(tilted, false, Features::Full), {0, 1, 0}), {0, 0, -1});
    ExpectNear(Apply(ObjectTransform(tilted, false, Features::Full), {1, 0, 0}), {0, 1, 0});
    // The Lite configuration leaves the tilt out, so only the heading of 90 acts and y turns into
    // -x.
    ExpectNear(Apply(ObjectTransform(tilted, false, Features::Lite), {0, 1, 0}), {-1, 0, 0});
}

}  // namespace
}  // namespace quarnel
