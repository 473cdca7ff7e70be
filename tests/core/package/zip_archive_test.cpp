/*
 * Checks zip writing and reading by building archives in memory, reading them back and comparing
 * bytes, names, dates and failure reasons. Entries go through Zip or BuildZip into a byte list,
 * which a ZipReader then opens. Tests of bad input change that byte list in between, either by
 * flipping compressed bytes or by rewriting the claimed size with ClaimUnpackedSize. A reader
 * keeps the error of its latest extraction, so the tests read ErrorCode or FailureReason right
 * after the call they judge. The last tests cover entry name rules, outside zip tools and the
 * console messages.
 */
#include "core/package/zip_archive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "core/base/file_io.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a preprocessor without __has_feature could not parse its call in the
// same condition as defined(__has_feature).
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Gives all entries the same time and passes duplicates on in their order, so that BuildZip has to
// resolve them. A time of 0 stands for the moment of building.
tByteList Zip(const std::vector<Entry>& entries, std::time_t modified = 0) {
    std::vector<ZipEntryData> data;
    for (const auto& [name, bytes] : entries) data.push_back({name, bytes, modified});
    return BuildZip(data);
}

TEST(ZipArchive, KeepsEntriesAndTheirOrderByteForByte) {
    tByteList big(300000);
    // The byte depends on i * 7919 modulo 2048, so the pattern repeats every 2048 bytes. That lies
    // within deflate's window, which is why the archive can be expected to stay below half of this
    // size.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    // The list is deliberately unsorted, holds an empty entry and has a name whose \xE9 bytes are
    // not valid UTF-8. Sorting or converting names would break the comparison below.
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
    // Three entries go in and two names come out: x.bin keeps position 0, where it was first
    // added, but carries the bytes added last.
    ASSERT_EQ(reader.Names(), (std::vector<std::string>{"x.bin", "y"}));
    EXPECT_EQ(reader.Extract("x.bin"), TextBytes("new"));
}

TEST(ZipArchive, DatesEntriesNowUnlessATimeIsGiven) {
    // Taken before the archive is built, while the upper bound is read afterwards, so the entry's
    // time must lie between the two however long the build takes.
    const std::time_t before = std::time(nullptr);
    const tByteList fresh = Zip({{"a", TextBytes("a")}});
    ZipReader now = ZipReader::OpenMemory(fresh);
    // DOS times have a resolution of two seconds.
    EXPECT_GE(now.Modified(0), before - 2);
    EXPECT_LE(now.Modified(0), std::time(nullptr) + 2);

    const std::time_t past = 1000000000;  // 2001
    const tByteList dated = Zip({{"a", TextBytes("a")}}, past);
    ZipReader reader = ZipReader::OpenMemory(dated);
    // The difference is widened to long long before std::abs, so its sign and size survive
    // whatever type time_t has.
    EXPECT_LE(std::abs(static_cast<long long>(reader.Modified(0) - past)), 2);
}

TEST(ZipArchive, RefusesDataThatIsNoZipArchive) {
    // The three texts are empty input, a local header signature with nothing usable behind it, and
    // bytes without any signature. The second shows that the first four bytes alone do not make an
    // archive.
    for (const std::string& text : {std::string(), std::string("PK\x03\x04 not really"), std::string(100, 'x')}) {
        const tByteList bytes = TextBytes(text);
        ZipReader reader = ZipReader::OpenMemory(bytes);
        EXPECT_FALSE(reader.IsOpen()) << text;
        // A reader that failed to open can still be queried: it keeps its error code, lists no
        // names and extracts nothing.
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
    // A successful extraction clears the error left by the failed one before it.
    EXPECT_EQ(reader.ErrorCode(), 0);
}

TEST(ZipArchive, HoldsEveryExtractedEntryAtItsSize) {
    std::vector<Entry> entries;
    // Sizes run 0, 3, 6 up to 147, so e0 is empty and must still come back as a present, empty
    // list rather than as nullopt.
    for (int i = 0; i < 50; ++i) entries.push_back({"e" + std::to_string(i), tByteList(static_cast<std::size_t>(i * 3), 9)});
    entries.push_back({"big", tByteList(200000, 1)});
    const tByteList zip = Zip(entries);
    ZipReader reader = ZipReader::OpenMemory(zip);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto bytes = reader.ExtractAt(i);
        // This has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_EQ(bytes, entries[i].second) << reader.FailureReason();
        // Equal capacity and size mean that no spare memory stays attached to an extracted entry.
        EXPECT_EQ(bytes->capacity(), bytes->size()) << entries[i].first;
    }
}

TEST(ZipArchive, BuildsTensOfThousandsOfEntriesInLinearTime) {
    std::vector<ZipEntryData> entries;
    std::vector<std::string> names;
    // The number is appended at run time; digits written directly after \xE9 in the literal would
    // be read as part of the hex escape.
    for (int i = 0; i < 40000; ++i) names.push_back("sound\\\xE9" + std::to_string(i) + ".wav");
    for (const std::string& name : names) entries.push_back({name, {}});
    entries.push_back({names[7], {}});  // a repeated name still replaces the first one
    const auto start = std::chrono::steady_clock::now();
    const tByteList zip = BuildZip(entries);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 40,001 entries give 40,000 names, and the repeated one stays at index 7, so the list equals
    // names without any reordering.
    EXPECT_EQ(ZipReader::OpenMemory(zip).Names(), names);
    // Looking each name up among those added before took a quarter of a minute; a third of a second is
    // left. Sanitizers make each of the 40,000 deflate set-ups many times slower, so the time says nothing there.
    if (!kSanitized) {
        // Eight seconds leaves a slow machine ample room above a third of a second, yet is still
        // well below the time of the quadratic lookup.
        EXPECT_LT(seconds, 8.0);
    }
}

TEST(ZipArchive, SumsTheUnpackedSizesItsDirectoryClaims) {
    tByteList zip = Zip({{"a", tByteList(10, 1)}, {"b", tByteList(20, 2)}, {"c", {}}});
    EXPECT_EQ(ZipReader::OpenMemory(zip).UnpackedTotal(), 30u);
    ClaimUnpackedSize(zip, 0, 0x40000000);
    ClaimUnpackedSize(zip, 2, 0xFFFFFFFE);  // all ones would call for a zip64 field
    ZipReader reader = ZipReader::OpenMemory(zip);
    // The sum is 1073741824 + 20 + 4294967294 = 5368709138, which needs 64 bits; in 32 bits it
    // would wrap to 1073741842. The first operand is 64 bits wide so that the expected value does
    // not wrap either.
    EXPECT_EQ(reader.UnpackedTotal(), std::uint64_t{0x40000000} + 20 + 0xFFFFFFFE);
    EXPECT_EQ(reader.ArchiveSize(), zip.size());
}

TEST(ZipArchive, AllowsAThousandTimesTheArchiveBetweenHalfAGibibyteAndFourGibibytes) {
    constexpr std::uint64_t kMiB = 1 << 20;
    // The limit is 1000 times the archive size, held between two bounds. 100000 gives 100 million,
    // below 512 MiB, so the lower bound applies; 3900000 gives 3.9 billion and is used as it is;
    // 5000000 gives 5 billion, above 4096 MiB, so the upper bound applies.
    EXPECT_EQ(MaxUnpackedTotal(0), 512 * kMiB);
    EXPECT_EQ(MaxUnpackedTotal(100000), 512 * kMiB);
    EXPECT_EQ(MaxUnpackedTotal(3900000), 3900000000u);
    EXPECT_EQ(MaxUnpackedTotal(5000000), 4096 * kMiB);
    EXPECT_EQ(MaxUnpackedTotal(std::uint64_t{1} << 40), 4096 * kMiB);
}

TEST(ZipArchive, RefusesEntriesLargerThanTheyMayBeOrThanTheyClaim) {
    const tByteList data(5000, 'z');
    struct Case {
        std::uint32_t claimed;
        const char* reason;
    };
    // 0x40000001 is one byte above the limit of 1073741824, so the claim alone is refused although
    // the data is just 5000 bytes. The claims of 100 and 0 are allowed sizes, but the data
    // outgrows them.
    const Case cases[] = {
        {0x40000001, "it unpacks to more than 1073741824 bytes"},
        {100, "it unpacks to more than the 100 bytes it claims"},
        {0, "it unpacks to more than the 0 bytes it claims"},
    };
    for (const Case& c : cases) {
        tByteList zip = Zip({{"a.wav", data}, {"b", TextBytes("fine")}});
        ClaimUnpackedSize(zip, 0, c.claimed);
        ZipReader reader = ZipReader::OpenMemory(zip);
        EXPECT_EQ(reader.ExtractAt(0), std::nullopt) << c.claimed;
        EXPECT_EQ(reader.FailureReason(), c.reason);
        EXPECT_EQ(reader.Extract("b"), TextBytes("fine"));
        // The reason belongs to the latest extraction, so a good entry empties it again.
        EXPECT_EQ(reader.FailureReason(), "");
    }
}

TEST(ZipArchive, AnEntryClaimingAGibibyteOfLittleDataIsNotAllocatedWhole) {
    tByteList zip = Zip({{"a", tByteList(3000, 'q')}});
    // 0x3FFFFFFF is 1073741823, one below the limit, so the claim itself is not refused and the
    // reader has to deal with data that ends after 3000 bytes.
    ClaimUnpackedSize(zip, 0, 0x3FFFFFFF);
    ZipReader reader = ZipReader::OpenMemory(zip);
    const auto bytes = reader.ExtractAt(0);
    // However libzip judges the short data, it is never held in a buffer of the claimed size.
    if (bytes) {
        EXPECT_EQ(*bytes, tByteList(3000, 'q'));
        EXPECT_EQ(bytes->capacity(), 3000u);
    } else {
        EXPECT_NE(reader.FailureReason(), "");
    }
}

TEST(ZipArchive, TellsWhyADamagedEntryCannotBeUnpacked) {
    tByteList zip = Zip({{"a.txt", tByteList(1000, 'a')}});
    for (std::size_t i = 35; i < 40; ++i) zip[i] ^= 0x5A;
    ZipReader reader = ZipReader::OpenMemory(zip);
    EXPECT_EQ(reader.ExtractAt(0), std::nullopt);
    // rfind with position 0 tests for a prefix. The text inside the brackets is left out of the
    // comparison.
    EXPECT_EQ(reader.FailureReason().rfind("it cannot be unpacked (", 0), 0u) << reader.FailureReason();
}

// The entry as ReadPieces hands it over, joined, and whether it said the entry was sound.
struct Pieces {
    bool Sound = false;
    tByteList Bytes;
    // Size of the biggest single piece, for checking against kZipPieceSize.
    std::size_t Largest = 0;
};

// Whatever was handed over before a failure stays in Bytes, so Bytes counts as the entry only when
// Sound is true.
Pieces ReadInPieces(ZipReader& reader, const std::string& name) {
    Pieces pieces;
    pieces.Sound = reader.ReadPieces(name, [&](std::span<const std::uint8_t> piece) {
        pieces.Bytes.insert(pieces.Bytes.end(), piece.begin(), piece.end());
        pieces.Largest = std::max(pieces.Largest, piece.size());
    });
    return pieces;
}

TEST(ZipArchive, HandsAnEntryOverInPiecesThatJoinToTheExtractedBytes) {
    // With pieces of at most kZipPieceSize, this length needs at least four, the last of them
    // possibly shorter.
    tByteList large(3 * kZipPieceSize + 12345);
    // i * 7 alone would repeat every 256 bytes; adding i / 1000 makes distant stretches differ, so
    // swapped or repeated pieces are noticed.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    const tByteList zip = Zip({{"empty", {}}, {"small", TextBytes("fine")}, {"large", large}});
    ZipReader reader = ZipReader::OpenMemory(zip);
    for (const char* name : {"empty", "small", "large"}) {
        const Pieces pieces = ReadInPieces(reader, name);
        EXPECT_TRUE(pieces.Sound) << name << ": " << reader.FailureReason();
        EXPECT_EQ(pieces.Bytes, reader.Extract(name)) << name;
        EXPECT_LE(pieces.Largest, kZipPieceSize) << name;
        // The empty entry has a claimed size of 0, which differs from the nullopt that a missing
        // name gives below.
        EXPECT_EQ(reader.ClaimedSize(name), pieces.Bytes.size()) << name;
    }
    EXPECT_EQ(reader.ClaimedSize("missing"), std::nullopt);
    EXPECT_FALSE(ReadInPieces(reader, "missing").Sound);
    EXPECT_NE(reader.ErrorCode(), 0);
}

TEST(ZipArchive, RefusesDamagedOrLyingEntriesInPiecesForTheReasonsOfExtract) {
    struct Case {
        const char* What;
        tByteList Zip;
    };
    std::vector<Case> cases;
    tByteList damaged = Zip({{"a", tByteList(1000, 'a')}, {"b", TextBytes("fine")}});
    // With a one-byte name the compressed data starts at byte 31, so these flips hit it from its
    // fifth byte on.
    for (std::size_t i = 35; i < 40; ++i) damaged[i] ^= 0x5A;
    cases.push_back({"damaged data", damaged});
    for (const std::uint32_t claimed : {0x40000001u, 100u, 0u}) {
        tByteList lying = Zip({{"a", tByteList(5000, 'z')}, {"b", TextBytes("fine")}});
        ClaimUnpackedSize(lying, 0, claimed);
        cases.push_back({"claimed size", lying});
    }
    for (const Case& c : cases) {
        ZipReader reader = ZipReader::OpenMemory(c.Zip);
        // Extract runs first to record the reason. ReadPieces on the same reader must then report
        // that very text, and reading b afterwards must clear it.
        ASSERT_EQ(reader.Extract("a"), std::nullopt) << c.What;
        const std::string reason = reader.FailureReason();
        EXPECT_FALSE(ReadInPieces(reader, "a").Sound) << c.What;
        EXPECT_EQ(reader.FailureReason(), reason) << c.What;
        EXPECT_TRUE(ReadInPieces(reader, "b").Sound) << c.What;
        EXPECT_EQ(reader.FailureReason(), "") << c.What;
    }
}

TEST(ZipArchive, TellsWhenALargeEntrysBytesAreReadNoMoreSoThatTheyMayBeFreed) {
    tByteList large(kZipPieceSize * 5);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i % 251 + i / 4096);
    // The callback below empties large while the archive is being built, so the expected bytes
    // have to be kept separately.
    const tByteList copy = large;
    tByteList small = TextBytes("small");
    int largeRead = 0, smallRead = 0;
    const std::vector<ZipEntryData> entries{
        {"large", large, 0, [&] { ++largeRead, large = tByteList(); }},
        {"small", small, 0, [&] { ++smallRead; }},
    };
    const tByteList zip = BuildZip(entries);
    EXPECT_EQ(largeRead, 1);
    EXPECT_EQ(smallRead, 0);  // libzip reads it while the archive is written
    ZipReader reader = ZipReader::OpenMemory(zip);
    EXPECT_EQ(reader.Extract("large"), copy);
    EXPECT_EQ(reader.Extract("small"), small);
}

TEST(ZipEntryNames, ThoseLeadingOutsideTheFolderAreUnsafe) {
    // An empty name, a leading slash of either kind, a drive letter, and any component that is
    // exactly \"..\" are refused. \"sub/..\" is refused too, although it does not climb above the
    // folder.
    for (const char* name : {"", "/etc/passwd", "\\x.txt", "C:\\x.txt", "c:x", "../x", "a/../../x", "a\\..\\x", "..",
                             "sub/.."}) {
        EXPECT_FALSE(IsSafeEntryName(name)) << name;
    }
    // Dots are harmless unless they make up a whole \"..\" component, so \"..x\", \"x..\" and
    // \"...\" pass. \"1:x\" passes because a digit is no drive letter.
    for (const char* name : {"x.wav", "sounds/x.wav", "a\\b.txt", "..x", "x..", "a/.../b", ".hidden", "1:x"}) {
        EXPECT_TRUE(IsSafeEntryName(name)) << name;
    }
}

TEST(ZipArchive, OtherZipToolsReadWhatItWrites) {
    TempFolder folder;
    const auto path = folder / "map.gck";
    WriteWholeFile(path, Zip({{"w_a.bin", tByteList(5000, 7)}, {"a.gti", TextBytes("terrain")}, {"a.gmm", {}}}));
    const ZipToolCheck check = CheckWithZipTools(path);
    if (!check.AnyTool) GTEST_SKIP() << "neither unzip nor python3 is installed";
    if (!check.Listing.empty()) {
        // Each item reads name:method:size, where 8 is the zip format's number for deflate. The
        // empty entry is marked as deflated as well.
        EXPECT_EQ(check.Listing, "w_a.bin:8:5000 a.gti:8:7 a.gmm:8:0");
    }
}

// Code 0 reaches the sink once ShowNonErrorMessages is set, code 1279 is dropped with or without
// it, and code 11 is shown while it is still off. Five calls therefore leave two messages.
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
