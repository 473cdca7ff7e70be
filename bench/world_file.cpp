// Reading and writing a world-objects file of 100,000 objects.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/worldfile/bin_w_read.h"
#include "fuzz_schemas.h"
#include "support/object_file.h"

namespace {

using namespace quarnel;
using bench::ObjectFile;

// Times reading a world file into a tree, writing a tree back to bytes, and freeing a tree. The
// input is generated in memory before each loop. Where one benchmark needs another's work as
// preparation, that part runs before the loop or with the timer paused, so the three costs stay
// apart.
void BM_ReadWorldFile100k(benchmark::State& state) {
    const tByteList bytes = ObjectFile(100'000);
    NullSink sink;
    for (auto _ : state) {
        tTree root;
        benchmark::DoNotOptimize(ReadWorldFile(bytes, fuzzing::ShippedSchemas().WorldDTD, sink, root));
        state.PauseTiming();  // freeing the tree is not part of reading
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadWorldFile100k)->Unit(benchmark::kMillisecond);

void BM_WriteWorldFile100k(benchmark::State& state) {
    const tByteList bytes = ObjectFile(100'000);
    NullSink sink;
    tTree root;
    // One read is enough, as every pass writes the same tree.
    ReadWorldFile(bytes, fuzzing::ShippedSchemas().WorldDTD, sink, root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteWorldFile(HandleOf(root.get()), sink, Features::Full));
    }
    // The rate counts the size of the generated input, not the length of what was written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteWorldFile100k)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_FreeWorldTree100k(benchmark::State& state) {
    const tByteList bytes = ObjectFile(100'000);
    NullSink sink;
    for (auto _ : state) {
        state.PauseTiming();
        tTree root;
        // Freeing uses up the tree, so each pass needs a fresh one, read while the timer is
        // paused.
        ReadWorldFile(bytes, fuzzing::ShippedSchemas().WorldDTD, sink, root);
        state.ResumeTiming();
        root.reset();
    }
}
BENCHMARK(BM_FreeWorldTree100k)->Unit(benchmark::kMillisecond);

}  // namespace
