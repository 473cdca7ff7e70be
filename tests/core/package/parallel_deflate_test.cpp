// Deflate in parallel blocks: one standard stream that inflates to the data, no larger than the stream
// zlib's level 9 gives in one go, and packages whose large entries unpack byte for byte.
#include "core/package/parallel_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <span>

#include "core/base/byte_list.h"
#include "core/base/file_io.h"
#include "core/package/zip_archive.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/heightbased_lighting.h"
#include "support/raw_inflate.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// The stream's data, which must fill no more than `size` bytes; empty when it is not one whole stream.
tByteList Inflate(std::span<const std::uint8_t> stream, std::size_t size) {
    const std::optional<tByteList> data = testing::InflateRaw(stream, size + 1);
    EXPECT_TRUE(data.has_value()) << "not one whole deflate stream, or bytes after its end";
    return data.value_or(tByteList{});
}

// A terrain file: what the packages' large entries hold.
tByteList TerrainFile(int size) {
    TMap map;
    map.SetSize(size, size);
    map.Clear();
    std::mt19937 random(static_cast<unsigned>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            map.Heights[map.Index(x, y)] = std::round(200 * std::sin(x * 0.05f) * std::cos(y * 0.07f)) + random() % 3;
            map.Light[map.Index(x, y)] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 0};
        }
    }
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header);
    return {file.begin(), file.end()};
}

enum class Ground { Hills, Flat, HillsInTheMiddle };

// A terrain of `size`² vertices as the editor saves it, lit with sun and sky or not.
tByteList Terrain(int size, Ground ground, bool lit) {
    TMap map;
    map.SetSize(size, size);
    map.Clear();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool hill = ground == Ground::Hills ||
                              (ground == Ground::HillsInTheMiddle && std::abs(x - size / 2) < size / 5 &&
                               std::abs(y - size / 2) < size / 5);
            map.Heights[map.Index(x, y)] = hill ? 200 * std::sin(x * 0.05f) * std::cos(y * 0.07f) + 100 : 0;
            map.Flags[map.Index(x, y)] = (x * 7 + y * 3) % 16 == 0 ? 6 : 5;
        }
    }
    if (lit) {
        tLightingSettings lighting;
        lighting.SunAndSky = true;
        UpdateLightmap(map, lighting);
    }
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header);
    return {file.begin(), file.end()};
}

tByteList Bytes(std::size_t size, const std::function<std::uint8_t(std::size_t, std::mt19937&)>& byte) {
    std::mt19937 random(7);
    tByteList bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = byte(i, random);
    return bytes;
}

// Runs of one of four values, up to `longest` bytes long: far more compressible than terrains.
tByteList Runs(std::size_t size, unsigned longest) {
    std::mt19937 random(3);
    tByteList bytes;
    while (bytes.size() < size) {
        bytes.insert(bytes.end(), 1 + random() % longest, static_cast<std::uint8_t>(random() % 4));
    }
    bytes.resize(size);
    return bytes;
}

TEST(ParallelDeflate, IsNoLargerThanZlibsLevel9InOneGoOverEveryKindOfData) {
    const struct {
        const char* Kind;
        tByteList Data;
    } cases[] = {
        {"lit hills", Terrain(600, Ground::Hills, true)},
        {"unlit hills", Terrain(600, Ground::Hills, false)},
        {"lit flat terrain", Terrain(600, Ground::Flat, true)},
        {"unlit flat terrain", Terrain(600, Ground::Flat, false)},
        {"hills in the middle of a flat terrain", Terrain(600, Ground::HillsInTheMiddle, true)},
        {"zeros", tByteList(3'000'000, 0)},
        {"runs", Runs(3'000'000, 600)},
        // Where libdeflate's stream and zlib's are about the same size.
        {"shorter runs", Runs(3'000'000, 120)},
        {"runs shorter still", Runs(3'000'000, 80)},
        {"random bytes", Bytes(3'000'000, [](std::size_t, std::mt19937& random) { return random(); })},
        {"random bytes and zeros in turn",
         Bytes(3'000'000, [](std::size_t i, std::mt19937& random) { return i % 400'000 < 200'000 ? random() : 0; })},
    };
    for (const auto& [kind, data] : cases) {
        const tDeflated whole = DeflateWhole(data);
        // Many joins, and one block per core.
        for (const std::size_t block : {std::size_t{256 * 1024}, std::size_t{0}}) {
            const tDeflated parallel = DeflateParallel(data, block);
            EXPECT_LE(parallel.Size(), whole.Size()) << kind << ", blocks of " << block;
            EXPECT_EQ(parallel.Crc, whole.Crc) << kind;
            EXPECT_EQ(Inflate(parallel.Joined(), data.size()), data) << kind << ", blocks of " << block;
        }
    }
}

// The bytes produced on demand, a stretch at a time, from whichever thread asks.
tProducedBytes ProducedFrom(const tByteList& data) {
    return {data.size(), [&data](std::size_t from, std::span<std::uint8_t> out) {
                ASSERT_LE(from + out.size(), data.size());
                std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), out.size(), out.begin());
            }};
}

TEST(ParallelDeflate, ProducedBytesGiveTheStreamOfTheSameBytesInMemory) {
    std::mt19937 random(3);
    const struct {
        const char* Kind;
        tByteList Data;
    } cases[] = {
        {"lit hills", Terrain(400, Ground::Hills, true)},
        {"flat terrain", Terrain(400, Ground::Flat, false)},
        {"runs", Runs(2'000'000, 100)},
        {"random bytes", Bytes(1'500'001, [](std::size_t, std::mt19937& random) { return random(); })},
        {"one byte", {42}},
        {"nothing", {}},
    };
    for (const auto& [kind, data] : cases) {
        const tProducedBytes produced = ProducedFrom(data);
        // zlib's stream in one go does not depend on how the data is handed to it.
        const tDeflated whole = DeflateWhole(data);
        const tDeflated wholeProduced = DeflateWhole(produced);
        EXPECT_EQ(wholeProduced.Joined(), whole.Joined()) << kind;
        EXPECT_EQ(wholeProduced.Crc, whole.Crc) << kind;
        for (const std::size_t block : {std::size_t{100'003}, std::size_t{0}}) {
            const tDeflated inMemory = DeflateParallel(data, block);
            const tDeflated parallel = DeflateParallel(produced, block);
            EXPECT_EQ(parallel.Joined(), inMemory.Joined()) << kind << ", blocks of " << block;
            EXPECT_EQ(parallel.Crc, inMemory.Crc) << kind;
            EXPECT_EQ(Inflate(parallel.Joined(), data.size()), data) << kind;
        }
    }
}

TEST(ParallelDeflate, InflatesToTheDataWithItsChecksumForEverySplit) {
    std::mt19937 random(1);
    tByteList noisy(3'000'017);
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<std::uint8_t>(i % 251 < 120 ? i % 7 : random());
    // Exactly two blocks, one byte more, many blocks, one per core, and data too small to split.
    for (const std::size_t block : {std::size_t{1'500'009}, std::size_t{1'500'008}, std::size_t{32768}, std::size_t{0},
                                    std::size_t{5'000'000}}) {
        const tDeflated deflated = DeflateParallel(noisy, block);
        EXPECT_EQ(Inflate(deflated.Joined(), noisy.size()), noisy) << block;
        EXPECT_EQ(deflated.Crc, crc32(0, noisy.data(), static_cast<uInt>(noisy.size()))) << block;
    }
    const tByteList empty;
    EXPECT_TRUE(Inflate(DeflateParallel(empty).Joined(), 0).empty());
}

TEST(ParallelDeflate, CostsAtMostAFewBytesPerJoinOverTheStreamDeflatedInOneGo) {
    const tByteList terrain = TerrainFile(400);
    constexpr std::size_t kBlock = 128 * 1024;
    const tDeflated parallel = DeflateParallel(terrain, kBlock);
    const tDeflated whole = DeflateWhole(terrain);
    const std::size_t joins = (terrain.size() + kBlock - 1) / kBlock - 1;
    EXPECT_LE(parallel.Size(), whole.Size() + 64 * joins);
    EXPECT_EQ(Inflate(parallel.Joined(), terrain.size()), terrain);
}

TEST(ParallelDeflate, PackagesKeepTheirEntriesNamesOrderAndDates) {
    const tByteList terrain = TerrainFile(740);  // above the size that is deflated in parallel
    const tByteList small{'w', 'o', 'r', 'l', 'd'};
    const std::vector<ZipEntryData> entries{{"w_map.bin", small, 1'000'000'000},
                                            {"map.gti", terrain, 1'100'000'000},
                                            {"map.gmm", small, 1'200'000'000}};
    const tByteList zip = BuildZip(entries);
    ZipReader reader = ZipReader::OpenMemory(zip);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Names(), (std::vector<std::string>{"w_map.bin", "map.gti", "map.gmm"}));
    EXPECT_EQ(reader.Extract("map.gti"), terrain);
    EXPECT_EQ(reader.Extract("w_map.bin"), small);
    // DOS dates keep even seconds.
    EXPECT_NEAR(static_cast<double>(reader.Modified(1)), 1'100'000'000, 2);
    // The archive is sound for other programs too.
    testing::TempFolder folder;
    WriteWholeFile(folder / "map.gck", zip);
    const std::string command = "unzip -tqq '" + (folder / "map.gck").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ParallelDeflate, AProducedEntryGivesTheArchiveOfTheSameBytesInMemory) {
    // Above and below the size from which entries are deflated in parallel.
    for (const int side : {740, 64}) {
        const tByteList terrain = TerrainFile(side);
        const tByteList small{'w', 'o', 'r', 'l', 'd'};
        const tProducedBytes produced = ProducedFrom(terrain);
        const tByteList inMemory = BuildZip(std::vector<ZipEntryData>{
            {"w_map.bin", small, 1'000'000'000}, {"map.gti", terrain, 1'100'000'000}, {"map.gmm", small, 1'200'000'000}});
        const tByteList zip = BuildZip(std::vector<ZipEntryData>{{"w_map.bin", small, 1'000'000'000},
                                                                 {"map.gti", {}, 1'100'000'000, {}, &produced},
                                                                 {"map.gmm", small, 1'200'000'000}});
        EXPECT_EQ(zip, inMemory) << side;
        ZipReader reader = ZipReader::OpenMemory(zip);
        EXPECT_EQ(reader.Extract("map.gti"), terrain) << side;
    }
}

}  // namespace
}  // namespace quarnel
