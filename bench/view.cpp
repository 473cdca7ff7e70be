// The per-frame geometry build and the terrain pick under the mouse, on square grids up to the largest
// the terrain format allows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>

#include "core/terrain/tmap.h"
#include "core/view/scene_frame.h"
#include "core/view/terrain_pick.h"
#include "core/view/terrain_pick_hierarchy.h"
#include "support/hill_map.h"

namespace {

using namespace quarnel;

// Times building a frame, picking the terrain with and without a height hierarchy, and building
// that hierarchy. The benchmarks take the grid's side as their argument and fetch the terrain from
// a cache that makes each size on first request and keeps it until the program ends. Inserting
// into a std::map does not move its elements, so references handed out earlier stay valid. The
// grids are shared through const references, so one benchmark cannot change another's input.
const TMap& CachedMap(int size) {
    static std::map<int, TMap> maps;
    auto found = maps.find(size);
    if (found == maps.end()) found = maps.emplace(size, bench::HillMap(size)).first;
    return found->second;
}

void BM_FrameGeometry(benchmark::State& state) {
    const TMap& map = CachedMap(static_cast<int>(state.range(0)));
    tCamera camera;
    tRendererSettings settings;
    tFrameInputs in;
    in.Map = &map;
    in.Camera = &camera;
    in.Settings = &settings;
    in.PanelWidth = 1024;
    in.PanelHeight = 768;
    for (auto _ : state) {
        tFrame frame = BuildFrame(in);
        benchmark::DoNotOptimize(frame.Terrain.Indices.data());
    }
    // Items are grid vertices, side times side: 256 gives 65,536 per iteration, which makes the
    // rates of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_FrameGeometry)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Looking down and ahead from above the grid's centre; the picks take the panel's centre.
tCamera DownCamera() {
    tCamera camera;
    camera.Eye = {0, 0, 2000};
    // The angle is in radians, about 46 degrees below the horizon. Both vectors below have length
    // 1 and are perpendicular, since c*s - s*c is 0; changing one means changing the other.
    const float c = std::cos(0.8f), s = std::sin(0.8f);
    camera.ViewDirection = {c, 0, -s};
    camera.Up = {s, 0, c};
    return camera;
}

void BM_PickTerrain(benchmark::State& state) {
    const TMap& map = CachedMap(static_cast<int>(state.range(0)));
    const tCamera camera = DownCamera();
    for (auto _ : state) {
        const tPickResult hit = PickTerrain(map, camera, 512, 384, 1024, 768, false);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_PickTerrain)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The same pick through the height hierarchy, and building the hierarchy.
void BM_PickTerrainHierarchy(benchmark::State& state) {
    const TMap& map = CachedMap(static_cast<int>(state.range(0)));
    // Built before the loop so that only the pick is timed; the build has its own benchmark below.
    const tPickHierarchy hierarchy(map);
    const tCamera camera = DownCamera();
    for (auto _ : state) {
        const tPickResult hit = PickTerrain(map, hierarchy, camera, 512, 384, 1024, 768, false);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PickTerrainHierarchy)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_PickHierarchyBuild(benchmark::State& state) {
    const TMap& map = CachedMap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const tPickHierarchy hierarchy(map);
        // The hierarchy is destroyed at the end of each pass, so its release is timed along with
        // the build.
        benchmark::DoNotOptimize(hierarchy.Levels());
    }
}
BENCHMARK(BM_PickHierarchyBuild)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
