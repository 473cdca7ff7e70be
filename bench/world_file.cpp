// Reading and writing a world-objects file of 100,000 objects.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/worldfile/bin_w_read.h"
#include "fuzz_schemas.h"

namespace {

using namespace quarnel;

// A file of `count` objects, each with a few modifiers, as maps carry them.
tByteList ObjectFile(int count) {
    ByteWriter chunks;
    for (int i = 0; i < count; ++i) {
        chunks.U8(0x2A);
        chunks.I32(i % 900);
        for (float v : {1.0f * i, 2.0f, 3.0f, 90.0f}) chunks.F32(v);
        chunks.U8(0x52);
        chunks.I32(i % 4);
        if (i % 3 == 0) {
            chunks.U8(0x5A);
            for (float v : {1.0f, 2.0f, 3.0f}) chunks.F32(v);
        }
    }
    chunks.U8(0x45);
    chunks.U8(0xFF);
    ByteWriter out;
    out.PadTo(32);
    out.I32(static_cast<std::int32_t>(chunks.Position() + 12));
    out.CStr("box");
    out.CStr("map.gti");
    out.Bytes(chunks.View());
    const auto textures = static_cast<std::int32_t>(out.Position());
    out.I32(0);
    const auto rest = static_cast<std::int32_t>(out.Position());
    for (int i = 0; i < 8; ++i) out.I32(0);
    out.PatchU32(0, kWorldFileSignature);
    const std::int32_t table[] = {32, textures, rest + 8, rest + 28, rest, rest + 4, rest + 12};
    for (int i = 0; i < 7; ++i) out.PatchI32(4 + 4 * static_cast<std::size_t>(i), table[i]);
    return out.Take();
}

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
    ReadWorldFile(bytes, fuzzing::ShippedSchemas().WorldDTD, sink, root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteWorldFile(HandleOf(root.get()), sink, Features::Full));
    }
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
        ReadWorldFile(bytes, fuzzing::ShippedSchemas().WorldDTD, sink, root);
        state.ResumeTiming();
        root.reset();
    }
}
BENCHMARK(BM_FreeWorldTree100k)->Unit(benchmark::kMillisecond);

}  // namespace
