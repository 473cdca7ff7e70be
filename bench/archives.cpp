// The game archive reader's hot paths: unpacking a large entry and indexing a large archive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/base/file_io.h"
#include "core/game/game_files.h"
#include "core/game/lzss.h"
#include "core/platform/prompter.h"

namespace {

using namespace quarnel;
namespace fs = std::filesystem;

constexpr std::size_t kEntrySize = 16 * 1024 * 1024;

// Packed data as a game tool writes it for repetitive content: per flag byte two literals and six
// references of various lengths and distances, until 16 MiB of output are described.
tByteList CompressibleEntry() {
    std::mt19937 random(42);
    tByteList packed;
    std::size_t produced = 0;
    while (produced < kEntrySize) {
        packed.push_back(0x81);  // literal, six references, literal
        for (int slot = 0; slot < 8; ++slot) {
            if (slot == 0 || slot == 7) {
                packed.push_back(static_cast<std::uint8_t>('a' + random() % 26));
                produced += 1;
                continue;
            }
            const std::size_t length = 3 + random() % 16;
            const std::size_t distance = 1 + random() % (slot < 3 ? 16 : 4000);
            const std::size_t position = (kLzssWindowStart + produced - distance) & 0xFFF;
            packed.push_back(static_cast<std::uint8_t>(position & 0xFF));
            packed.push_back(static_cast<std::uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
            produced += length;
        }
    }
    return packed;
}

void BM_DecompressSixteenMiB(benchmark::State& state) {
    const tByteList packed = CompressibleEntry();
    for (auto _ : state) {
        tByteList out = Decompress(packed, kEntrySize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
    state.counters["packed_MiB"] = static_cast<double>(packed.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecompressSixteenMiB)->Unit(benchmark::kMillisecond);

// A game folder whose one archive holds `count` small stored entries with names like a game's.
fs::path GameWithArchive(std::size_t count) {
    const fs::path game = fs::temp_directory_path() / ("quarnel-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(game / "bin");
    ByteWriter out;
    out.U32(0x6608F101);
    out.U32(0);
    for (std::size_t i = 0; i < count; ++i) out.Text("0123456789abcdef" "data");
    out.PatchU32(4, static_cast<std::uint32_t>(out.Position()));
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "models\\object_" + std::to_string(i) + "_texture.tga";
        out.U32(20);
        out.U32(4);
        out.U32(0);
        out.U32(static_cast<std::uint32_t>(8 + 20 * i));
        out.U8(0);
        out.U8(static_cast<std::uint8_t>(name.size() + 1));
        out.CStr(name);
    }
    WriteWholeFile(game / "bin" / "big.gzp", out.View());
    return game;
}

void BM_IndexTenThousandEntries(benchmark::State& state) {
    const fs::path folder = GameWithArchive(10000);
    GameFiles game;
    game.GameFolder = folder.string() + "/";
    NullPrompter prompter;
    for (auto _ : state) {
        game.IndexArchives(prompter);
        benchmark::DoNotOptimize(game.GzpIndex().data());
    }
    state.counters["entries"] = static_cast<double>(game.GzpIndex().size());
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_IndexTenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace
