// Deflate in parallel blocks: one standard stream that inflates to the data, hardly larger than the
// stream deflated in one go, and packages whose large entries unpack byte for byte.
#include "core/package/parallel_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "core/base/file_io.h"
#include "core/package/zip_archive.h"
#include "core/terrain/gti_file.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

tByteList Inflate(const tByteList& stream, std::size_t size) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    tByteList out(size + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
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
    return EncodeGTI(map, header);
}

TEST(ParallelDeflate, InflatesToTheDataWithItsChecksumForEverySplit) {
    std::mt19937 random(1);
    tByteList noisy(3'000'017);
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<std::uint8_t>(i % 251 < 120 ? i % 7 : random());
    // Exactly two blocks, one byte more, many blocks, one per core, and data too small to split.
    for (const std::size_t block : {std::size_t{1'500'009}, std::size_t{1'500'008}, std::size_t{32768}, std::size_t{0},
                                    std::size_t{5'000'000}}) {
        const tDeflated deflated = DeflateParallel(noisy, block);
        EXPECT_EQ(Inflate(deflated.Bytes, noisy.size()), noisy) << block;
        EXPECT_EQ(deflated.Crc, crc32(0, noisy.data(), static_cast<uInt>(noisy.size()))) << block;
    }
    const tByteList empty;
    EXPECT_TRUE(Inflate(DeflateParallel(empty).Bytes, 0).empty());
}

TEST(ParallelDeflate, CostsAtMostAFewBytesPerJoinOverTheStreamDeflatedInOneGo) {
    const tByteList terrain = TerrainFile(400);
    constexpr std::size_t kBlock = 128 * 1024;
    const tDeflated parallel = DeflateParallel(terrain, kBlock);
    const tDeflated whole = DeflateWhole(terrain);
    const std::size_t joins = (terrain.size() + kBlock - 1) / kBlock - 1;
    EXPECT_LE(parallel.Bytes.size(), whole.Bytes.size() + 64 * joins);
    EXPECT_EQ(Inflate(parallel.Bytes, terrain.size()), terrain);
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

}  // namespace
}  // namespace quarnel
