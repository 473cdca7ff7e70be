/*
 * Checks the terrain file format in both directions: a 96-byte header, then runs of vertices,
 * where a control byte below 128 announces records and a higher one stands for absent vertices.
 * Encoded grids are compared with a plain vertex-by-vertex encoder kept here as the reference.
 * Decoding is checked for the grid, the header and the notifications it leaves, first with whole
 * files and then with the same files in pieces. Fixed random seeds make a failure repeatable.
 */
#include "core/terrain/gti_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/base/file_io.h"
#include "core/terrain/gti_file_image.h"
#include "support/cleared_grid.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// A file image built field by field: the default header with the given size, then the stream bytes.
tByteList GtiImage(std::int32_t sizeX, std::int32_t sizeY, const tByteList& stream, std::uint16_t version = 3) {
    tGTIHeader header = tGTIHeader::Default();
    // The sizes are not checked and need not fit the stream, so the same helper builds images that
    // the decoder has to refuse.
    header.SetSizeX(sizeX);
    header.SetSizeY(sizeY);
    header.SetVersion(version);
    ByteWriter bytes(tGTIHeader::kSize + stream.size());
    bytes.Bytes(header.Bytes);
    bytes.Bytes(stream);
    return bytes.Take();
}

// A record is 8 bytes: the height as a float, the flags and three colour bytes. The light's fourth
// byte is not stored. The optional ninth byte, 0xEE, is filler that a decoder must skip.
void AppendRecord(tByteList& stream, float height, std::uint8_t flags, tLightColor light, bool nineBytes = false) {
    ByteWriter writer;
    writer.F32(height);
    writer.U8(flags);
    writer.U8(light.Red);
    writer.U8(light.Green);
    writer.U8(light.Blue);
    if (nineBytes) writer.U8(0xEE);
    const tByteList record = writer.Take();
    stream.insert(stream.end(), record.begin(), record.end());
}

// Heights, light and flags at random, a quarter of the cells holes, so that absent runs occur.
TMap RandomMap(std::mt19937& random, int sizeX, int sizeY) {
    TMap map = testing::ClearedGrid(sizeX, sizeY);
    std::uniform_real_distribution<float> height(-100.0f, 900.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        map.Heights[i] = height(random);
        map.Light[i] = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)), 0};
        const int flags = byte(random);
        // 64 of 256 draws make a hole. Only the triangle bits are cleared, so holes keep random
        // upper bits, which must not make a vertex present.
        map.Flags[i] = static_cast<std::uint8_t>(byte(random) < 64 ? flags & ~kTriangleBits : flags);
    }
    map.XOffset = 12.5f;
    map.YOffset = -7.25f;
    map.Stretch = 33;
    return map;
}

// The control bytes of a stream of 8-byte records, in order.
std::vector<int> ControlBytes(std::span<const std::uint8_t> file) {
    std::vector<int> controls;
    for (std::size_t at = tGTIHeader::kSize; at < file.size();) {
        const int c = file[at];
        controls.push_back(c);
        // A control byte c below 128 is followed by c + 1 records, so 3 moves on by 33 bytes. A
        // byte from 128 up stands alone. With nine-byte records this would land inside a record
        // and read data as control bytes.
        at += 1 + (c < 128 ? (c + 1) * 8 : 0);
    }
    return controls;
}

// The encoder as the format describes it, vertex by vertex, to check the fast one against.
tByteList ReferenceStream(const TMap& map, Features features) {
    tByteList stream;
    std::size_t i = 0;
    const std::size_t count = map.VertexCount();
    // The stream runs row by row, so an index is split into column and row: at width 300, index
    // 601 is vertex (1, 2).
    const auto present = [&](std::size_t index) {
        return VertexPresent(map, static_cast<int>(index % static_cast<std::size_t>(map.SizeX)),
                             static_cast<int>(index / static_cast<std::size_t>(map.SizeX)), features);
    };
    while (i < count) {
        const bool kind = present(i);
        // A run stops at 128 because the control byte has to tell both kinds apart: n - 1 covers 0
        // to 127 for present vertices, and 256 - n covers 255 down to 128 for absent ones.
        std::size_t n = 0;
        while (i + n < count && n < 128 && present(i + n) == kind) ++n;
        if (kind) {
            stream.push_back(static_cast<std::uint8_t>(n - 1));
            for (std::size_t k = i; k < i + n; ++k) AppendRecord(stream, map.Heights[k], map.Flags[k], map.Light[k]);
        } else {
            stream.push_back(static_cast<std::uint8_t>(256 - n));
        }
        i += n;
    }
    return stream;
}

TEST(GtiFile, EncodesAGridWithoutTrianglesAsAbsentRunsOnly) {
    TMap map = testing::ClearedGrid(2, 2);
    std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0xF8});  // high bits do not make a vertex present
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header);
    ASSERT_EQ(file.size(), 97u);
    // Four absent vertices make one run, 256 - 4, and no records, so one byte follows the 96 of
    // the header.
    EXPECT_EQ(file.back(), 252);
}

TEST(GtiFile, CutsRunsAtChangesOfPresenceAndAt128Vertices) {
    // 100 x 2 without triangles: one absent stretch of 200 vertices.
    TMap empty = testing::ClearedGrid(100, 2);
    std::fill(empty.Flags.begin(), empty.Flags.end(), std::uint8_t{0});
    tGTIHeader header = tGTIHeader::Default();
    // 200 is 128 + 72, and 256 - 72 is 184.
    EXPECT_EQ(ControlBytes(EncodeGTI(empty, header)), (std::vector<int>{128, 184}));

    // 300 x 3 with triangles only in the first 128 cells of the last row: 600 absent vertices, then the
    // 129 vertices those cells touch, then 171 absent ones.
    TMap map = testing::ClearedGrid(300, 3);
    std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0});
    for (int x = 0; x < 128; ++x) map.Flags[map.Index(x, 2)] = 1;
    // 600 absent vertices are four runs of 128 and one of 88, written as 168. The 129 present ones
    // are a run of 128 and a run of 1, written as 127 and 0, with their records after them. The
    // 171 absent ones are 128 + 43, written as 128 and 213.
    EXPECT_EQ(ControlBytes(EncodeGTI(map, header)), (std::vector<int>{128, 128, 128, 128, 168, 127, 0, 128, 213}));
}

TEST(GtiFile, FastEncoderWritesTheSameBytesAsTheVertexByVertexRule) {
    std::mt19937 random(7);
    for (const Features features : {Features::Full, Features::Lite}) {
        // The sizes include an empty grid, a single vertex, single rows and columns, and rows of
        // 130 vertices, which are longer than a run can be.
        for (const auto& [sizeX, sizeY] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 7}, {130, 5}, {61, 64}}) {
            const TMap map = RandomMap(random, sizeX, sizeY);
            tGTIHeader header = tGTIHeader::Default();
            const tStreamBytes file = EncodeGTI(map, header, features);
            const tByteList expected = ReferenceStream(map, features);
            ASSERT_EQ(tByteList(file.begin() + tGTIHeader::kSize, file.end()), expected)
                << sizeX << " x " << sizeY << (IsLite(features) ? " lite" : " full");
            // The range starts at these values, and an empty grid leaves them in the header
            // unchanged.
            float low = 1e20f, high = -1e20f;
            for (const float h : map.Heights) {
                if (h < low) low = h;
                if (h > high) high = h;
            }
            EXPECT_EQ(header.MinHeight(), low);
            EXPECT_EQ(header.MaxHeight(), high);
            // At worst a vertex costs its 8-byte record and a control byte of its own, which gives
            // the bound of 9 bytes per vertex.
            EXPECT_LE(file.size(), tGTIHeader::kSize + 9 * map.VertexCount());
        }
    }
}

// Grids large enough to be encoded in several bands on several threads, each with its holes laid out so
// that stretches of equal presence and runs of 128 cross the bands' edges at every phase.
struct LargeGrid {
    const char* Kind;
    TMap Map;
};

std::vector<LargeGrid> LargeGrids() {
    std::mt19937 random(11);
    std::vector<LargeGrid> grids;
    // Setting bit 1 on the other cells makes sure that they have a triangle, whatever flags were
    // drawn. A hole does not always mean an absent vertex, because neighbouring cells may still
    // use it.
    const auto add = [&](const char* kind, int sizeX, int sizeY, const std::function<bool(std::size_t)>& hole) {
        TMap map = RandomMap(random, sizeX, sizeY);
        for (std::size_t i = 0; i < map.VertexCount(); ++i) {
            map.Flags[i] = static_cast<std::uint8_t>(hole(i) ? map.Flags[i] & ~kTriangleBits : map.Flags[i] | 1);
        }
        grids.push_back({kind, std::move(map)});
    };
    add("no holes", 301, 401, [](std::size_t) { return false; });
    add("all holes", 4096, 17, [](std::size_t) { return true; });
    // The holes are drawn from the generator that also fills the grids, so adding, removing or
    // moving a grid changes the random content of those after it.
    add("holes at random", 257, 300, [&](std::size_t) { return random() % 4 == 0; });
    // The grid has 94208 vertices, so there are two stretches of holes, at 0 to 1000 and at 70001
    // to 71001.
    add("long stretches of odd lengths", 4096, 23, [](std::size_t i) { return i % 70001 < 1001; });
    add("a hole every 129 vertices", 333, 250, [](std::size_t i) { return i % 129 == 0; });
    add("narrow and tall", 9, 4096, [](std::size_t i) { return i % 5000 < 300; });
    add("one flagged cell per row", 777, 99, [](std::size_t i) { return i % 777 != 400; });
    // Damaged values: heights that are not numbers or infinite, both zeros, high flag bits, a fourth light byte.
    TMap damaged = RandomMap(random, 640, 129);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -0.0f, 0.0f, std::numeric_limits<float>::denorm_min()};
    for (std::size_t i = 0; i < damaged.VertexCount(); ++i) {
        if (i % 3 == 0) damaged.Heights[i] = odd[i % 6];
        // Neither encoder stores this byte, so filling it must leave the stream as it would be
        // without it.
        damaged.Light[i].Reserved = static_cast<std::uint8_t>(i);
        damaged.Flags[i] |= 0xF8;
    }
    grids.push_back({"damaged values", std::move(damaged)});
    return grids;
}

TEST(GtiFile, LargeGridsEncodeOnEveryCoreToTheBytesOfTheVertexByVertexRule) {
    for (const LargeGrid& grid : LargeGrids()) {
        for (const Features features : {Features::Full, Features::Lite}) {
            tGTIHeader header = tGTIHeader::Default();
            const tStreamBytes file = EncodeGTI(grid.Map, header, features);
            ASSERT_GE(file.size(), tGTIHeader::kSize);
            ASSERT_EQ(tByteList(file.begin() + tGTIHeader::kSize, file.end()), ReferenceStream(grid.Map, features))
                << grid.Kind << (IsLite(features) ? " lite" : " full");
            float low = 1e20f, high = -1e20f;
            for (const float h : grid.Map.Heights) {
                if (h < low) low = h;
                if (h > high) high = h;
            }
            // The bits are compared rather than the floats because -0 equals +0, and a wrong
            // choice between them would pass unseen.
            EXPECT_EQ(header.U32(16), std::bit_cast<std::uint32_t>(low)) << grid.Kind;
            EXPECT_EQ(header.U32(20), std::bit_cast<std::uint32_t>(high)) << grid.Kind;
        }
    }
}

TEST(GtiFile, OfTwoZerosTheFirstInIndexOrderIsTheHeightRangeWhicheverBandHoldsIt) {
    for (const bool negativeFirst : {true, false}) {
        TMap map = testing::ClearedGrid(300, 400);
        std::fill(map.Heights.begin(), map.Heights.end(), 5.0f);
        // The two zeros sit at indices 100 and 119900, near both ends of the grid. They compare
        // equal, so joining the ranges of several bands has to prefer the earlier band, not the
        // one that finishes first. Only the sign bit, 0x80000000, shows which zero was kept.
        map.Heights[100] = negativeFirst ? -0.0f : 0.0f;
        map.Heights[map.VertexCount() - 100] = negativeFirst ? 0.0f : -0.0f;
        tGTIHeader header = tGTIHeader::Default();
        EncodeGTI(map, header);
        EXPECT_EQ(header.U32(16), negativeFirst ? 0x80000000u : 0u);
        // With all other heights at -5 the zeros become the highest values, which puts the same
        // question to the maximum.
        std::fill(map.Heights.begin(), map.Heights.end(), -5.0f);
        map.Heights[100] = negativeFirst ? -0.0f : 0.0f;
        map.Heights[map.VertexCount() - 100] = negativeFirst ? 0.0f : -0.0f;
        EncodeGTI(map, header);
        EXPECT_EQ(header.U32(20), negativeFirst ? 0x80000000u : 0u);
    }
}

TEST(GtiFile, AnyStretchOfTheImageIsWrittenAloneAsTheWholeImageHoldsIt) {
    std::mt19937 random(5);
    for (const LargeGrid& grid : LargeGrids()) {
        tGTIHeader header = tGTIHeader::Default();
        const GtiImageWriter image(grid.Map, header);
        // The writer knows the full size before it has written a byte, so the caller can provide
        // the buffer.
        tStreamBytes whole(image.Size());
        image.WriteAll(whole);
        ASSERT_EQ(whole, EncodeGTI(grid.Map, header)) << grid.Kind;
        // Pieces of every length from nothing to a large part, one after another from the start: within the
        // header, across its end, within one band and across several.
        std::size_t from = 0;
        while (from < whole.size()) {
            // A third of the draws stay under 200 bytes, to cut through the header and through
            // single records. A length of 0 is possible and must write nothing; the loop then
            // simply draws again from the same position.
            const std::size_t length = std::min<std::size_t>(whole.size() - from, random() % 3 == 0 ? random() % 200 : random() % 200'000);
            tStreamBytes piece(length);
            image.Write(from, piece);
            ASSERT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + static_cast<std::ptrdiff_t>(from)))
                << grid.Kind << ", bytes " << from << " + " << length;
            from += length;
        }
        tStreamBytes past(2);
        // Two bytes starting at the last one would reach one byte past the end, which has to throw
        // instead of writing a shorter piece.
        EXPECT_THROW(image.Write(whole.size() - 1, past), std::out_of_range) << grid.Kind;
    }
}

TEST(GtiFile, SecondBuildConfigurationWritesVerticesOnNoTriangleAsAbsent) {
    // Cell triangle 1 is (P01, P00, P10): P11 lies on the flagged cell but on none of its triangles.
    TMap map = testing::ClearedGrid(2, 2);
    map.Flags = {1, 0, 0, 0};
    tGTIHeader header = tGTIHeader::Default();
    // In the full configuration, lying on a flagged cell is enough, so 3 announces all four
    // vertices. In the lite one, 2 announces three records and 255 leaves out P11.
    EXPECT_EQ(ControlBytes(EncodeGTI(map, header, Features::Full)), (std::vector<int>{3}));
    EXPECT_EQ(ControlBytes(EncodeGTI(map, header, Features::Lite)), (std::vector<int>{2, 255}));
}

TEST(GtiFile, SecondBuildConfigurationKeepsTheFlagsOfACellWhoseFirstCornerIsUnused) {
    // Triangle 2 is (P10, P01, P11): P00 carries the cell's flags without being used by it.
    TMap map = testing::ClearedGrid(2, 2);
    map.Flags = {2, 0, 0, 0};
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header, Features::Lite);
    // All four vertices must be written. If P00 were left out as unused, the cell's flags would go
    // with it, and the triangle would be gone after reading.
    EXPECT_EQ(ControlBytes(file), (std::vector<int>{3}));
    TMap read;
    ASSERT_TRUE(DecodeGTI(file, read, header));
    EXPECT_EQ(read.Flags[0], 2);
}

TEST(GtiFile, EncodingRefreshesTheHeaderFromTheGridAndKeepsTheOtherFields) {
    TMap map = testing::ClearedGrid(3, 2);
    map.Heights = {5, -3, 7, 2, 2, 1};
    map.XOffset = 1.5f;
    map.YOffset = -2.5f;
    map.Stretch = 12;
    tGTIHeader header = tGTIHeader::Default();
    // The grid has no counterpart for the fields at 4, 56 and 95, so they must come through
    // encoding as they were set. Version 7 is different: it has to become 3, because the records
    // are written with 8 bytes.
    header.SetU32(4, 0xDEADBEEF);
    header.SetF32(56, 3.25f);
    header.Bytes[95] = 0x42;
    header.SetVersion(7);
    const tStreamBytes file = EncodeGTI(map, header);
    EXPECT_EQ(header.MinHeight(), -3.0f);
    EXPECT_EQ(header.MaxHeight(), 7.0f);
    EXPECT_EQ(header.XOffset(), 1.5f);
    EXPECT_EQ(header.YOffset(), -2.5f);
    EXPECT_EQ(header.Stretch(), 12.0f);
    EXPECT_EQ(header.SizeX(), 3);
    EXPECT_EQ(header.SizeY(), 2);
    EXPECT_EQ(header.Version(), 3);
    EXPECT_EQ(header.U32(4), 0xDEADBEEFu);
    EXPECT_EQ(header.F32(56), 3.25f);
    // The header object and the first 96 bytes of the image must agree, so the caller holds
    // exactly what was encoded.
    EXPECT_TRUE(std::equal(header.Bytes.begin(), header.Bytes.end(), file.begin()));
    // All six vertices are present and fit in one run: one control byte and 48 bytes of records.
    EXPECT_EQ(file.size(), 96u + 1 + 6 * 8);
}

TEST(GtiFile, HeightRangeIsTheFirstLowestAndHighestInIndexOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected values are bit patterns, since -0 and +0 compare equal as floats. 0x60AD78EC
    // and 0xE0AD78EC are 1e20 and -1e20, where the scan starts. Four heights of 3e38 are not below
    // 1e20, so the minimum stays at its start, while the maximum becomes 3e38.
    const struct {
        std::vector<float> Heights;
        std::uint32_t MinBits, MaxBits;
    } cases[] = {
        // Of +0 and -0 the one met first is kept, wherever the lanes of the scan put them.
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 0.0f, -0.0f, 4}, 0x00000000, 0x40800000},
        {{3, 3, -0.0f, 3, 3, 3, 3, 3, 3, 0.0f, 0.0f, 4, 1}, 0x80000000, 0x40800000},
        {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -0.0f, 0.0f}, 0xBF800000, 0x80000000},
        // NaN never compares lower or higher; values beyond the start of the scan are not found.
        {{nan, 2, nan, nan, nan, nan, nan, nan, nan, 1}, 0x3F800000, 0x40000000},
        {{3e38f, 3e38f, 3e38f, 3e38f}, 0x60AD78EC, 0x7F61B1E6},
        {{nan, nan}, 0x60AD78EC, 0xE0AD78EC},
    };
    for (const auto& c : cases) {
        TMap map = testing::ClearedGrid(static_cast<int>(c.Heights.size()), 1);
        map.Heights = c.Heights;
        tGTIHeader header = tGTIHeader::Default();
        EncodeGTI(map, header);
        EXPECT_EQ(header.U32(16), c.MinBits) << c.Heights.size();
        EXPECT_EQ(header.U32(20), c.MaxBits) << c.Heights.size();
    }
}

TEST(GtiFile, DefaultHeaderHoldsTheValuesOfANewTerrain) {
    const tGTIHeader header = tGTIHeader::Default();
    EXPECT_EQ(header.Signature(), 0x94965003u);
    EXPECT_EQ(header.MinHeight(), -40.0f);
    EXPECT_EQ(header.MaxHeight(), 1000.0f);
    EXPECT_EQ(header.F32(36), 0.5f);
    EXPECT_EQ(header.F32(40), 0.5f);
    EXPECT_EQ(header.F32(44), 0.000125f);
    EXPECT_EQ(header.F32(48), 0.000125f);
    EXPECT_EQ(header.Version(), 3);
    EXPECT_EQ(header.Bytes[54], 1);
    EXPECT_EQ(header.Bytes[55], 0);
    EXPECT_EQ(header.F32(56), 0.0f);
    EXPECT_EQ(header.F32(60), 1.0f);
    // The text field fills the last 32 bytes, 7 letters and 25 zeros. Building the string from the
    // whole range also compares the bytes behind the text.
    EXPECT_EQ(std::string(header.Bytes.begin() + 64, header.Bytes.end()), std::string("useless") + std::string(25, '\0'));
}

TEST(GtiFile, DecodesRecordsAndAbsentRunsAndTellsTheDisplays) {
    // The control byte 1 announces two records, which fill the lower row of the 2 by 2 grid.
    tByteList stream{1};
    AppendRecord(stream, 10.5f, 0x85, {1, 2, 3, 0});
    AppendRecord(stream, -2.0f, 6, {4, 5, 6, 0});
    stream.push_back(254);  // two absent vertices
    tByteList file = GtiImage(2, 2, stream);
    tGTIHeader written;
    std::copy_n(file.begin(), 96, written.Bytes.begin());
    written.SetXOffset(100);
    written.SetYOffset(200);
    written.SetStretch(25);
    // The range in the header deliberately differs from the stored heights, 10.5 and -2. This
    // shows that absent vertices and the range notification take their values from the header, not
    // from the records.
    written.SetMinHeight(-7);
    written.SetMaxHeight(11);
    std::copy(written.Bytes.begin(), written.Bytes.end(), file.begin());
    file.push_back(0x99);  // bytes after the last vertex are ignored

    TMap map;
    tGTIHeader header;
    std::vector<std::string> events;
    GtiNotifications notify;
    // The callback reads the header at the time of the call, so the text "header 2" proves that
    // the new header is already in place when the displays are told.
    notify.HeaderChanged = [&] { events.push_back("header " + std::to_string(header.SizeX())); };
    notify.HeightRangeChanged = [&](float low, float high) {
        events.push_back("range " + std::to_string(int(low)) + " " + std::to_string(int(high)));
    };
    ASSERT_TRUE(DecodeGTI(file, map, header, notify));
    EXPECT_EQ(events, (std::vector<std::string>{"header 2", "range -7 11"}));
    EXPECT_EQ(header, written);
    EXPECT_EQ(map.SizeX, 2);
    EXPECT_EQ(map.SizeY, 2);
    EXPECT_EQ(map.XOffset, 100.0f);
    EXPECT_EQ(map.YOffset, 200.0f);
    EXPECT_EQ(map.Stretch, 25.0f);
    // Absent vertices come back at the header's minimum, -7, with no flags and in magenta.
    EXPECT_EQ(map.Heights, (std::vector<float>{10.5f, -2.0f, -7.0f, -7.0f}));
    EXPECT_EQ(map.Flags, (std::vector<std::uint8_t>{0x85, 6, 0, 0}));
    EXPECT_EQ(map.Light, (std::vector<tLightColor>{{1, 2, 3, 0}, {4, 5, 6, 0}, {255, 0, 255, 0}, {255, 0, 255, 0}}));
}

TEST(GtiFile, ReadsVersion7RecordsOfNineBytesAndSavesThemWithEight) {
    tByteList stream{3};
    for (int k = 0; k < 4; ++k) AppendRecord(stream, float(k), 5, {std::uint8_t(k), 9, 9, 0}, true);
    TMap map;
    tGTIHeader header;
    ASSERT_TRUE(DecodeGTI(GtiImage(2, 2, stream, 7), map, header));
    // The version is already 3 after reading, which matches what a later save writes: 129 bytes
    // here, where the nine-byte form took 133.
    EXPECT_EQ(header.Version(), 3);
    EXPECT_EQ(map.Heights, (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(map.Light[3], (tLightColor{3, 9, 9, 0}));
    const tStreamBytes saved = EncodeGTI(map, header);
    EXPECT_EQ(saved.size(), 96u + 1 + 4 * 8);
    TMap again;
    tGTIHeader againHeader;
    ASSERT_TRUE(DecodeGTI(saved, again, againHeader));
    EXPECT_EQ(again.Heights, map.Heights);
    EXPECT_EQ(again.Light, map.Light);
}

TEST(GtiFile, RefusesBadHeadersAndShortFilesWithoutChangingAnything) {
    tByteList stream{3};
    for (int k = 0; k < 4; ++k) AppendRecord(stream, float(k), 5, {1, 1, 1, 0});
    // The good image has 129 bytes: the header, one control byte and four records. The refused
    // cases are derived from it or from its stream.
    const tByteList good = GtiImage(2, 2, stream);
    struct Case {
        const char* What;
        tByteList File;
    };
    std::vector<Case> cases = {
        {"SizeX 1", GtiImage(1, 2, stream)},
        {"SizeY 1", GtiImage(2, 1, stream)},
        {"SizeX 4097", GtiImage(4097, 2, stream)},
        {"SizeY 4097", GtiImage(2, 4097, stream)},
        {"negative size", GtiImage(-5, 2, stream)},
        {"empty", {}},
        {"header only", tByteList(good.begin(), good.begin() + 96)},
        {"95 bytes", tByteList(good.begin(), good.begin() + 95)},
    };
    tByteList wrongSignature = good;
    // The signature is stored with its lowest byte first, so this changes the top byte from 0x94
    // to 0x95.
    wrongSignature[3] = 0x95;
    cases.push_back({"signature", wrongSignature});
    // Every cut through the stream leaves records or control bytes missing.
    for (std::size_t length = 97; length < good.size(); ++length) {
        cases.push_back({"cut stream", tByteList(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    // Absent runs need one byte per 128 vertices: a 4096 x 4096 header with a few bytes is refused too.
    cases.push_back({"huge size, tiny stream", GtiImage(4096, 4096, {128, 128, 128})});

    for (const auto& c : cases) {
        TMap map = testing::ClearedGrid(3, 3);
        // The height 77 and the header byte 9 are marks: a grid or header that was cleared and
        // rebuilt would lose them, even at the same size.
        map.Heights[4] = 77;
        const TMap before = map;
        tGTIHeader header = tGTIHeader::Default();
        header.Bytes[70] = 9;
        const tGTIHeader headerBefore = header;
        bool told = false;
        GtiNotifications notify{[&] { told = true; }, [&](float, float) { told = true; }};
        EXPECT_FALSE(DecodeGTI(c.File, map, header, notify)) << c.What << " " << c.File.size();
        EXPECT_EQ(map.Heights, before.Heights) << c.What;
        EXPECT_EQ(map.SizeX, 3) << c.What;
        EXPECT_EQ(header, headerBefore) << c.What;
        EXPECT_FALSE(told) << c.What;
    }
}

TEST(GtiFile, RefusesARunThatPassesTheLastVertexKeepingWhatWasRead) {
    struct Case {
        const char* What;
        tByteList Stream;
        std::vector<float> Heights;
    };
    tByteList presentOverrun{254, 2};  // two absent vertices, then three present ones for the two left
    for (int k = 0; k < 3; ++k) AppendRecord(presentOverrun, float(k + 1), 5, {1, 1, 1, 0});
    tByteList absentOverrun{1};
    AppendRecord(absentOverrun, 8, 5, {});
    AppendRecord(absentOverrun, 9, 5, {});
    absentOverrun.push_back(253);  // three absent vertices for the two left
    const std::vector<Case> cases = {
        {"present run", presentOverrun, {-40, -40, 1, 2}},
        // Only the records up to the last vertex need to be in the file.
        {"present run cut after the last vertex", tByteList(presentOverrun.begin(), presentOverrun.end() - 8),
         {-40, -40, 1, 2}},
        {"absent run", absentOverrun, {8, 9, -40, -40}},
    };
    // In the first case 254 covers two vertices and 2 announces three more. The records with 1 and
    // 2 fill the grid, and the third has no place. In the last case 253 covers three vertices, of
    // which two are left, and these are set to the minimum of -40.
    for (const auto& c : cases) {
        TMap map = testing::ClearedGrid(5, 5);
        tGTIHeader header;
        int headerChanges = 0;
        bool rangeTold = false;
        GtiNotifications notify{[&] { ++headerChanges; }, [&](float, float) { rangeTold = true; }};
        EXPECT_FALSE(DecodeGTI(GtiImage(2, 2, c.Stream), map, header, notify)) << c.What;
        EXPECT_EQ(map.SizeX, 2) << c.What;
        EXPECT_EQ(map.Heights, c.Heights) << c.What;
        // Unlike a bad header or a short file, an overrun is found after the header was taken and
        // the grid resized. The header has therefore been replaced and announced once, although
        // the answer is false, and the range is never announced.
        EXPECT_EQ(header.SizeX(), 2) << c.What;
        EXPECT_EQ(headerChanges, 1) << c.What;
        EXPECT_FALSE(rangeTold) << c.What;
        EXPECT_EQ(map.Stretch, 40.0f) << c.What;  // the grid's own fields are taken only on success
    }
}

TEST(GtiFile, SurvivesEncodeDecodeEncodeExceptForAbsentVertices) {
    std::mt19937 random(11);
    for (const Features features : {Features::Full, Features::Lite}) {
        TMap map = RandomMap(random, 37, 23);
        // The lowest vertex is present, so absent ones come back at the true minimum.
        map.Flags[0] = 5;
        map.Heights[0] = -500;
        tGTIHeader header = tGTIHeader::Default();
        header.SetU32(4, 0x01020304);
        const tStreamBytes first = EncodeGTI(map, header, features);
        TMap read;
        tGTIHeader readHeader;
        ASSERT_TRUE(DecodeGTI(first, read, readHeader));
        EXPECT_EQ(readHeader.U32(4), 0x01020304u);
        EXPECT_EQ(read.XOffset, map.XOffset);
        EXPECT_EQ(read.YOffset, map.YOffset);
        EXPECT_EQ(read.Stretch, map.Stretch);
        for (int y = 0; y < map.SizeY; ++y) {
            for (int x = 0; x < map.SizeX; ++x) {
                const std::size_t i = map.Index(x, y);
                if (VertexPresent(map, x, y, features)) {
                    ASSERT_EQ(read.Heights[i], map.Heights[i]);
                    ASSERT_EQ(read.Flags[i], map.Flags[i]);
                    ASSERT_EQ(read.Light[i], (tLightColor{map.Light[i].Red, map.Light[i].Green, map.Light[i].Blue, 0}));
                } else {
                    // An absent vertex stores nothing, so its height, its light and even its upper
                    // flag bits are lost and come back as fixed values.
                    ASSERT_EQ(read.Heights[i], -500.0f);
                    ASSERT_EQ(read.Flags[i], 0);
                    ASSERT_EQ(read.Light[i], (tLightColor{255, 0, 255, 0}));
                }
            }
        }
        const tStreamBytes second = EncodeGTI(read, readHeader, features);
        if (second != first) {
            // Only the height range may differ, when the highest vertex was an absent one.
            ASSERT_EQ(second.size(), first.size());
            EXPECT_LT(readHeader.MaxHeight(), header.MaxHeight());
            // The maximum lies at offset 20 and takes four bytes, so everything from 24 on has to
            // be the same.
            EXPECT_TRUE(std::equal(second.begin() + 24, second.end(), first.begin() + 24));
        }
        // After one round trip nothing is left to lose, so encoding again must give the same
        // bytes.
        EXPECT_EQ(EncodeGTI(read, readHeader, features), second);
    }
}

TEST(GtiFile, AHighestVertexThatIsAbsentLowersMaxHeightAfterARoundTrip) {
    TMap map = testing::ClearedGrid(3, 3);
    std::fill(map.Flags.begin(), map.Flags.end(), std::uint8_t{0});
    map.Flags[0] = 5;                   // only the cell at the origin: vertex (2, 2) is absent
    map.Heights[map.Index(2, 2)] = 900;
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes first = EncodeGTI(map, header);
    EXPECT_EQ(header.MaxHeight(), 900.0f);
    TMap read;
    ASSERT_TRUE(DecodeGTI(first, read, header));
    // Encoding took 900 into the header because the range covers absent vertices too, but the
    // stream never held that height. After reading, the vertex stands at the minimum, and the next
    // encoding finds nothing above -40.
    EXPECT_EQ(read.Heights[read.Index(2, 2)], -40.0f);
    EncodeGTI(read, header);
    EXPECT_EQ(header.MaxHeight(), -40.0f);
}

// What one decoding left: its answer, the grid, the header and what the displays were told.
struct Decoded {
    bool Ok = false;
    TMap Map;
    tGTIHeader Header;
    std::vector<std::string> Told;
};

// The callbacks hold a reference to the object they record into, so it has to stay in place until
// the decoding is over.
GtiNotifications Recording(Decoded& into) {
    return {[&into] { into.Told.push_back("header"); },
            [&into](float low, float high) { into.Told.push_back("range " + std::to_string(low) + " " + std::to_string(high)); }};
}

// Both ways of decoding begin with this same state, so their results can be compared. The height
// 77 and the header byte 9 are marks that a refused file must leave alone.
Decoded Start() {
    Decoded start;
    start.Map = testing::ClearedGrid(3, 3);
    start.Map.Heights[4] = 77;
    start.Header = tGTIHeader::Default();
    start.Header.Bytes[70] = 9;
    return start;
}

// The heights are compared as floats, so a grid with NaN would differ from itself. The files used
// here hold finite heights only.
void ExpectSame(const Decoded& a, const Decoded& b, const std::string& what) {
    EXPECT_EQ(a.Ok, b.Ok) << what;
    EXPECT_EQ(a.Map.SizeX, b.Map.SizeX) << what;
    EXPECT_EQ(a.Map.SizeY, b.Map.SizeY) << what;
    EXPECT_EQ(a.Map.Heights, b.Map.Heights) << what;
    EXPECT_EQ(a.Map.Flags, b.Map.Flags) << what;
    EXPECT_EQ(a.Map.Light, b.Map.Light) << what;
    EXPECT_EQ(a.Map.Stretch, b.Map.Stretch) << what;
    EXPECT_EQ(a.Map.XOffset, b.Map.XOffset) << what;
    EXPECT_EQ(a.Map.YOffset, b.Map.YOffset) << what;
    EXPECT_EQ(a.Header, b.Header) << what;
    EXPECT_EQ(a.Told, b.Told) << what;
}

// The file handed to a stream decoder in pieces of `piece` bytes, the result finished into the grid and
// header of Start().
Decoded DecodeInPieces(const tByteList& file, std::size_t piece) {
    // The decoder works in its own grid and first gets the caller's grid and header in Finish, so
    // they cannot change while pieces arrive. For an empty file the loop does not run, and Finish
    // alone has to refuse. A piece size of 0 would never end the loop.
    Decoded out = Start();
    TMap grid;
    GtiStreamDecoder decoder(grid);
    for (std::size_t at = 0; at < file.size(); at += piece) {
        decoder.Take(std::span(file).subspan(at, std::min(piece, file.size() - at)));
    }
    out.Ok = decoder.Finish(out.Map, out.Header, Recording(out));
    return out;
}

TEST(GtiFile, DecodesAFileArrivingInPiecesOfAnySizeAsAWholeOne) {
    std::mt19937 random(5);
    const TMap map = RandomMap(random, 41, 29);
    tGTIHeader header = tGTIHeader::Default();
    tByteList nineBytes{3};
    for (int k = 0; k < 4; ++k) AppendRecord(nineBytes, float(k), 5, {std::uint8_t(k), 9, 9, 0}, true);
    tByteList presentOverrun{254, 2};
    for (int k = 0; k < 3; ++k) AppendRecord(presentOverrun, float(k + 1), 5, {1, 1, 1, 0});
    tByteList absentOverrun{1};
    AppendRecord(absentOverrun, 8, 5, {});
    AppendRecord(absentOverrun, 9, 5, {});
    absentOverrun.push_back(253);
    const tStreamBytes encoded = EncodeGTI(map, header);
    tByteList trailing(encoded.begin(), encoded.end());
    // The extra bytes arrive after the grid is complete, possibly in pieces of their own, and must
    // be ignored as in a whole file.
    trailing.insert(trailing.end(), {1, 2, 3});
    const std::vector<std::pair<const char*, tByteList>> files = {
        {"random grid with holes", {encoded.begin(), encoded.end()}},
        {"bytes after the last vertex", trailing},
        {"version 7 records of nine bytes", GtiImage(2, 2, nineBytes, 7)},
        {"present run past the last vertex", GtiImage(2, 2, presentOverrun)},
        {"absent run past the last vertex", GtiImage(2, 2, absentOverrun)},
    };
    for (const auto& [what, file] : files) {
        // The whole-file decoder provides the expected result, for files with overruns too. There
        // the partly filled grid and the single header notification have to match as well.
        Decoded whole = Start();
        whole.Ok = DecodeGTI(file, whole.Map, whole.Header, Recording(whole));
        // Pieces of 1 and 2 bytes split the header's fields and the floats. 7, 8 and 9 move
        // against the records of 8 and 9 bytes. 95 ends one byte before the header does, and 97
        // brings the first control byte along with it.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{8}, std::size_t{9},
                                        std::size_t{95}, std::size_t{97}, std::size_t{1000}, file.size()}) {
            ExpectSame(DecodeInPieces(file, piece), whole, std::string(what) + ", pieces of " + std::to_string(piece));
        }
    }
}

TEST(GtiFile, RefusesInPiecesWhatItRefusesWholeLeavingTheGridAndHeader) {
    tByteList stream{3};
    for (int k = 0; k < 4; ++k) AppendRecord(stream, float(k), 5, {1, 1, 1, 0});
    const tByteList good = GtiImage(2, 2, stream);
    tByteList wrongSignature = good;
    wrongSignature[3] = 0x95;
    std::vector<std::pair<std::string, tByteList>> files = {
        {"SizeX 4097", GtiImage(4097, 2, stream)},
        {"signature", wrongSignature},
        {"empty", {}},
        {"95 bytes", tByteList(good.begin(), good.begin() + 95)},
        {"huge size, tiny stream", GtiImage(4096, 4096, {128, 128, 128})},
    };
    // The cuts run from the header alone, 96 bytes, to one byte short of the full 129.
    for (std::size_t length = 96; length < good.size(); ++length) {
        files.push_back({"cut at " + std::to_string(length), tByteList(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    // A refused file must leave this state as it is, with a false answer and nothing told, so the
    // untouched start serves as the expected result.
    const Decoded start = Start();
    for (const auto& [what, file] : files) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{100}}) {
            ExpectSame(DecodeInPieces(file, piece), start, what + ", pieces of " + std::to_string(piece));
        }
    }
}

TEST(GtiFile, AStreamOfAKnownSizeTooShortForItsGridIsRefusedBeforeTheGridIsSized) {
    const tByteList tiny = GtiImage(4096, 4096, {128, 128, 128});
    TMap grid;
    // Given the file's size, 99 bytes, the decoder can compare it with the 131072 control bytes
    // the grid needs at least. It can then refuse before it allocates 16777216 vertices.
    GtiStreamDecoder refused(grid, tiny.size());
    refused.Take(tiny);
    Decoded out = Start();
    // Take returns normally for a refused stream; the refusal shows only in the answer of Finish.
    EXPECT_FALSE(refused.Finish(out.Map, out.Header));
    EXPECT_EQ(grid.SizeX, 0);
    EXPECT_TRUE(grid.Heights.empty());

    // One byte per 128 vertices is enough: four absent vertices in one run.
    const tByteList absent = GtiImage(2, 2, {252});
    // The grid of the refused decoder is used again, which works because it was left empty.
    GtiStreamDecoder accepted(grid, absent.size());
    accepted.Take(absent);
    EXPECT_TRUE(accepted.Finish(out.Map, out.Header));
    EXPECT_EQ(out.Map.SizeX, 2);
    EXPECT_EQ(out.Map.Flags, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(GtiFile, SaveWritesTheEncodedBytes) {
    testing::TempFolder folder;
    TMap map = testing::ClearedGrid(4, 3);
    tGTIHeader header = tGTIHeader::Default();
    SaveGTI(folder / "t.gti", map, header);
    tGTIHeader again = header;
    // Encoding works on a copy of the header, since it refreshes the one it is given. The bytes on
    // disk must equal a fresh encoding.
    EXPECT_EQ(ReadWholeFile(folder / "t.gti"), EncodeGTI(map, again));
    // A missing folder is not created; the save reports it by throwing FileError.
    EXPECT_THROW(SaveGTI(folder / "missing" / "t.gti", map, header), FileError);
}

}  // namespace
}  // namespace quarnel
