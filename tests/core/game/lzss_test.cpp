/*
 * Checks the LZSS decoder in three ways: round trips through the encoder from the test support
 * code, short hand-built streams whose output is known, and random bytes compared with a slow
 * reference decoder. Both decoders keep the same contract: the result has the requested size, and
 * bytes that the packed data does not reach stay zero. The random generators have fixed seeds, so
 * a failing size or round can be repeated.
 */
#include "core/game/lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/gzp_builder.h"

namespace quarnel {
namespace {

using testing::BytesOf;
using testing::LzssEncode;

// The decoder exactly as the format describes it, one output byte at a time.
tByteList ReferenceDecompress(const tByteList& data, std::size_t unpackedSize) {
    tByteList out(unpackedSize, 0);
    std::size_t in = 0;
    std::int64_t o = 0;
    // Starting at 8 makes the first pass load a flag byte before any bit is tested.
    int counter = 8;
    std::uint8_t flags = 0;
    const auto size = static_cast<std::int64_t>(unpackedSize);
    while (o < size) {
        if (counter == 8) {
            if (in >= data.size()) break;
            flags = data[in++];
            counter = 0;
        }
        if ((flags >> counter) & 1) {
            if (in >= data.size()) break;
            out[static_cast<std::size_t>(o++)] = data[in++];
        } else {
            if (in + 1 >= data.size()) break;
            const std::int64_t b0 = data[in++];
            const std::int64_t b1 = data[in++];
            const std::int64_t p = b0 + (b1 & 0xF0) * 16;
            const std::int64_t length = (b1 & 0x0F) + 3;
            // Output byte o sits at window position (4078 + o) & 0xFFF, so this turns window
            // position p into an output index from o - 4096 to o - 1. With p = 4083 and o = 7 the
            // masked value is 4094, which gives s = 5, a distance of 2.
            std::int64_t s = ((p - 4078 - o) & 0xFFF) - 4096 + o;
            for (std::int64_t k = 0; k < length && o < size; ++k, ++s, ++o) {
                // Copying byte by byte lets an overlapping reference read what it has just
                // written. A negative s lies before the output and reads as a space.
                out[static_cast<std::size_t>(o)] = s < 0 ? std::uint8_t{' '} : out[static_cast<std::size_t>(s)];
            }
        }
        ++counter;
    }
    return out;
}

tByteList SampleText(std::size_t size, unsigned seed) {
    static const char* const words[] = {"giants ", "mecc ", "reaper ", "kabuto ", "island ", "\r\n", "    ", "zzzz"};
    std::mt19937 random(seed);
    tByteList text;
    while (text.size() < size) {
        const std::string word = words[random() % 8];
        text.insert(text.end(), word.begin(), word.end());
        // Now and then a random byte breaks up the repeated words, so literals and references mix.
        if (random() % 7 == 0) text.push_back(static_cast<std::uint8_t>(random()));
    }
    text.resize(size);
    return text;
}

TEST(Lzss, DataPackedByAnIndependentEncoderUnpacksExactly) {
    for (const std::size_t size : {0u, 1u, 17u, 300u, 9000u}) {
        const tByteList original = SampleText(size, static_cast<unsigned>(size));
        const tByteList packed = LzssEncode(original);
        if (size > 1000) {
            // Literals alone would take nine bytes for every eight, so this proves that the packed
            // data really holds references.
            EXPECT_LT(packed.size(), original.size() / 2);
        }
        // Starts as true, so the check below shows that a complete decode clears it.
        bool early = true;
        EXPECT_EQ(Decompress(packed, original.size(), &early), original) << size;
        EXPECT_FALSE(early);
    }
}

TEST(Lzss, ReferencesReachTheWholeWindowAndIntoTheLeadingSpaces) {
    // A block repeated exactly 4096 bytes later, text that starts with spaces, and long runs.
    tByteList original(40, ' ');
    const tByteList block = SampleText(200, 7);
    original.insert(original.end(), block.begin(), block.end());
    // The filler is 3896 bytes, so the second block starts at 4136, exactly 4096 after the first
    // one at 40. That is the largest distance a 12-bit window position can express.
    const tByteList filler = SampleText(4096 - block.size(), 99);
    original.insert(original.end(), filler.begin(), filler.end());
    original.insert(original.end(), block.begin(), block.end());
    original.insert(original.end(), 100, 'q');
    const tByteList packed = LzssEncode(original);
    EXPECT_EQ(Decompress(packed, original.size()), original);
}

TEST(Lzss, AReferenceBeforeTheStartReadsSpacesAndOverlappingCopiesRepeat) {
    // Flag byte 0b110: a reference, then the literals 'a' and 'b', then a reference of distance 2.
    // The first reference points at window position 0, 4078 bytes before the start: five spaces.
    const tByteList data = {0x06, 0x00, 0x02, 'a', 'b', (4078 + 7 - 2) & 0xFF,
                            static_cast<std::uint8_t>((((4078 + 7 - 2) >> 4) & 0xF0) | 5)};
    EXPECT_EQ(Decompress(data, 15), BytesOf("     ababababab"));
    EXPECT_EQ(Decompress(data, 15), ReferenceDecompress(data, 15));
}

TEST(Lzss, AReferencePastTheUnpackedSizeIsCutThere) {
    const tByteList data = {0x00, 0x00, 0x0F};  // 18 spaces wanted
    EXPECT_EQ(Decompress(data, 4), BytesOf("    "));
    EXPECT_EQ(Decompress(data, 0), tByteList{});
}

TEST(Lzss, DataThatEndsEarlyLeavesZeroBytesAndSaysSo) {
    // The flags announce eight literals but three follow, so the last three output bytes keep
    // their zeros.
    const tByteList data = {0xFF, 'a', 'b', 'c'};
    bool early = false;
    EXPECT_EQ(Decompress(data, 6, &early), (tByteList{'a', 'b', 'c', 0, 0, 0}));
    EXPECT_TRUE(early);
    // A reference whose second byte is missing stops there too.
    const tByteList half = {0xFE, 0x00};
    EXPECT_EQ(Decompress(half, 3, &early), (tByteList{0, 0, 0}));
    EXPECT_TRUE(early);
    EXPECT_EQ(Decompress({}, 2, &early), (tByteList{0, 0}));
    EXPECT_TRUE(early);
}

TEST(Lzss, TheFastDecoderAgreesWithTheStepByStepOneOnRandomData) {
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        tByteList data(random() % 700);
        // Mostly references, so copies overlap and reach before the start often.
        for (auto& byte : data) byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() & 0x11 : random());
        // Sizes above 4096 make window positions wrap, and sizes beyond what the data yields
        // compare the zero tail as well.
        const std::size_t size = random() % 6000;
        EXPECT_EQ(Decompress(data, size), ReferenceDecompress(data, size)) << round;
    }
}

}  // namespace
}  // namespace quarnel
