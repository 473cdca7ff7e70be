/*
 * Checks which object a ray from the eye meets first, and when terrain, visibility or the build
 * keeps it from being found. Scenes borrow the world tree and terrain from a state that lives as
 * long as the test, and a case changes just the switches it is about. Random scenes are compared
 * with a separate sphere search and with the pick hierarchy; the fixed scenes use round numbers
 * that can be followed by hand. Objects count as spheres of radius 50 unless real models are
 * drawn.
 */
#include "core/objects/object_pick.h"

#include <cmath>
#include <random>

#include "object_fixture.h"

namespace quarnel {
namespace {

using testing::ObjectFixture;

// One triangle in the model's x-z plane: (0, 0, 0), (100, 0, 0), (0, 0, 100).
tModel TriangleModel() {
    tModel model;
    model.ExpandedPositions = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    tModelItem item;
    // These index ExpandedPositions, so the one triangle uses its three points in order.
    item.Triangles = {0, 1, 2};
    model.Materials.push_back(item);
    return model;
}

class OneModel : public ObjectModels {
public:
    explicit OneModel(int type) : type_(type), model_(TriangleModel()) {}
    // Types other than the chosen one have no model and yield null.
    const tModel* Model(int type) override { return type == type_ ? &model_ : nullptr; }
    // The triangle's corners lie at most 100 from its origin, so a radius of 200 still encloses it
    // when a Scale of 2 doubles it.
    float Radius(int) override { return 200; }

private:
    int type_;
    tModel model_;
};

struct ObjectPick : ObjectFixture {
    // The base fixture's schemas and sink are constructed before this member, so MakeState can use
    // them here.
    std::unique_ptr<EditorState> state = MakeState();
    // The scene holds plain pointers into the state; set the remaining switches on the returned
    // copy.
    tObjectPickScene Scene() {
        tObjectPickScene scene;
        scene.WorldRoot = state->Session.WorldRoot.get();
        scene.Terrain = &state->Session.Terrain;
        return scene;
    }
};

// The nearest sphere of radius 50 the ray meets in front of the eye, found the long way: the point of
// closest approach and the distance back from it.
tNode* NearestSphere(const std::vector<tNode*>& objects, const tVec3& eye, const tVec3& d) {
    tNode* best = nullptr;
    double bestT = 1e20;
    // The direction isn't normalized, so distances along the ray count in lengths of d. Dividing
    // by its squared length gives the same unit for both the closest approach and the way back.
    const double dd = double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2];
    for (tNode* node : objects) {
        const double px = GetSingle(GetLeaf(HandleOf(node), "X")) - eye[0];
        const double py = GetSingle(GetLeaf(HandleOf(node), "Y")) - eye[1];
        const double pz = GetSingle(GetLeaf(HandleOf(node), "Z")) - eye[2];
        // With the eye at (0, 0, 100), d = (2, 0, 0) and an object at (60, 0, 100), dd is 4, along
        // is 120 / 4 = 30 and back is sqrt(2500 / 4) = 25. The ray enters at t = 5, which is x =
        // 10.
        const double along = (px * d[0] + py * d[1] + pz * d[2]) / dd;
        const double cx = px - along * d[0], cy = py - along * d[1], cz = pz - along * d[2];
        const double miss = cx * cx + cy * cy + cz * cz;
        // 2500 is the radius of 50 squared, which saves a square root for spheres the ray misses.
        if (miss > 2500) continue;
        const double back = std::sqrt((2500 - miss) / dd);
        // Even the far side lies behind the eye. A sphere around the eye passes this check,
        // because its far side is still ahead.
        if (along + back < 0) continue;
        // From inside a sphere the entry would be negative, so it is raised to just above zero. Of
        // several spheres around the eye, the strict comparison below keeps the first in the list.
        const double t = std::max(along - back, 0.00001);
        if (t < bestT) {
            bestT = t;
            best = node;
        }
    }
    return best;
}

TEST_F(ObjectPick, FindsTheSameObjectAsABruteForceSphereTestOnRandomScenes) {
    // A fixed seed repeats the same number sequence, so the ray number printed on a failure can be
    // used to find it again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-1000, 1000), turn(-1, 1);
    std::vector<tNode*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(AddObject(state->Session.WorldRoot.get(), i, place(random), place(random), place(random)));
    }
    tObjectPickScene scene = Scene();
    // With the terrain ignored, the spheres alone decide, as they do in NearestSphere. The pick
    // then carries no terrain hit either.
    scene.ThroughTerrain = true;
    int hits = 0;
    for (int ray = 0; ray < 500; ++ray) {
        const tVec3 eye{place(random), place(random), place(random)};
        const tVec3 direction{turn(random), turn(random), turn(random)};
        const tObjectPick pick = PickObject(scene, eye, direction);
        tNode* expected = NearestSphere(objects, eye, direction);
        ASSERT_EQ(pick.Node, expected) << "ray " << ray;
        EXPECT_EQ(pick.Found, expected != nullptr);
        EXPECT_FALSE(pick.Terrain.has_value());
        hits += pick.Found;
    }
    // Guards against a comparison in which both sides find nothing nearly all the time.
    EXPECT_GT(hits, 50);
}

TEST_F(ObjectPick, ThroughThePickHierarchyGivesTheSameAnswersAsTheFullScan) {
    TMap& map = state->Session.Terrain;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> height(0, 600), place(0, 1000), turn(-1, 1);
    for (float& h : map.Heights) h = height(random);
    for (int i = 0; i < 100; ++i) AddObject(state->Session.WorldRoot.get(), i, place(random), place(random), height(random));
    // Built after the heights are set, so that both scenes describe the same ground.
    const tPickHierarchy hierarchy(map);
    tObjectPickScene full = Scene();
    tObjectPickScene fast = Scene();
    fast.TerrainHierarchy = &hierarchy;
    for (int ray = 0; ray < 300; ++ray) {
        // The eye at 800 is above the highest possible vertex of 600 and the rays slope down, so
        // they start above the ground.
        const tVec3 eye{place(random), place(random), 800};
        const tVec3 direction{turn(random), turn(random), -0.5f};
        const tObjectPick a = PickObject(full, eye, direction), b = PickObject(fast, eye, direction);
        ASSERT_EQ(a.Node, b.Node) << "ray " << ray;
        // The hierarchy is a shortcut, not an approximation: the hit has to match exactly, without
        // a tolerance.
        ASSERT_EQ(a.Terrain->T, b.Terrain->T);
        ASSERT_EQ(a.Terrain->GX, b.Terrain->GX);
    }
}

TEST_F(ObjectPick, SkipsTypesOutsideTheModelTableAndObjectsWithoutAPosition) {
    tNode* root = state->Session.WorldRoot.get();
    // 2048 and -1 lie just past the two ends of the table. Both objects are nearer than the one at
    // 900, so either would win if it weren't skipped; 2047 is the last type that counts.
    AddObject(root, 2048, 500, 0, 100);
    AddObject(root, -1, 600, 0, 100);
    tNode* far = AddObject(root, 2047, 900, 0, 100);
    tObjectPickScene scene = Scene();
    scene.ThroughTerrain = true;
    EXPECT_EQ(PickObject(scene, {0, 0, 100}, {1, 0, 0}).Node, far);
}

TEST_F(ObjectPick, HidesObjectsBehindTheTerrainUnlessTheyShowThroughIt) {
    tNode* root = state->Session.WorldRoot.get();
    // A wall of vertices at x = 500 rises to 1000 between the eye and the object.
    TMap& map = state->Session.Terrain;
    // The ground climbs from 0 at x = 400 to 1000 at x = 500, so the ray at height 100 runs into
    // it at x = 410. The object's sphere starts at x = 750, behind that point.
    for (int y = 0; y < 11; ++y) map.Heights[map.Index(5, y)] = 1000;
    tNode* hidden = AddObject(root, 1, 800, 500, 100);
    tObjectPickScene scene = Scene();
    const tObjectPick blocked = PickObject(scene, {200, 500, 100}, {1, 0, 0});
    EXPECT_FALSE(blocked.Found);
    ASSERT_TRUE(blocked.Terrain.has_value());
    EXPECT_GT(blocked.Terrain->T, 0);
    scene.ThroughTerrain = true;
    EXPECT_EQ(PickObject(scene, {200, 500, 100}, {1, 0, 0}).Node, hidden);
}

TEST_F(ObjectPick, SearchesTheTreeTheCheckMarkAndTheVisibilityChoose) {
    // The mission object stands nearer to the eye, at 300 against 500. The first case would
    // therefore return it if both trees were searched.
    tNode* world = AddObject(state->Session.WorldRoot.get(), 1, 500, 0, 100);
    tTree mission = NewTree("Mission data", schemas.MissionDTD, sink);
    AddNode(HandleOf(mission.get()), "<Objects>");
    tNode* missionObject = AddObject(mission.get(), 1, 300, 0, 100);
    struct Case {
        Features build;
        bool editMission, worldVisible, missionVisible;
        tNode* expected;
    };
    // The third and fourth cases hide the chosen tree while the other stays visible: the search
    // then finds nothing and doesn't fall back to the other tree.
    const Case cases[] = {
        {Features::Full, false, true, true, world},
        {Features::Full, true, true, true, missionObject},
        {Features::Full, false, false, true, nullptr},
        {Features::Full, true, true, false, nullptr},
        // Lite picks among world objects only, visible or not.
        {Features::Lite, true, false, false, world},
    };
    for (const Case& c : cases) {
        tObjectPickScene scene = Scene();
        scene.MissionRoot = mission.get();
        scene.ThroughTerrain = true;
        scene.Build = c.build;
        scene.EditMissionObjects = c.editMission;
        scene.WorldObjectsVisible = c.worldVisible;
        scene.MissionObjectsVisible = c.missionVisible;
        EXPECT_EQ(PickObject(scene, {0, 0, 100}, {1, 0, 0}).Node, c.expected);
    }
}

TEST_F(ObjectPick, AnEyeInsideASphereHitsItAtOnceButLiteMeasuresToItsFarSide) {
    tNode* root = state->Session.WorldRoot.get();
    tNode* around = AddObject(root, 1, 0, 0, 100);
    tNode* ahead = AddObject(root, 2, 60, 0, 100);
    tObjectPickScene scene = Scene();
    scene.ThroughTerrain = true;
    // The entry into the surrounding sphere counts as almost zero, ahead of the next sphere's 10.
    EXPECT_EQ(PickObject(scene, {0, 0, 100}, {1, 0, 0}).Node, around);
    scene.Build = Features::Lite;
    // The far side of the sphere around the eye is at 50, the next sphere starts at 10.
    EXPECT_EQ(PickObject(scene, {0, 0, 100}, {1, 0, 0}).Node, ahead);
}

TEST_F(ObjectPick, TestsRealModelTrianglesTurnedByTheHeadingAndScaled) {
    tNode* root = state->Session.WorldRoot.get();
    // Type 5 is the type OneModel answers for; another type would get no model from it.
    tNode* object = AddObject(root, 5, 1000, 0, 0, 90);
    AddSingleLeaf(HandleOf(object), "Scale", 2);
    OneModel models(5);
    tObjectPickScene scene = Scene();
    scene.ThroughTerrain = true;
    scene.Models = &models;
    scene.DrawRealObjects = true;
    // Turned by 90 degrees and doubled, the triangle stands in the world's y-z plane from (1000, 0, 0)
    // to (1000, 200, 0) and (1000, 0, 200): a ray along x meets it below the diagonal only.
    struct Case {
        tVec3 eye;
        bool hit;
    };
    // The diagonal is y + z = 200. The sums 100 and 170 are inside, 300 and 240 are beyond it, and
    // y = -20 lies outside the edge at y = 0.
    const Case cases[] = {
        {{0, 50, 50}, true}, {{0, 150, 20}, true}, {{0, 150, 150}, false}, {{0, -20, 50}, false},
        {{0, 50, 190}, false},
    };
    for (const Case& c : cases) {
        const tObjectPick pick = PickObject(scene, c.eye, {1, 0, 0});
        EXPECT_EQ(pick.Found, c.hit) << c.eye[1] << ", " << c.eye[2];
    }
    // Without real objects drawn the sphere of 50 decides: (0, 150, 20) passes it by.
    scene.DrawRealObjects = false;
    EXPECT_FALSE(PickObject(scene, {0, 150, 20}, {1, 0, 0}).Found);
    // This ray passes about 28 from the object's origin, within 50, while the one above passes
    // about 151 away.
    EXPECT_TRUE(PickObject(scene, {0, 20, 20}, {1, 0, 0}).Found);
}

TEST_F(ObjectPick, AModelTriangleBehindTheTerrainStaysHidden) {
    tNode* root = state->Session.WorldRoot.get();
    TMap& map = state->Session.Terrain;
    for (int y = 0; y < 11; ++y) map.Heights[map.Index(5, y)] = 1000;
    // The sphere (radius 200) starts before the wall at x = 500, the triangle lies behind it.
    AddObject(root, 5, 650, 500, 0, 90);
    OneModel models(5);
    tObjectPickScene scene = Scene();
    scene.Models = &models;
    scene.DrawRealObjects = true;
    EXPECT_FALSE(PickObject(scene, {100, 550, 50}, {1, 0, 0}).Found);
    scene.ThroughTerrain = true;
    // Without a Scale leaf the triangle covers y from 500 to 600 and z from 0 to 100. At y = 550
    // and z = 50 the ray meets it exactly on the diagonal, so a hit on the edge has to count.
    EXPECT_TRUE(PickObject(scene, {100, 550, 50}, {1, 0, 0}).Found);
}

}  // namespace
}  // namespace quarnel
