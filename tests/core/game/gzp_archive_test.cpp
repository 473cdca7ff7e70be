/*
 * Checks reading GZP archives at two levels, on archives built in memory. GzpIndexOffset finds the
 * index from the file's first 8 bytes, and ForEachGzpEntry walks the entries from there until the
 * data ends. ExtractFromGzp does the whole job on a file: it finds an entry by name, checks its
 * sizes and offset and returns its bytes, unpacked if the flags say so. It throws GzpError for
 * what it cannot read, while packed data that ends early is reported to the sink.
 */
#include "core/game/gzp_archive.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/game/game_files.h"
#include "support/gzp_builder.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::BuildGzp;
using testing::BytesOf;
using testing::GzpMember;
using testing::PackedMember;
using testing::StoredMember;
using testing::TempFolder;

// Collects all entries of an archive. EXPECT_TRUE does not stop the test, so a missing offset must
// be caught again before it is used.
std::vector<tGzpEntry> Walk(const tByteList& archive) {
    const auto offset = GzpIndexOffset(archive);
    EXPECT_TRUE(offset.has_value());
    std::vector<tGzpEntry> entries;
    // The offset comes from the file unchecked, and subspan with a start beyond the end is
    // undefined.
    if (!offset || *offset > archive.size()) return entries;
    ForEachGzpEntry(std::span(archive).subspan(*offset), [&](tGzpEntry&& entry) {
        entries.push_back(std::move(entry));
        // True asks for the next entry.
        return true;
    });
    return entries;
}

TEST(GzpIndex, ReadsEveryFieldOfEveryEntryInStoredOrder) {
    const tByteList archive = BuildGzp({StoredMember("b.txt", "hello"), {"Models\\A.gbs", BytesOf("xyz"), 40, 5}});
    const auto entries = Walk(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "b.txt");
    // Stored sizes include a 16-byte prefix: 5 + 16 = 21. The first block follows the 8-byte file
    // header, so the second starts at 8 + 21 = 29, with a size of 3 + 16 = 19.
    EXPECT_EQ(entries[0].StoredSize, 21u);
    EXPECT_EQ(entries[0].UnpackedSize, 5u);
    EXPECT_EQ(entries[0].Offset, 8u);
    EXPECT_EQ(entries[0].Flags, 0);
    EXPECT_EQ(entries[0].Unused, 0xCAFEBABEu);
    EXPECT_EQ(entries[1].Name, "Models\\A.gbs");
    EXPECT_EQ(entries[1].StoredSize, 19u);
    EXPECT_EQ(entries[1].UnpackedSize, 40u);
    EXPECT_EQ(entries[1].Offset, 29u);
    EXPECT_EQ(entries[1].Flags, 5);
}

TEST(GzpIndex, RefusesShortFilesAndWrongMagic) {
    // The magic is right, but with 7 bytes the offset lacks its last one.
    EXPECT_FALSE(GzpIndexOffset(tByteList{0x01, 0xF1, 0x08, 0x66, 0, 0, 0}).has_value());
    EXPECT_FALSE(GzpIndexOffset(tByteList{0x01, 0xF1, 0x08, 0x67, 8, 0, 0, 0}).has_value());
    // The offset is little-endian: 8 + 1 * 256 = 264. It is returned although the file has just 8
    // bytes, so comparing it with the size is left to the caller.
    EXPECT_EQ(GzpIndexOffset(tByteList{0x01, 0xF1, 0x08, 0x66, 8, 1, 0, 0}), 264u);
}

TEST(GzpIndex, ATruncatedEntryEndsTheWalkAndShortNamesAreEmpty) {
    tByteList archive = BuildGzp({StoredMember("first", "1"), StoredMember("second", "2")});
    archive.pop_back();  // the second name loses its zero byte
    const auto entries = Walk(archive);
    // The cut entry is dropped whole and not passed on with a shortened name.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "first");

    // Name lengths 0 and 1 give empty names; an entry count beyond the data stops at the data's end.
    ByteWriter index;
    index.U32(0);
    index.U32(0xFFFFFFFF);
    for (const std::uint8_t length : {0, 1}) {
        // Four 32-bit fields, followed by the flags, the name length and the name.
        for (int i = 0; i < 16; ++i) index.U8(0);
        index.U8(0);
        index.U8(length);
        // The length counts the closing zero byte, so 1 stands for that byte alone.
        for (int i = 0; i < length; ++i) index.U8(0);
    }
    std::vector<std::string> names;
    ForEachGzpEntry(index.View(), [&](tGzpEntry&& entry) {
        names.push_back(entry.Name);
        return true;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"", ""}));
}

class ExtractFromGzpTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const tByteList& bytes) {
        const auto path = folder_ / name;
        WriteWholeFile(path, bytes);
        return path.string();
    }
    // Turns the exception into text that can be compared; "no error" makes an unexpected success
    // show up as a mismatch. Exceptions of other types pass through and fail the test.
    std::string Error(const std::string& archive, const std::string& name) {
        try {
            ExtractFromGzp(archive, name, sink_);
        } catch (const GzpError& e) {
            return e.what();
        }
        return "no error";
    }
    TempFolder folder_;
    RecordingSink sink_;
};

TEST_F(ExtractFromGzpTest, ReturnsStoredAndPackedEntriesByNameIgnoringCase) {
    // 5000 + 7 + 3000 = 8007 bytes, mostly long runs, around a short part without repetition.
    const tByteList terrain = testing::BytesOf(std::string(5000, 'x') + "terrain" + std::string(3000, ' '));
    const std::string path = Write("a.gzp", BuildGzp({StoredMember("Readme.TXT", "plain text"),
                                                      PackedMember("Level.gti", terrain, 1),
                                                      PackedMember("five.gti", terrain, 5)}));
    EXPECT_EQ(ExtractFromGzp(path, "readme.txt", sink_), BytesOf("plain text"));
    EXPECT_EQ(ExtractFromGzp(path, "LEVEL.GTI", sink_), terrain);
    EXPECT_EQ(ExtractFromGzp(path, "five.gti", sink_), terrain);
    EXPECT_TRUE(sink_.Messages.empty());
}

TEST_F(ExtractFromGzpTest, OnlyFlagsWithLowBitsOneMeanPacked) {
    // The two lowest bits must be exactly 01, as in the flags 1 and 5 used above. Here they are
    // 00, 10, 11 and 00, so the bytes come back as stored and the claimed unpacked size of 99
    // plays no part.
    for (const std::uint8_t flags : {0, 2, 3, 4}) {
        const std::string path = Write("s.gzp", BuildGzp({{"x", BytesOf("abc"), 99, flags}}));
        EXPECT_EQ(ExtractFromGzp(path, "x", sink_), BytesOf("abc")) << int(flags);
    }
}

TEST_F(ExtractFromGzpTest, TheFirstOfTwoEntriesWithOneNameWins) {
    const std::string path = Write("d.gzp", BuildGzp({StoredMember("same", "one"), StoredMember("SAME", "two")}));
    EXPECT_EQ(ExtractFromGzp(path, "same", sink_), BytesOf("one"));
}

TEST_F(ExtractFromGzpTest, RaisesItsThreeErrors) {
    const std::string missing = (folder_ / "missing.gzp").string();
    EXPECT_EQ(Error(missing, "x.gti"), "ZipRead failed on x.gti\r\rUnable to open " + missing);
    const std::string shortFile = Write("short.gzp", {0x01, 0xF1, 0x08});
    EXPECT_EQ(Error(shortFile, "x.gti"), "ZipRead failed on x.gti\r\r" + shortFile + " is not a valid archive");
    // Has the 8 bytes a header needs, so it is the magic that fails here and not the length.
    const std::string wrong = Write("wrong.gzp", {'P', 'K', 3, 4, 8, 0, 0, 0});
    EXPECT_EQ(Error(wrong, "x.gti"), "ZipRead failed on x.gti\r\r" + wrong + " is not a valid archive");
    const std::string other = Write("other.gzp", BuildGzp({StoredMember("y.gti", "y")}));
    EXPECT_EQ(Error(other, "x.gti"), "ZipRead failed on x.gti\r\runable to find file in " + other);
}

TEST_F(ExtractFromGzpTest, RefusesBlocksOutsideTheFileAndImpossibleUnpackedSizes) {
    const std::string invalid = " is not a valid archive";
    tByteList archive = BuildGzp({StoredMember("x", "abcdef")});
    // The stored size sits at the start of the first entry, 8 bytes into the index.
    const std::size_t index = GzpIndexOffset(archive).value();
    // Changes one 32-bit field, low byte first, in a fresh copy, so the changes do not add up.
    // Each call writes the same bad.gzp, which is why each file is checked before the next is
    // made.
    auto patch = [&](std::size_t at, std::uint32_t value) {
        tByteList copy = archive;
        for (int i = 0; i < 4; ++i) copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return Write("bad.gzp", copy);
    };
    const std::string tooLong = patch(index + 8, 0xFFFFFFF0);
    EXPECT_EQ(Error(tooLong, "x"), "ZipRead failed on x\r\r" + tooLong + invalid);
    // One less than the 16-byte prefix: subtracting the prefix from it without a check would wrap
    // round to a huge length.
    const std::string belowPrefix = patch(index + 8, 15);
    EXPECT_EQ(Error(belowPrefix, "x"), "ZipRead failed on x\r\r" + belowPrefix + invalid);
    // The offset is the fourth field, 12 bytes into the entry and so 20 into the index.
    const std::string farOffset = patch(index + 20, 0x7FFFFFFF);
    EXPECT_EQ(Error(farOffset, "x"), "ZipRead failed on x\r\r" + farOffset + invalid);

    // Four gigabytes claimed from six packed bytes would only be zeros: refused before allocating.
    const std::string huge = Write("huge.gzp", BuildGzp({{"x", BytesOf("abcdef"), 0xFFFFFFFF, 1}}));
    EXPECT_EQ(Error(huge, "x"), "ZipRead failed on x\r\r" + huge + invalid);
}

TEST_F(ExtractFromGzpTest, PackedDataThatEndsEarlyIsReportedAndFilledWithZeros) {
    // The packed bytes yield just "a" and "b" of the 5 claimed, so three zero bytes fill the rest
    // and the caller still gets the full size.
    const std::string path = Write("e.gzp", BuildGzp({{"x", {0xFF, 'a', 'b'}, 5, 1}}));
    EXPECT_EQ(ExtractFromGzp(path, "x", sink_), (tByteList{'a', 'b', 0, 0, 0}));
    EXPECT_EQ(sink_.Joined(), "Error: the packed data of x in " + path +
                                  " ends before its unpacked size; the rest is filled with zero bytes");
}

}  // namespace
}  // namespace quarnel
