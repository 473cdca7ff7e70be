// Opening a package's terrain entry: unpacked whole and then decoded, against unpacked and decoded piece
// by piece as opening does it (no file image beside the grid). Both give the same grid.
#include <benchmark/benchmark.h>

#include "core/package/zip_archive.h"
#include "core/terrain/gti_file.h"
#include "support/hill_map.h"

namespace {

using namespace quarnel;

constexpr int kSide = 2048;

const tByteList& Package() {
    static const tByteList zip = [] {
        TMap map = bench::HillMap(kSide);
        tGTIHeader header = tGTIHeader::Default();
        const tStreamBytes terrain = EncodeGTI(map, header);
        const std::vector<ZipEntryData> entries{{"hills.gti", terrain, 0}};
        return BuildZip(entries);
    }();
    return zip;
}

void BM_TerrainEntryWhole(benchmark::State& state) {
    ZipReader reader = ZipReader::OpenMemory(Package());
    for (auto _ : state) {
        TMap map;
        tGTIHeader header;
        const auto bytes = reader.Extract("hills.gti");
        if (!bytes || !DecodeGTI(*bytes, map, header)) state.SkipWithError("the terrain did not open");
        benchmark::DoNotOptimize(map.Heights.data());
    }
}
BENCHMARK(BM_TerrainEntryWhole)->Unit(benchmark::kMillisecond);

void BM_TerrainEntryInPieces(benchmark::State& state) {
    ZipReader reader = ZipReader::OpenMemory(Package());
    for (auto _ : state) {
        TMap grid, map;
        tGTIHeader header;
        GtiStreamDecoder decoder(grid);
        const bool read = reader.ReadPieces("hills.gti", [&](std::span<const std::uint8_t> piece) { decoder.Take(piece); });
        if (!read || !decoder.Finish(map, header)) state.SkipWithError("the terrain did not open");
        benchmark::DoNotOptimize(map.Heights.data());
    }
}
BENCHMARK(BM_TerrainEntryInPieces)->Unit(benchmark::kMillisecond);

}  // namespace
