// The object pick under the mouse among many world objects on a large terrain, as every right or left
// click in the object mode makes it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/data/tree_manager.h"
#include "core/objects/object_pick.h"
#include "core/view/terrain_pick_hierarchy.h"
#include "core/platform/message_sink.h"

namespace {

using namespace quarnel;

struct Scene {
    NullSink sink;
    TMap map;
    tTree world;
};

// A 1024 x 1024 grid of rolling heights and `count` objects scattered over it, 0 to 100 above the ground.
const Scene& BenchScene(int count) {
    static Scene scene = [count] {
        Scene s;
        s.map.SetSize(1024, 1024);
        s.map.Clear();
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                s.map.Heights[s.map.Index(x, y)] = 200 * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 100;
            }
        }
        s.world = NewTree("Map data", nullptr, s.sink);
        const tTreeHandle objects = AddNode(HandleOf(s.world.get()), "<Objects>");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> place(-20000, 20000), lift(0, 400);
        std::uniform_int_distribution<int> type(0, 2047);
        for (int i = 0; i < count; ++i) {
            const tTreeHandle object = AddNode(objects, "Object");
            AddInt32Leaf(object, "Type", type(random));
            AddSingleLeaf(object, "X", place(random));
            AddSingleLeaf(object, "Y", place(random));
            AddSingleLeaf(object, "Z", lift(random));
            AddSingleLeaf(object, "Angle", 0);
        }
        return s;
    }();
    return scene;
}

// Picks along random rays from above the grid, the same rays for every benchmark.
void PickFromRandomEyes(benchmark::State& state, const tObjectPickScene& pick) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-15000, 15000), turn(-1, 1);
    int found = 0;
    for (auto _ : state) {
        const tVec3 eye{place(random), place(random), 1500};
        const tVec3 direction{turn(random), turn(random), -0.3f};
        const tObjectPick result = PickObject(pick, eye, direction);
        found += result.Found;
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = found;
}

void BM_ObjectPick(benchmark::State& state) {
    const Scene& scene = BenchScene(100000);
    tObjectPickScene pick;
    pick.WorldRoot = scene.world.get();
    pick.Terrain = &scene.map;
    // 1: objects show through the terrain; 0: the terrain pick first, every cell; 2: through the hierarchy.
    pick.ThroughTerrain = state.range(0) == 1;
    const tPickHierarchy hierarchy(scene.map);
    if (state.range(0) == 2) pick.TerrainHierarchy = &hierarchy;
    PickFromRandomEyes(state, pick);
}
BENCHMARK(BM_ObjectPick)->Arg(1)->Arg(0)->Arg(2)->ArgName("terrain")->Unit(benchmark::kMillisecond);

// Every type drawn with the same real model: a box of 12 triangles, 40 wide and 80 high.
class BoxModels : public ObjectModels {
public:
    BoxModels() {
        const float x = 20, z = 80;
        model_.ExpandedPositions = {{-x, -x, 0}, {x, -x, 0}, {x, x, 0}, {-x, x, 0},
                                    {-x, -x, z}, {x, -x, z}, {x, x, z}, {-x, x, z}};
        tModelItem sides;
        sides.Triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                           1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
        model_.Materials.push_back(sides);
    }
    const tModel* Model(int) override { return &model_; }
    float Radius(int) override { return 85; }

private:
    tModel model_;
};

void BM_ObjectPickRealModels(benchmark::State& state) {
    const Scene& scene = BenchScene(100000);
    BoxModels models;
    const tPickHierarchy hierarchy(scene.map);
    tObjectPickScene pick;
    pick.WorldRoot = scene.world.get();
    pick.Terrain = &scene.map;
    pick.TerrainHierarchy = &hierarchy;
    pick.Models = &models;
    pick.DrawRealObjects = true;
    PickFromRandomEyes(state, pick);
}
BENCHMARK(BM_ObjectPickRealModels)->Unit(benchmark::kMillisecond);

}  // namespace
