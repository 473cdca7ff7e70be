// Joining raw deflate streams: the final block found where it starts, the stream's end found to the
// bit, and two streams joined into one that inflates to both, wherever the first one ends in its byte.
#include "core/package/parallel_deflate_join.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <set>

#include "core/base/byte_list.h"
#include "support/raw_inflate.h"

namespace quarnel {
namespace {

// Makes a raw stream in one call: negative window bits leave out the zlib header and checksum, so
// the result is deflate blocks alone, which is what gets joined.
tByteList Deflate(const tByteList& data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 9, strategy), Z_OK);
    // With room for the worst case, a single deflate call with Z_FINISH can complete the stream.
    tByteList out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // avail_out counts the bytes left unused, so this cuts the buffer to the stream's length.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// The whole stream inflated, or nothing when it is not one whole stream.
std::optional<tByteList> Inflate(const tByteList& stream) { return testing::InflateRaw(stream, 1 << 22); }

tByteList Concatenated(tByteList first, const tByteList& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Data of every kind the packages hold, short and long: text-like, random, runs.
tByteList SomeData(std::mt19937& random) {
    // About a third of the samples are shorter than 40 bytes and may be empty; the others have up
    // to 199,999 bytes.
    tByteList data(random() % 3 == 0 ? random() % 40 : random() % 200'000);
    const unsigned kind = random() % 3;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The last kind makes runs of 300 equal bytes: 0 for indexes 0 to 299, 1 from 300, 2 from
        // 600, and 0 again from 900.
        data[i] = static_cast<std::uint8_t>(kind == 0 ? 'a' + random() % 6 : kind == 1 ? random() : (i / 300) % 3);
    }
    return data;
}

TEST(DeflateJoin, JoinsStreamsThatEndAtEveryBitOfTheirLastByte) {
    // The fixed seed makes each run use the same data, which the coverage check after the loop
    // relies on.
    std::mt19937 random(11);
    std::set<std::size_t> endBits;
    for (int round = 0; round < 120; ++round) {
        const tByteList firstData = SomeData(random);
        const tByteList secondData = SomeData(random);
        // Fixed codes, dynamic codes and stored blocks (level 0) before the join.
        const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY};
        const int level = round % 4 == 0 ? 0 : 9;
        tByteList first = Deflate(firstData, level, strategies[round % 3]);
        const tByteList second = Deflate(secondData, 9, Z_DEFAULT_STRATEGY);

        const std::optional<tStreamEnds> ends = FindStreamEnds(first, firstData);
        ASSERT_TRUE(ends.has_value()) << round;
        EXPECT_LT(ends->LastBlock, ends->End);
        // End counts bits. An end of 17 gives (17 + 7) / 8 = 3 bytes, with one bit used in the
        // third.
        EXPECT_EQ((ends->End + 7) / 8, first.size()) << "the stream ends in its last byte";
        endBits.insert(ends->End % 8);

        // Opening the end can lengthen the stream, so the room must exist before the call. The
        // filler is not zero, so a byte left unwritten does not pass for a zero by luck.
        first.resize(first.size() + kMaxOpenedEndGrowth, 0xA5);
        first.resize(OpenStreamEnd(first.data(), *ends));
        EXPECT_EQ(Inflate(Concatenated(first, second)), Concatenated(firstData, secondData)) << round;
    }
    EXPECT_EQ(endBits.size(), 8u) << "every position of the end in its byte was joined";
}

TEST(DeflateJoin, FindsTheEndsOnlyOfOneWholeStreamOfTheGivenData) {
    tByteList data(50'000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * i) >> 7);
    const tByteList stream = Deflate(data, 9, Z_DEFAULT_STRATEGY);
    ASSERT_TRUE(FindStreamEnds(stream, data).has_value());

    tByteList other = data;
    // The change lies far into the data, so comparing just the beginning would miss it.
    other[40'000] ^= 1;
    const tByteList shorter(data.begin(), data.end() - 1);
    const tByteList cut(stream.begin(), stream.end() - 3);
    const tByteList trailing = Concatenated(stream, {0});
    tByteList garbled = stream;
    garbled[garbled.size() / 2] ^= 0x5A;
    EXPECT_FALSE(FindStreamEnds(stream, other).has_value()) << "a byte of the data differs";
    EXPECT_FALSE(FindStreamEnds(stream, shorter).has_value()) << "the stream holds more than the data";
    EXPECT_FALSE(FindStreamEnds(stream, Concatenated(data, {1})).has_value()) << "the data goes on";
    EXPECT_FALSE(FindStreamEnds(cut, data).has_value()) << "the stream is cut short";
    EXPECT_FALSE(FindStreamEnds(trailing, data).has_value()) << "bytes after the stream";
    EXPECT_FALSE(FindStreamEnds(garbled, data).has_value()) << "a garbled stream";
    EXPECT_FALSE(FindStreamEnds({}, {}).has_value()) << "no stream at all";
}

TEST(DeflateJoin, AnEmptyStreamJoinsLikeAnyOther) {
    tByteList empty = Deflate({}, 9, Z_DEFAULT_STRATEGY);
    const std::optional<tStreamEnds> ends = FindStreamEnds(empty, {});
    ASSERT_TRUE(ends.has_value());
    empty.resize(empty.size() + kMaxOpenedEndGrowth);
    empty.resize(OpenStreamEnd(empty.data(), *ends));
    const tByteList text{'g', 'i', 'a', 'n', 't', 's'};
    // Two opened empty streams stand before the text, so an opened stream must also join to
    // another opened one and add no bytes of its own.
    EXPECT_EQ(Inflate(Concatenated(Concatenated(empty, empty), Deflate(text, 9, Z_DEFAULT_STRATEGY))), text);
}

}  // namespace
}  // namespace quarnel
