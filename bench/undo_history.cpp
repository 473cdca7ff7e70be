// The undo history on the largest terrain: what recording a brush step costs on top of painting it, what
// undoing and redoing a stroke costs, and the memory one stroke keeps.
#include <benchmark/benchmark.h>

#include "core/editor/brush_step.h"
#include "core/editor/map_session.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/terrain_undo.h"
#include "core/terrain/brushes.h"
#include "support/hill_map.h"

namespace {

using namespace quarnel;

constexpr float kBrushSize = 21;

// The benchmarks' hill terrain of the largest size, made once.
const TMap& LargeTerrain() {
    static const TMap map = bench::HillMap(4096);
    return map;
}

tToolValues BrushTools() {
    tToolValues tools;
    tools.BrushSize = kBrushSize;
    tools.BrushAlpha = 0.3f;
    tools.CurrentHeight = 500;
    return tools;
}

// One brush step as the view makes it in a stroke: the values in reach saved, the brush, the rectangle
// noted. `x` moves on each step so that the stroke meets blocks it has not saved yet.
void PaintStep(MapSession& session, TerrainStroke& stroke, float x, float y) {
    stroke.Save(session.Terrain, BrushReach(session.Terrain, kBrushSize, x, y));
    const tBrushStroke painted = EditTerrain(session.Terrain, BrushTools(), x, y);
    stroke.Changed(painted.Touched);
}

// The brush alone, for comparison.
void BM_BrushStepWithoutHistory(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    const tToolValues tools = BrushTools();
    float x = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditTerrain(session.Terrain, tools, x, 2047.7f));
        x = x > 4000 ? 100 : x + 7;
    }
}
BENCHMARK(BM_BrushStepWithoutHistory)->Unit(benchmark::kMicrosecond);

// The brush with the stroke saving what it is about to change: the first step of a stroke (every
// block in reach is new) and a following step 7 vertices on (a few new blocks).
void BM_RecordedBrushStep(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    const bool first = state.range(0) != 0;
    float x = 100;
    auto stroke = std::make_unique<TerrainStroke>(session.Terrain, tEditMode::emHeight);
    for (auto _ : state) {
        if (first) stroke = std::make_unique<TerrainStroke>(session.Terrain, tEditMode::emHeight);
        PaintStep(session, *stroke, x, 2047.7f);
        x = x > 4000 ? 100 : x + 7;
        if (x == 100) stroke = std::make_unique<TerrainStroke>(session.Terrain, tEditMode::emHeight);
    }
}
BENCHMARK(BM_RecordedBrushStep)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A stroke of 30 steps 7 vertices apart, as the release records it.
std::unique_ptr<UndoCommand> RecordedStroke(MapSession& session) {
    TerrainStroke stroke(session.Terrain, tEditMode::emHeight);
    for (int i = 0; i < 30; ++i) PaintStep(session, stroke, 1000.3f + 7.0f * static_cast<float>(i), 2047.7f);
    return stroke.Close(session);
}

void BM_StrokeRelease(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TerrainStroke stroke(session.Terrain, tEditMode::emHeight);
        for (int i = 0; i < 30; ++i) PaintStep(session, stroke, 1000.3f + 7.0f * static_cast<float>(i), 2047.7f);
        state.ResumeTiming();
        const auto command = stroke.Close(session);
        bytes = command->MemorySize();
        benchmark::DoNotOptimize(command.get());
    }
    state.counters["stroke_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StrokeRelease)->Unit(benchmark::kMicrosecond);

// Undo and redo of that stroke, one each per iteration.
void BM_UndoRedoStroke(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    session.Record(RecordedStroke(session));
    for (auto _ : state) {
        session.Undo();
        session.Redo();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["stroke_bytes"] = static_cast<double>(session.History.MemoryUsed());
}
BENCHMARK(BM_UndoRedoStroke)->Unit(benchmark::kMicrosecond);

// One brush step's own undo: a single-step stroke, undone and redone.
void BM_UndoRedoOneStep(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    auto opened = std::make_unique<TerrainStroke>(session.Terrain, tEditMode::emHeight);
    PaintStep(session, *opened, 2048.4f, 2047.7f);
    session.OpenStep(std::move(opened));
    session.CloseOpenStep();
    for (auto _ : state) {
        session.Undo();
        session.Redo();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["step_bytes"] = static_cast<double>(session.History.MemoryUsed());
}
BENCHMARK(BM_UndoRedoOneStep)->Unit(benchmark::kMicrosecond);

// A whole-grid step: "Create inverse parabolic shape" as the history runs it (copy, change, compare).
void BM_WholeGridStep(benchmark::State& state) {
    MapSession session;
    session.Terrain = LargeTerrain();
    for (auto _ : state) {
        RunTerrainChange(session, "Create inverse parabolic shape", [](TMap& map, tGTIHeader&) {
            map.Heights[0] += 1;
            return true;
        });
    }
    state.counters["step_bytes"] = static_cast<double>(session.History.Step(0).MemorySize());
}
BENCHMARK(BM_WholeGridStep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
