#include "core/package/zip_archive.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/base/file_io.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

tByteList Zip(const std::vector<Entry>& entries, std::time_t modified = 0) {
    std::vector<ZipEntryData> data;
    for (const auto& [name, bytes] : entries) data.push_back({name, bytes, modified});
    return BuildZip(data);
}

TEST(ZipArchive, KeepsEntriesAndTheirOrderByteForByte) {
    tByteList big(300000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    const std::vector<Entry> entries = {{"b.gti", big}, {"a.txt", TextBytes("hello")}, {"empty", {}},
                                        {"folder/\xE9t\xE9.wav", TextBytes("latin-1 name")}};
    const tByteList zip = Zip(entries);
    ZipReader reader = ZipReader::OpenMemory(zip);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_EQ(reader.Names(), (std::vector<std::string>{"b.gti", "a.txt", "empty", "folder/\xE9t\xE9.wav"}));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(reader.ExtractAt(i), entries[i].second) << entries[i].first;
    }
    EXPECT_EQ(reader.Extract("a.txt"), TextBytes("hello"));
    EXPECT_EQ(reader.Extract("A.TXT"), std::nullopt) << "names are matched exactly";
    EXPECT_LT(zip.size(), big.size() / 2) << "entries are deflated";
}

TEST(ZipArchive, ALaterEntryOfTheSameNameReplacesTheEarlierOne) {
    const tByteList zip = Zip({{"x.bin", TextBytes("old")}, {"y", TextBytes("y")}, {"x.bin", TextBytes("new")}});
    ZipReader reader = ZipReader::OpenMemory(zip);
    ASSERT_EQ(reader.Names(), (std::vector<std::string>{"x.bin", "y"}));
    EXPECT_EQ(reader.Extract("x.bin"), TextBytes("new"));
}

TEST(ZipArchive, DatesEntriesNowUnlessATimeIsGiven) {
    const std::time_t before = std::time(nullptr);
    ZipReader now = ZipReader::OpenMemory(Zip({{"a", TextBytes("a")}}));
    // DOS times have a resolution of two seconds.
    EXPECT_GE(now.Modified(0), before - 2);
    EXPECT_LE(now.Modified(0), std::time(nullptr) + 2);

    const std::time_t past = 1000000000;  // 2001
    const tByteList dated = Zip({{"a", TextBytes("a")}}, past);
    ZipReader reader = ZipReader::OpenMemory(dated);
    EXPECT_LE(std::abs(static_cast<long long>(reader.Modified(0) - past)), 2);
}

TEST(ZipArchive, RefusesDataThatIsNoZipArchive) {
    for (const std::string& text : {std::string(), std::string("PK\x03\x04 not really"), std::string(100, 'x')}) {
        const tByteList bytes = TextBytes(text);
        ZipReader reader = ZipReader::OpenMemory(bytes);
        EXPECT_FALSE(reader.IsOpen()) << text;
        EXPECT_NE(reader.ErrorCode(), 0);
        EXPECT_TRUE(reader.Names().empty());
        EXPECT_EQ(reader.Extract("x"), std::nullopt);
    }
    TempFolder folder;
    EXPECT_FALSE(ZipReader::OpenFile(folder / "missing.gck").IsOpen());
}

TEST(ZipArchive, ADamagedEntryCannotBeExtracted) {
    tByteList zip = Zip({{"a.txt", tByteList(1000, 'a')}, {"b.txt", TextBytes("fine")}});
    // The first entry's compressed data starts after its 30-byte local header and 5-byte name.
    for (std::size_t i = 35; i < 40; ++i) zip[i] ^= 0x5A;
    ZipReader reader = ZipReader::OpenMemory(zip);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.ExtractAt(0), std::nullopt);
    EXPECT_NE(reader.ErrorCode(), 0);
    EXPECT_EQ(reader.Extract("b.txt"), TextBytes("fine"));
    EXPECT_EQ(reader.ErrorCode(), 0);
}

TEST(ZipArchive, OtherZipToolsReadWhatItWrites) {
    TempFolder folder;
    const auto path = folder / "map.gck";
    WriteWholeFile(path, Zip({{"w_a.bin", tByteList(5000, 7)}, {"a.gti", TextBytes("terrain")}, {"a.gmm", {}}}));
    const ZipToolCheck check = CheckWithZipTools(path);
    if (!check.AnyTool) GTEST_SKIP() << "neither unzip nor python3 is installed";
    if (!check.Listing.empty()) {
        EXPECT_EQ(check.Listing, "w_a.bin:8:5000 a.gti:8:7 a.gmm:8:0");
    }
}

TEST(ZipMessages, GoToTheConsoleByCode) {
    RecordingSink sink;
    ZipMaster1Message(sink, 0, "quiet");
    ZipMaster1Message(sink, 1279, "dropped");
    ZipMaster1Message(sink, 11, "Can't open file");
    sink.ShowNonErrorMessages = true;
    ZipMaster1Message(sink, 0, "adding a.gti");
    ZipMaster1Message(sink, 1279, "dropped");
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Zip error 11: Can't open file", "Zip: adding a.gti"}));
}

}  // namespace
}  // namespace quarnel::testing
