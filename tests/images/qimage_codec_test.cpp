/*
 * Checks the picture codec in two directions: hand-built BMP and TGA bytes go through
 * DecodePicture, and pictures filled in memory go through EncodeBmp and back. Expected values are
 * worked out from the stored bytes, so a mistake made the same way in writing and reading still
 * shows in the header and byte checks. DecodePicture answers unreadable bytes with a null pointer,
 * while QtPictureCodec, which works on files, throws FileError or PictureError. The file tests
 * write into a TempFolder of their own and share no state.
 */
#include "images/qimage_codec.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>

#include "core/base/file_io.h"
#include "support/bmp_file.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::BmpFile;
using testing::TempFolder;

// Byte 28 holds the bit count only behind a 40-byte info header (14 bytes of file header plus 14).
// In a 12-byte core header the field lies at byte 24, so use this on EncodeBmp output, not on
// core-header files.
std::uint16_t HeaderBitCount(const tByteList& bmp) {
    ByteReader reader(bmp, 28);
    return reader.U16();
}

TEST(QImageCodec, NeedsNoGuiApplication) {
    // Every test of this program runs without one; this makes sure no fixture created it.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    // The stored bytes run blue, green, red, so {1, 2, 3} must come back as red 3, green 2, blue
    // 1.
    const auto picture = DecodePicture(BmpFile(40, 1, 1, 24, {}, {{1, 2, 3}}));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Color(0, 0), RgbColor(3, 2, 1));
}

TEST(QImageCodec, WritesAnEightBitPictureWithItsPaletteAndReadsTheIndicesBack) {
    std::vector<tColorValue> palette;
    // Red falls while blue rises, from (255, 7, 0) to (0, 7, 255), so each entry is different and
    // swapped channels or a shifted palette would be noticed.
    for (int i = 0; i < 256; ++i) palette.push_back(RgbColor(static_cast<std::uint8_t>(255 - i), 7, static_cast<std::uint8_t>(i)));
    MemoryPicture picture = MemoryPicture::Indexed(5, 3, palette);
    for (int row = 0; row < 3; ++row) {
        // The cast wraps above 255: row 2, column 4 gives 324, stored as 68. All 15 indices still
        // differ, so a swapped row or column fails. Five pixels a row also need three padding
        // bytes.
        for (int column = 0; column < 5; ++column) picture.SetIndex(column, row, static_cast<std::uint8_t>(row * 100 + column * 31));
    }
    const tByteList bmp = EncodeBmp(picture);
    EXPECT_EQ(HeaderBitCount(bmp), 8);

    const auto read = DecodePicture(bmp);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Width(), 5);
    EXPECT_EQ(read->Height(), 3);
    EXPECT_EQ(read->BitDepth(), 8);
    // The palette must return whole and in order, including entries that no pixel uses.
    EXPECT_EQ(read->Palette(), palette);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(read->Index(column, row), picture.Index(column, row));
            EXPECT_EQ(read->Color(column, row), palette[picture.Index(column, row)]);
        }
    }
}

TEST(QImageCodec, WritesATrueColourPictureAsTwentyFourBits) {
    MemoryPicture picture = MemoryPicture::TrueColor(3, 2);
    const tColorValue colors[2][3] = {{RgbColor(1, 2, 3), 0xFFFFFF, 0x000000}, {0x80FF00, 0x123456, 0xFEDCBA}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) picture.SetColor(column, row, colors[row][column]);
    }
    const tByteList bmp = EncodeBmp(picture);
    EXPECT_EQ(HeaderBitCount(bmp), 24);
    // The top row is stored last; each pixel's bytes are blue, green, red.
    const std::size_t offset = ByteReader(bmp, 10).U32();
    // Three pixels take 9 bytes, padded to a stride of 12. With two rows, offset + 12 skips the
    // bottom row and lands on the top left pixel, RgbColor(1, 2, 3), whose blue byte 3 comes
    // first.
    EXPECT_EQ(bmp[offset + 12 + 0], 0x03);
    EXPECT_EQ(bmp[offset + 12 + 1], 0x02);
    EXPECT_EQ(bmp[offset + 12 + 2], 0x01);

    const auto read = DecodePicture(bmp);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BitDepth(), 24);
    EXPECT_TRUE(read->Palette().empty());
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(read->Color(column, row), colors[row][column]);
            // A picture without a palette answers index 0 for its pixels instead of failing.
            EXPECT_EQ(read->Index(column, row), 0);
        }
    }
}

TEST(QImageCodec, TakesTheBitDepthFromTheFileHeader) {
    struct Case {
        const char* what;
        tByteList bytes;
        int depth;
        tColorValue topLeft;
        int storedIndex;  // -1: Qt renumbers the palette of 1-bit pictures
    };
    // The leftmost pixel sits in the highest bits of a byte: 0x21 at 4 bits gives index 2, the
    // third palette entry, and 0x80 at 1 bit gives index 1. Index 200 with a single palette entry
    // must keep its value and read as colour 0.
    const std::vector<Case> cases = {
        {"32 bits, fourth byte ignored", BmpFile(40, 2, 1, 32, {}, {{0x30, 0x20, 0x10, 0x99, 0, 0, 0, 0}}), 32,
         RgbColor(0x10, 0x20, 0x30), 0},
        {"OS/2 core header, 24 bits", BmpFile(12, 1, 2, 24, {}, {{9, 8, 7}, {0, 0, 0}}), 24, RgbColor(7, 8, 9), 0},
        {"4 bits with a palette", BmpFile(40, 2, 1, 4, {0x000000, 0x0000FF, 0x00FF00}, {{0x21}}), 4, 0x00FF00, 2},
        {"1 bit with a palette", BmpFile(40, 8, 1, 1, {0x000000, 0xFFFFFF}, {{0x80}}), 1, 0xFFFFFF, -1},
        {"8 bits, index beyond a short palette", BmpFile(40, 1, 1, 8, {0x112233}, {{200}}), 8, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = DecodePicture(c.bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->BitDepth(), c.depth);
        EXPECT_EQ(read->Color(0, 0), c.topLeft);
        if (c.storedIndex >= 0) {
            EXPECT_EQ(read->Index(0, 0), c.storedIndex);
        }
        const auto palette = read->Palette();
        // True-colour pictures have no entry to look up, and index 200 may lie past the end of a
        // short palette, so the bounds test must come before the access.
        if (read->Index(0, 0) < palette.size()) {
            EXPECT_EQ(palette[read->Index(0, 0)], c.topLeft);
        }
    }
}

TEST(QImageCodec, RefusesWhatIsNoBmpOrTgaPicture) {
    const tByteList good = BmpFile(40, 4, 4, 24, {}, std::vector<std::vector<std::uint8_t>>(4, std::vector<std::uint8_t>(12, 5)));
    // In order: no bytes, a bare signature, a BMP cut inside its 54 header bytes, the start of a
    // PNG, and bytes that form no known header.
    const std::vector<tByteList> bad = {
        {},
        {'B', 'M'},
        tByteList(good.begin(), good.begin() + 40),
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0},
        tByteList(30, 0xFF),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DecodePicture(bad[i]), nullptr);
    }
}

TEST(QImageCodec, RefusesABmpWhosePixelDataIsShorterThanItsHeaderSays) {
    struct Case {
        const char* what;
        tByteList bmp;
    };
    // Row lengths are chosen for their padding: 192 bytes need none, 7 bytes need one and 1 byte
    // needs three.
    const std::vector<std::vector<std::uint8_t>> rows24(64, std::vector<std::uint8_t>(64 * 3, 9));
    const std::vector<std::vector<std::uint8_t>> rows8(5, std::vector<std::uint8_t>(7, 1));
    const std::vector<std::vector<std::uint8_t>> rows1(3, std::vector<std::uint8_t>(1, 0xA0));
    const Case cases[] = {
        {"24 bits", BmpFile(40, 64, 64, 24, {}, rows24)},
        {"8 bits with a palette", BmpFile(40, 7, 5, 8, GreyPalette(), rows8)},
        {"1 bit, core header", BmpFile(12, 3, 3, 1, {0, 0xFFFFFF}, rows1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole file must decode first; otherwise the refusals below would prove nothing about
        // the missing bytes.
        ASSERT_NE(DecodePicture(c.bmp), nullptr);
        EXPECT_FALSE(BmpIsTruncated(c.bmp));
        ByteReader header(c.bmp, 10);
        // Cuts start at length 2, which keeps the BM signature. The 24-bit file has 12288 pixel
        // bytes and is cut every 245 bytes; the two small files have fewer than 50, so the step
        // becomes 1 and every length is tried.
        const std::size_t pixels = header.U32();
        // Cut in the header, in the palette, or anywhere in the pixel rows (the last row's padding too).
        for (std::size_t length = 2; length < c.bmp.size(); length += std::max<std::size_t>(1, (c.bmp.size() - pixels) / 50)) {
            const tByteList cut(c.bmp.begin(), c.bmp.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_TRUE(BmpIsTruncated(cut)) << length;
            EXPECT_EQ(DecodePicture(cut), nullptr) << length;
        }
        // The large file's steps jump over this length, so the loss of a single last byte is
        // checked separately.
        EXPECT_TRUE(BmpIsTruncated(tByteList(c.bmp.begin(), c.bmp.end() - 1)));
    }
    // A top-down picture (negative height) holds as many rows.
    tByteList topDown = cases[1].bmp;
    // The height is the 32-bit field at byte 22, behind the 14-byte file header, the header size
    // and the width. cases[1] has the 40-byte header this needs; a core header keeps its height
    // elsewhere.
    ByteWriter height;
    height.I32(-5);
    std::copy(height.View().begin(), height.View().end(), topDown.begin() + 22);
    EXPECT_FALSE(BmpIsTruncated(topDown));
    // Eight bytes are exactly one row here: 7 pixels and one byte of padding.
    EXPECT_TRUE(BmpIsTruncated(tByteList(topDown.begin(), topDown.end() - 8)));
}

TEST(QImageCodec, TellsThatATruncatedPictureCannotBeRead) {
    TempFolder folder;
    const tByteList bmp = BmpFile(40, 64, 64, 24, {}, std::vector<std::vector<std::uint8_t>>(64, std::vector<std::uint8_t>(192, 9)));
    // 3000 bytes keep the 54 header bytes and about 15 of the 64 rows, so the header is sound and
    // only the pixel data falls short.
    WriteWholeFile(folder / "t.bmp", tByteList(bmp.begin(), bmp.begin() + 3000));
    try {
        QtPictureCodec().Load(folder / "t.bmp");
        FAIL() << "a truncated picture was read";
    } catch (const PictureError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read file \"" + (folder / "t.bmp").string() + "\": its pixel data is shorter than its header says");
    }
}

TEST(QImageCodec, ReportsFilesItCannotRead) {
    TempFolder folder;
    QtPictureCodec codec;
    // A file that cannot be opened raises FileError; one that opens but holds no picture raises
    // PictureError, so callers can tell the two apart.
    EXPECT_THROW(codec.Load(folder / "missing.bmp"), FileError);
    WriteWholeFile(folder / "text.bmp", tByteList{'h', 'e', 'l', 'l', 'o'});
    try {
        codec.Load(folder / "text.bmp");
        FAIL() << "a text file was read as a picture";
    } catch (const PictureError& e) {
        EXPECT_EQ(std::string(e.what()), (folder / "text.bmp").string() + " is not a BMP or TGA picture");
    }
}

TEST(QImageCodec, SavesAndLoadsFiles) {
    TempFolder folder;
    QtPictureCodec codec;
    MemoryPicture picture = MemoryPicture::TrueColor(2, 2);
    picture.SetColor(1, 0, 0xABCDEF);
    codec.SaveBmp(folder / "p.bmp", picture);
    const auto read = codec.Load(folder / "p.bmp");
    EXPECT_EQ(read->Color(1, 0), 0xABCDEFu);
    // Only one pixel was set, so this also checks that a new true-colour picture starts black.
    EXPECT_EQ(read->Color(0, 0), 0u);
    // Saving does not create missing folders.
    EXPECT_THROW(codec.SaveBmp(folder / "no-such-folder" / "p.bmp", picture), FileError);
}

TEST(QImageCodec, ReadsTgaPicturesWhenQtCan) {
    if (!QImageReader::supportedImageFormats().contains("tga")) GTEST_SKIP() << "Qt has no TGA plugin here";
    // Uncompressed true colour, 2 by 2, stored bottom row first, pixels blue, green, red.
    tByteList tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    // The second half is the top row: bytes 7, 8, 9 are its left pixel, read as RgbColor(9, 8, 7).
    // Bytes 4, 5, 6 end the bottom row and give pixel (1, 1).
    const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    tga.insert(tga.end(), std::begin(pixels), std::end(pixels));
    // Qt reads only TGA 2.0 files, which end with this footer.
    const std::string footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    // The footer string was built with an explicit length of 26 because it starts with zero bytes,
    // at which a plain C string would end.
    tga.insert(tga.end(), footer.begin(), footer.end());
    const auto read = DecodePicture(tga);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BitDepth(), 24);
    EXPECT_EQ(read->Color(0, 0), RgbColor(9, 8, 7));
    EXPECT_EQ(read->Color(1, 1), RgbColor(6, 5, 4));
}

}  // namespace
}  // namespace quarnel
