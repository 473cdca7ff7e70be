// Relighting and brush strokes: the hot paths of painting a terrain of the largest size.
#include <benchmark/benchmark.h>

#include <random>

#include "core/terrain/brushes.h"
#include "core/terrain/heightbased_lighting.h"

namespace {

using namespace quarnel;

// A full 4096 by 4096 grid with random heights across the levels and both splits.
const TMap& LargeTerrain() {
    // The initialiser runs once, on the first call, and each benchmark then copies the result, so
    // painting never alters the shared grid.
    static const TMap map = [] {
        TMap m;
        m.SetSize(4096, 4096);
        m.Clear();
        // A fixed seed repeats the same heights on each run of a build, which keeps timings
        // comparable.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> height(-60, 1100);
        for (float& h : m.Heights) h = height(random);
        // Indices 0, 3, 6 and so on get 6 and the rest 5, so neighbouring vertices along the array
        // differ.
        for (std::size_t i = 0; i < m.Flags.size(); ++i) m.Flags[i] = (i % 3 == 0) ? 6 : 5;
        return m;
    }();
    return map;
}

void BM_UpdateLightmap(benchmark::State& state) {
    TMap map = LargeTerrain();
    tLightingSettings settings;
    // The argument is 0 or 1, giving one run without sun and sky and one with them.
    settings.SunAndSky = state.range(0) != 0;
    for (auto _ : state) {
        UpdateLightmap(map, settings);
        benchmark::DoNotOptimize(map.Light.data());
    }
    // One item is one vertex, so the reported rate is vertices relit per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(map.VertexCount()));
}
BENCHMARK(BM_UpdateLightmap)->ArgName("sun")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HeightStroke(benchmark::State& state) {
    TMap map = LargeTerrain();
    tToolValues tools;
    tools.BrushSize = 21;
    tools.BrushAlpha = 0.3f;
    tools.CurrentHeight = 500;
    for (auto _ : state) {
        // The map is not reset between iterations, so each stroke starts from the heights the
        // previous one left at the same spot.
        const tBrushStroke stroke = EditTerrain(map, tools, 2048.4f, 2047.7f);
        benchmark::DoNotOptimize(stroke);
    }
}
BENCHMARK(BM_HeightStroke)->Unit(benchmark::kMicrosecond);

void BM_ColorStroke(benchmark::State& state) {
    TMap map = LargeTerrain();
    tToolValues tools;
    tools.BrushSize = 21;
    tools.BrushAlpha = 0.3f;
    tools.BrushColor = RgbColor(200, 40, 90);
    for (auto _ : state) {
        const tBrushStroke stroke = PaintTerrain(map, tools, 2048.4f, 2047.7f);
        benchmark::DoNotOptimize(stroke);
    }
}
BENCHMARK(BM_ColorStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
