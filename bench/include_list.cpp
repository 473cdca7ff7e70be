// Saving regenerates the include list from every world object; large maps hold tens of thousands.
#include <benchmark/benchmark.h>

#include <random>

#include "core/package/inclist.h"
#include "core/platform/message_sink.h"

namespace {

using namespace quarnel;

// Times GenerateIncludeList over a synthetic map tree that is built once, outside the timed loop.
// The tree gets as many "Object" nodes as the benchmark's argument asks for, with types drawn from
// 0 to 1500 by a fixed seed, so every run measures the same input. With 50000 objects a type
// occurs about 33 times on average, so repeated types dominate.
void BM_GenerateIncludeList(benchmark::State& state) {
    NullSink sink;
    tTree root = NewTree("Map data", nullptr, sink);
    const tTreeHandle objects = AddNode(HandleOf(root.get()), "<Objects>");
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> type(0, 1500);
    for (std::int64_t i = 0; i < state.range(0); ++i) AddInt32Leaf(AddNode(objects, "Object"), "Type", type(random));
    std::size_t names = 0;
    for (auto _ : state) {
        const auto list = GenerateIncludeList(HandleOf(root.get()), 13, "xx_test xx_other", Features::Full);
        names = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["names"] = static_cast<double>(names);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenerateIncludeList)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
