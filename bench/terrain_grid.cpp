// Decode and encode of the largest terrain, against a plain copy of the same bytes, and the circular
// clear of the largest grid.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "core/terrain/gti_file.h"
#include "core/terrain/reshape.h"

namespace {

using namespace quarnel;

constexpr int kSize = 4096;

// A full 4096 x 4096 terrain with varied values and a circular outline, so both run kinds occur.
TMap LargeTerrain() {
    TMap map;
    tGTIHeader header;
    ClearTerrain(map, header, kSize, kSize, tTerrainShape::Circular);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> height(-40.0f, 600.0f);
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        map.Heights[i] = height(random);
        map.Light[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7, 0};
    }
    return map;
}

const TMap& Terrain() {
    static const TMap map = LargeTerrain();
    return map;
}

const tStreamBytes& TerrainFile() {
    static const tStreamBytes file = [] {
        tGTIHeader header = tGTIHeader::Default();
        return EncodeGTI(Terrain(), header);
    }();
    return file;
}

void BM_DecodeGTI(benchmark::State& state) {
    const tStreamBytes& file = TerrainFile();
    TMap map;
    tGTIHeader header;
    for (auto _ : state) {
        if (!DecodeGTI(file, map, header)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(map.Heights.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeGTI)->Unit(benchmark::kMillisecond);

void BM_EncodeGTI(benchmark::State& state) {
    const TMap& map = Terrain();
    tGTIHeader header = tGTIHeader::Default();
    std::size_t size = 0;
    for (auto _ : state) {
        const tStreamBytes file = EncodeGTI(map, header);
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeGTI)->Unit(benchmark::kMillisecond);

// The yardsticks for both: copying the file's bytes into a buffer that exists (as decoding into a grid of
// the same size does) and into a fresh one (as encoding does).
void BM_MemcpyFileBytes(benchmark::State& state) {
    const tStreamBytes& file = TerrainFile();
    tByteList copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyFileBytes)->Unit(benchmark::kMillisecond);

void BM_MemcpyFileBytesToNewBuffer(benchmark::State& state) {
    const tStreamBytes& file = TerrainFile();
    for (auto _ : state) {
        tByteList copy(file.size());
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyFileBytesToNewBuffer)->Unit(benchmark::kMillisecond);

void BM_CircularClear(benchmark::State& state) {
    TMap map;
    tGTIHeader header;
    for (auto _ : state) {
        ClearTerrain(map, header, kSize, kSize, tTerrainShape::Circular);
        benchmark::DoNotOptimize(map.Flags.data());
    }
}
BENCHMARK(BM_CircularClear)->Unit(benchmark::kMillisecond);

}  // namespace
